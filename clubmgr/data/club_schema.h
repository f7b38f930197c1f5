#pragma once

#include "udl_file.h"

#include <QList>
#include <QString>
#include <QStringList>

class QSqlDatabase;

// Column kinds of the club database, mapped to each engine's types.
enum class ColumnType { Text, Memo, DateTime, Integer, Small, Float, Boolean };

// Largest value of an Integer column (32 bits on PostgreSQL, and so on every engine).
constexpr long long kIntegerColumnMax = 2147483647;

struct ColumnDef {
    const char* name;
    ColumnType type;
    int size = 0;          // characters, for Text
    bool addedLater = false;   // older club files lack it; it is added when they are opened
};

struct TableDef {
    const char* name;
    QList<ColumnDef> columns;            // in the table's column order
    QList<QStringList> indexes = {};     // lookup keys, each a list of columns
    QList<QStringList> uniqueKeys = {};  // keys no two rows may share (unique indexes)
};

// The twelve tables, each with its columns in order. Four tables receive rows by inserts
// that list values without naming columns, so the order here is part of the format.
const QList<TableDef>& clubTables();
const TableDef* findTable(const QString& name);   // case-insensitive

// The column's type on the given engine, e.g. "VARCHAR(12)".
QString columnTypeText(const ColumnDef& column, DbEngine engine);

// CREATE TABLE / CREATE INDEX statements of one table; with `ifNotExists` they leave an
// existing table or index alone.
QStringList tableStatements(const TableDef& table, DbEngine engine, bool ifNotExists);

// CREATE TABLE / CREATE INDEX statements for the given engine.
QStringList schemaStatements(DbEngine engine);

// The unique index of a table's n-th unique key (counted from 1), e.g. "UX_LCX_LoftLibPointDist_1".
QString uniqueIndexName(const TableDef& table, int n);
// "CREATE UNIQUE INDEX IF NOT EXISTS ..." of that key.
QString uniqueIndexStatement(const TableDef& table, int n);

// Width in characters of a text column (0 for other kinds or unknown names). Entry fields and
// imports take their limits from here.
int columnWidth(const QString& table, const QString& column);
const ColumnDef* findColumn(const QString& table, const QString& column);   // case-insensitive

// Creates every table and index on an open connection; throws DbError on failure.
void createClubSchema(QSqlDatabase& db, DbEngine engine);

// Empty when the open connection holds every table with every column of the club schema
// (columns added later may be missing), else a short reason such as "table LCX_PigData is missing".
QString checkClubSchema(QSqlDatabase& db);
