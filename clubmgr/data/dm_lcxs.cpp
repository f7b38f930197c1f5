#include "dm_lcxs.h"

#include "atomic_file.h"
#include "club_schema.h"
#include "club_upgrade.h"
#include "db_connect.h"
#include "federation_schema.h"

#include <QAtomicInt>
#include <QSqlError>

namespace {

QString nextConnectionName()
{
    static QAtomicInt counter;
    return QString("dmLCXS_%1").arg(counter.fetchAndAddOrdered(1));
}

bool startsTransaction(const QString& sql)
{
    const QString t = sql.trimmed();
    return t.startsWith("BEGIN", Qt::CaseInsensitive) || t.startsWith("START TRANSACTION", Qt::CaseInsensitive);
}

bool endsTransaction(const QString& sql)
{
    const QString t = sql.trimmed();
    return t.startsWith("COMMIT", Qt::CaseInsensitive) || t.startsWith("ROLLBACK", Qt::CaseInsensitive)
        || t.startsWith("END", Qt::CaseInsensitive);
}

// Runs the statement on q; false with the engine's text in *error.
bool runStatement(QSqlQuery& q, const QString& sql, const QVariantList& params, QString* error)
{
    q.setForwardOnly(true);
    // Without parameters the statement runs as it is: PostgreSQL cannot prepare
    // transaction control such as BEGIN.
    bool ok = false;
    if (params.isEmpty()) {
        ok = q.exec(sql);
    } else if (q.prepare(sql)) {
        for (const QVariant& p : params)
            q.addBindValue(toDbValue(p));
        ok = q.exec();
    }
    if (!ok)
        *error = sqlErrorText(q.lastError());
    return ok;
}

} // namespace

TdmLCXS::TdmLCXS(const QString& udlPath)
    : connectionName_(nextConnectionName())
{
    QString reason;
    if (!readUdlFile(udlPath, &settings_, &reason)) {
        openError_ = QString("Cannot open the club database: %1.").arg(reason);
        return;
    }
    configured_ = true;
    open();
}

TdmLCXS::TdmLCXS(const ConnectionSettings& settings)
    : settings_(settings), connectionName_(nextConnectionName()), configured_(true)
{
    open();
}

TdmLCXS::~TdmLCXS()
{
    close();
    if (QSqlDatabase::contains(connectionName_))
        QSqlDatabase::removeDatabase(connectionName_);
}

bool TdmLCXS::isOpen() const
{
    return QSqlDatabase::contains(connectionName_) && QSqlDatabase::database(connectionName_, false).isOpen();
}

QString TdmLCXS::describe() const
{
    return describeDatabase(settings_);
}

void TdmLCXS::close()
{
    if (QSqlDatabase::contains(connectionName_)) {
        QSqlDatabase db = QSqlDatabase::database(connectionName_, false);
        db.close();
    }
}

bool TdmLCXS::open()
{
    if (!configured_)
        return false;
    openError_.clear();
    inTransaction_ = false;
    if (!openClubConnection(connectionName_, settings_, &openError_, true))
        return false;
    QSqlDatabase db = QSqlDatabase::database(connectionName_, false);
    const QString schemaProblem = checkClubSchema(db);
    if (!schemaProblem.isEmpty()) {
        openError_ = QString("Cannot open the club database %1: it is not a club database (%2).").arg(describe(), schemaProblem);
        close();
        return false;
    }
    if (settings_.readOnly)
        return true;   // another club's database: read as it is
    // A restore killed before its rename left a full copy beside the database.
    if (settings_.engine == DbEngine::SQLite)
        removeStaleTemporaryFilesOf(settings_.databaseFile);
    // A club file from an older program is brought up to date here, and gains the option,
    // lock and audit tables.
    try {
        openNotes_ = upgradeClubSchema(db, settings_.engine);
        createFederationTables(db, settings_.engine);
    } catch (const DbError& e) {
        openError_ = QString("Cannot open the club database %1: %2.").arg(describe(), e.message());
        close();
        return false;
    }
    return true;
}

bool TdmLCXS::connectionLost()
{
    if (settings_.engine != DbEngine::PostgreSQL)
        return false;
    QSqlQuery probe(QSqlDatabase::database(connectionName_, false));
    if (probe.exec("SELECT 1"))
        return false;
    // A transaction that an earlier error aborted refuses every statement; the
    // connection itself is fine.
    return !sqlErrorText(probe.lastError()).contains("transaction is aborted", Qt::CaseInsensitive);
}

QSqlDatabase TdmLCXS::database()
{
    if (!isOpen() && !open())
        throw DbError(openError_.isEmpty() ? QString("The club database is not open.") : openError_);
    return QSqlDatabase::database(connectionName_, false);
}

QSqlQuery TdmLCXS::exec(const QString& sql, const QVariantList& params)
{
    // A transaction lost with its connection is already gone on the server; rolling it
    // back on the new connection would only raise a warning there.
    if (settings_.engine == DbEngine::PostgreSQL && !inTransaction_ && params.isEmpty()
        && sql.trimmed().compare("ROLLBACK", Qt::CaseInsensitive) == 0)
        return QSqlQuery(database());
    QString error;
    {
        QSqlQuery q(database());
        if (runStatement(q, sql, params, &error)) {
            noteTransaction(sql);
            return q;
        }
    }
    if (!connectionLost())
        throw DbError(error);
    // The server went away (restarted, network cut): connect once more. A statement on its
    // own runs again; work inside a transaction is gone with the old connection.
    const bool hadTransaction = inTransaction_ && !startsTransaction(sql);
    close();
    if (!open())
        throw DbError(QString("The connection to the club database was lost and cannot be made again. %1").arg(openError_));
    if (hadTransaction || endsTransaction(sql))
        throw DbError(QString("The connection to the club database %1 was lost; the unfinished change was not saved. "
                              "The connection is made again: please try once more.").arg(describe()));
    QSqlQuery again(database());
    if (!runStatement(again, sql, params, &error))
        throw DbError(error);
    noteTransaction(sql);
    return again;
}

void TdmLCXS::noteTransaction(const QString& sql)
{
    if (startsTransaction(sql))
        inTransaction_ = true;
    else if (endsTransaction(sql))
        inTransaction_ = false;
}

QVariant TdmLCXS::scalar(const QString& sql, const QVariantList& params)
{
    QSqlQuery q = exec(sql, params);
    if (q.next())
        return q.value(0);
    return {};
}

int TdmLCXS::execute(const QString& sql, const QVariantList& params)
{
    return exec(sql, params).numRowsAffected();
}

void TdmLCXS::insertRow(const QString& table, const QVariantMap& values)
{
    const TableDef* t = findTable(table);
    if (!t)
        throw DbError(QString("Unknown table %1").arg(table));
    QStringList cols;
    QStringList marks;
    QVariantList params;
    for (auto it = values.begin(); it != values.end(); ++it) {
        bool known = false;
        for (const ColumnDef& c : t->columns)
            known = known || it.key().compare(QLatin1String(c.name), Qt::CaseInsensitive) == 0;
        if (!known)
            throw DbError(QString("Unknown column %1 in %2").arg(it.key(), table));
        cols << it.key();
        marks << "?";
        params << it.value();
    }
    exec(QString("INSERT INTO %1 (%2) VALUES (%3)").arg(QLatin1String(t->name), cols.join(','), marks.join(',')), params);
}

QString TdmLCXS::sqlDateOf(const QString& column) const
{
    return settings_.engine == DbEngine::SQLite ? QString("date(%1)").arg(column)
                                                : QString("CAST(%1 AS DATE)").arg(column);
}

QString TdmLCXS::sqlMonthDay(const QString& column) const
{
    return settings_.engine == DbEngine::SQLite ? QString("strftime('%m%d',%1)").arg(column)
                                                : QString("to_char(%1,'MMDD')").arg(column);
}
