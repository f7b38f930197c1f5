#pragma once
// What every table of a club holds, as one checksum per table, to compare a club before and
// after an action: equal checksums mean the table holds exactly the same rows.

#include <QByteArray>
#include <QMap>
#include <QSqlDatabase>
#include <QString>

enum class RowOrder {
    Stored,   // rows in row order (SQLite rowid): a rewritten table in another order differs
    Any,      // rows as a set, for engines whose row order is not the order rows were added
};

// Table name (lower case) -> SHA-256 of its rows. Every table of the database
// (the main schema on SQLite, the first schema on the search path on PostgreSQL). Columns
// named in ignored (any case) are left out: moments a run takes from the clock.
QMap<QString, QByteArray> tableStates(QSqlDatabase db, RowOrder order, const QStringList& ignored = {});

// The names of the tables whose checksums differ (or that only one side has).
QStringList changedTables(const QMap<QString, QByteArray>& a, const QMap<QString, QByteArray>& b);
