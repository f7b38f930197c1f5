#pragma once

#include "club_schema.h"

#include <QVariant>

// Values moving between engines (backup, restore, --copy-to) are converted by the type of
// their column, because the engines hand them back differently: SQLite returns yes/no as
// 1/0 and date-times as text, PostgreSQL as bool and QDateTime, and PostgreSQL refuses an
// integer for a BOOLEAN column.

// The value to bind for a column of this type, read from either engine. Null stays null.
// Returns false with a reason in *error when the value does not fit the type (e.g. "maybe"
// in a yes/no column).
bool convertForColumn(ColumnType type, const QVariant& value, QVariant* out, QString* error);

// The value as text that is the same for equal values on every engine: yes/no as 1/0,
// date-times as yyyy-MM-ddTHH:mm:ss.zzz, numbers in one notation, null as a marker no
// stored text equals. Used for the checksums that verify a copy.
QString canonicalText(ColumnType type, const QVariant& value);

// True when value is text in the stored date-time form "yyyy-MM-ddTHH:mm:ss.zzz" with a valid
// calendar date and clock time: both engines take it as it is, and its canonical text is
// itself. Copies pass such values through without making a QDateTime of each, which costs a
// time-zone look-up per value.
bool isStoredDateTimeText(const QVariant& value);
