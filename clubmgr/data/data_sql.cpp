/*
 * Thin statics forward queries to the data module. PreparedSql prepares one statement and reruns
 * it with new positional values, and BatchedSql packs rows into multi-row statements through it.
 */
#include "data_sql.h"

#include "db_connect.h"
#include "db_values.h"
#include "dm_lcxs.h"

QSqlQuery DataSql::exec(TdmLCXS& dm, const QString& sql, const QVariantList& params)
{
    return dm.exec(sql, params);
}

QVariant DataSql::scalar(TdmLCXS& dm, const QString& sql, const QVariantList& params)
{
    return dm.scalar(sql, params);
}

QStringList DataSql::texts(TdmLCXS& dm, const QString& sql, const QVariantList& params)
{
    QSqlQuery q = dm.exec(sql, params);
    QStringList out;
    while (q.next())
        out << q.value(0).toString();
    return out;
}

int DataSql::execute(TdmLCXS& dm, const QString& sql, const QVariantList& params)
{
    return dm.execute(sql, params);
}

QSqlDatabase DataSql::database(TdmLCXS& dm)
{
    return dm.database();
}

PreparedSql::PreparedSql(TdmLCXS& dm, const QString& sql)
    : q_(DataSql::database(dm))
{
    q_.setForwardOnly(true);
    if (!q_.prepare(sql))
        throw DbError(sqlErrorText(q_.lastError()));
}

QSqlQuery& PreparedSql::select(const QVariantList& params)
{
    // Values pass through toDbValue and bind by position, replacing those of the previous run; any
    // failure throws DbError.
    for (int i = 0; i < params.size(); ++i)
        q_.bindValue(i, toDbValue(params[i]));
    if (!q_.exec())
        throw DbError(sqlErrorText(q_.lastError()));
    return q_;
}

int PreparedSql::run(const QVariantList& params)
{
    return select(params).numRowsAffected();
}

BatchedSql::BatchedSql(TdmLCXS& dm, std::function<QString(int rows)> sqlFor, int rowsPerStatement, QVariantList tail)
    : dm_(dm), sqlFor_(std::move(sqlFor)), rowsPerStatement_(rowsPerStatement), tail_(std::move(tail))
{
}

void BatchedSql::add(const QVariantList& row)
{
    pending_ += row;
    // A full batch is written at once; a shorter remainder waits for flush, which the caller must
    // call.
    if (++pendingRows_ == rowsPerStatement_)
        write(pendingRows_);
}

void BatchedSql::flush()
{
    if (pendingRows_ > 0)
        write(pendingRows_);
}

void BatchedSql::write(int rows)
{
    pending_ += tail_;
    // The full-size statement is prepared once and reused, while a short last batch is built and
    // run once. E.g. 100 rows per statement and 250 rows: two runs of the prepared statement, then
    // one of 50 rows.
    if (rows == rowsPerStatement_) {
        if (!full_)
            full_.emplace(dm_, sqlFor_(rows));
        full_->run(pending_);
    } else {
        DataSql::exec(dm_, sqlFor_(rows), pending_);
    }
    pending_.clear();
    pendingRows_ = 0;
}
