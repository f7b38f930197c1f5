#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <functional>
#include <optional>

class TdmLCXS;

// Raw statements on the club database, for the modules of the data layer only (this folder
// is on the data library's private include path): every other part of the program reads
// and writes through the table modules, so all SQL stays in clubmgr/data.
class DataSql {
public:
    // See TdmLCXS::exec: positional "?" parameters, DbError with the engine's message.
    static QSqlQuery exec(TdmLCXS& dm, const QString& sql, const QVariantList& params = {});
    // First column of the first row, or a null QVariant when there is no row.
    static QVariant scalar(TdmLCXS& dm, const QString& sql, const QVariantList& params = {});
    // The first column of every row, as text.
    static QStringList texts(TdmLCXS& dm, const QString& sql, const QVariantList& params = {});
    // The number of rows the statement changed.
    static int execute(TdmLCXS& dm, const QString& sql, const QVariantList& params = {});
    // The connection, for statements prepared once and run many times.
    static QSqlDatabase database(TdmLCXS& dm);
};

// One statement prepared once and run many times (a bulk write inside one transaction):
// bound like DataSql::exec, DbError with the engine's message. Unlike exec it does not
// connect again after a lost connection; the enclosing transaction is gone then anyway.
class PreparedSql {
public:
    PreparedSql(TdmLCXS& dm, const QString& sql);
    // Runs with the values bound in order; the number of rows changed.
    int run(const QVariantList& params);
    // Runs a query; its rows are read from the returned query.
    QSqlQuery& select(const QVariantList& params);

private:
    QSqlQuery q_;
};

// Rows written many at a time by one statement (a multi-row INSERT, an UPDATE ... FROM
// (VALUES ...)): one round trip per batch instead of one per row, which is what a server
// engine's write time is made of. The statement for a full batch is prepared once; the
// rows left at the end go with a shorter one in flush(), which must run before the
// transaction commits.
class BatchedSql {
public:
    // `sqlFor(n)` is the statement for n rows; `tail` is bound after the rows' values.
    BatchedSql(TdmLCXS& dm, std::function<QString(int rows)> sqlFor, int rowsPerStatement,
               QVariantList tail = {});
    void add(const QVariantList& row);
    void flush();

private:
    void write(int rows);

    TdmLCXS& dm_;
    std::function<QString(int)> sqlFor_;
    int rowsPerStatement_;
    QVariantList tail_;
    QVariantList pending_;
    int pendingRows_ = 0;
    std::optional<PreparedSql> full_;
};
