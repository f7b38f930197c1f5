#pragma once

#include <QByteArray>
#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <functional>

// Copying the rows of every club table from one open connection to another, on either
// engine, with each value converted by its column's type (see column_convert.h). The
// caller owns the transactions: the copy is all-or-nothing when the target runs in one.

// What a table holds: its row count and a checksum over its rows that does not depend on
// the engine or the order in which rows come back.
struct TableDigest {
    QString table;
    qint64 rows = 0;
    QByteArray checksum;   // SHA-256, hex
    bool operator==(const TableDigest& o) const { return table == o.table && rows == o.rows && checksum == o.checksum; }
};

struct TableDef;

// The tables a copy carries: every club table, then those of the federation tables (club
// options, race locks, audit trail) that `source` holds; a club file from an older program
// or an older backup may lack them.
QList<TableDef> carriedTables(QSqlDatabase source);

// Reads every carried table on db. Throws DbError when a table cannot be read.
QList<TableDigest> digestClubTables(QSqlDatabase db);
// The same for the given tables.
QList<TableDigest> digestTables(QSqlDatabase db, const QList<TableDef>& tables);

// Told how far a copy is: rows copied so far of all rows; returns false to stop the copy.
using CopyProgress = std::function<bool(qint64 done, qint64 total)>;

// Inserts every row of every carried table of from into the same tables of to (which should
// be empty), many rows per statement. *read receives the digests of the rows as they were
// read, taken while copying. Returns false with a reason naming the table, column and row
// on the first value (or the rows of the first statement) that fails, or "cancelled" when
// progress said stop.
bool copyClubTables(QSqlDatabase from, QSqlDatabase to, QList<TableDigest>* read, QString* error,
                    const CopyProgress& progress = {});

// The copy, then every table of to read back and compared with what was read (row count and
// checksum); false with the tables that differ. The source is read once: reading it again
// in the same snapshot could only give the same rows. *copied receives the digests.
bool copyAndCheckClubTables(QSqlDatabase from, QSqlDatabase to, QList<TableDigest>* copied, QString* error,
                            const CopyProgress& progress = {});
