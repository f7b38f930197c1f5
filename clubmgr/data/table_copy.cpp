#include "table_copy.h"

#include "club_schema.h"
#include "column_convert.h"
#include "db_connect.h"
#include "db_error.h"
#include "db_values.h"
#include "federation_schema.h"

#include <QCryptographicHash>
#include <QSqlQuery>

#include <algorithm>

namespace {

QStringList columnNames(const TableDef& t)
{
    QStringList cols;
    for (const ColumnDef& c : t.columns)
        cols << QLatin1String(c.name);
    return cols;
}

DbEngine engineOf(const QSqlDatabase& db)
{
    return db.driverName() == QLatin1String("QPSQL") ? DbEngine::PostgreSQL : DbEngine::SQLite;
}

// Every column of the table. PostgreSQL hands date-times over in the stored text form (as
// SQLite keeps them): the driver would make a local QDateTime of each, a time-zone look-up
// per value that took a large part of a national club's copy.
QString selectAll(const TableDef& t, const QSqlDatabase& db)
{
    const bool server = engineOf(db) == DbEngine::PostgreSQL;
    QStringList cols;
    for (const ColumnDef& c : t.columns) {
        const QLatin1String name(c.name);
        cols << (server && c.type == ColumnType::DateTime
                     ? QString("to_char(%1, 'YYYY-MM-DD\"T\"HH24:MI:SS.MS')").arg(name)
                     : QString(name));
    }
    return QString("SELECT %1 FROM %2").arg(cols.join(','), QLatin1String(t.name));
}

// The checksum of a table: one hash per row, sorted, so the engines' different row orders
// give one checksum.
class TableHasher {
public:
    explicit TableHasher(const TableDef& t) : table_(t) {}
    // The row the query stands on, its columns in the table's order.
    void addRow(const QSqlQuery& q)
    {
        row_.reset();
        for (int i = 0; i < table_.columns.size(); ++i) {
            row_.addData(canonicalText(table_.columns[i].type, q.value(i)).toUtf8());
            row_.addData(QByteArrayView("\x1f", 1));
        }
        rowHashes_ << row_.result();
    }
    TableDigest finish()
    {
        std::sort(rowHashes_.begin(), rowHashes_.end());
        QCryptographicHash all(QCryptographicHash::Sha256);
        for (const QByteArray& h : rowHashes_)
            all.addData(h);
        return TableDigest{QLatin1String(table_.name), rowHashes_.size(), all.result().toHex()};
    }

private:
    const TableDef& table_;
    QCryptographicHash row_{QCryptographicHash::Sha256};
    QList<QByteArray> rowHashes_;
};

// Inserts rows in multi-row statements with bound values: one statement (and on a server
// one round trip) per batch instead of per row.
class BatchInserter {
public:
    BatchInserter(QSqlDatabase to, const TableDef& t) : to_(to), table_(t), cols_(columnNames(t)), full_(to), tail_(to)
    {
        // SQLite builds may allow only 999 bound values in one statement. PostgreSQL takes
        // 65,535, but its time per row grows again past about 100 rows a statement (measured:
        // 13 us a row at 20 rows, 9 at 100, 12 at 200, 34 at 500).
        const bool sqlite = engineOf(to) == DbEngine::SQLite;
        batchRows_ = std::clamp((sqlite ? 999 : 2000) / int(cols_.size()), 1, sqlite ? 500 : 100);
        values_.reserve(batchRows_ * cols_.size());
    }
    int batchRows() const { return batchRows_; }
    // Queues a row of converted values; sends the batch when it is full.
    bool add(const QVariantList& row, qint64 rowNo, QString* error)
    {
        if (values_.isEmpty())
            firstRow_ = rowNo;
        values_ += row;
        return values_.size() < batchRows_ * cols_.size() || flush(error);
    }
    bool flush(QString* error)
    {
        const int rows = int(values_.size() / cols_.size());
        if (rows == 0)
            return true;
        QSqlQuery& q = rows == batchRows_ ? full_ : tail_;
        if (preparedRows(q) != rows && !prepare(q, rows, error))
            return false;
        for (int i = 0; i < values_.size(); ++i)
            q.bindValue(i, values_[i]);
        if (!q.exec()) {
            *error = QString("table %1, rows %2 to %3: %4")
                         .arg(QLatin1String(table_.name))
                         .arg(firstRow_)
                         .arg(firstRow_ + rows - 1)
                         .arg(sqlErrorText(q.lastError()));
            return false;
        }
        values_.clear();
        return true;
    }

private:
    int preparedRows(const QSqlQuery& q) const { return &q == &full_ ? fullRows_ : tailRows_; }
    bool prepare(QSqlQuery& q, int rows, QString* error)
    {
        const QString one = "(" + QStringList(QList<QString>(cols_.size(), "?")).join(',') + ")";
        const QString sql = QString("INSERT INTO %1 (%2) VALUES %3")
                                .arg(QLatin1String(table_.name), cols_.join(','), QStringList(QList<QString>(rows, one)).join(','));
        q = QSqlQuery(to_);
        if (!q.prepare(sql)) {
            *error = QString("cannot write table %1: %2").arg(QLatin1String(table_.name), sqlErrorText(q.lastError()));
            return false;
        }
        (&q == &full_ ? fullRows_ : tailRows_) = rows;
        return true;
    }

    QSqlDatabase to_;
    const TableDef& table_;
    QStringList cols_;
    int batchRows_ = 1;
    QVariantList values_;
    qint64 firstRow_ = 0;
    QSqlQuery full_, tail_;
    int fullRows_ = 0, tailRows_ = 0;
};

qint64 countRows(QSqlDatabase db, const TableDef& t)
{
    QSqlQuery q(db);
    if (!q.exec(QString("SELECT count(*) FROM %1").arg(QLatin1String(t.name))) || !q.next())
        throw DbError(QString("Cannot read table %1: %2").arg(QLatin1String(t.name), sqlErrorText(q.lastError())));
    return q.value(0).toLongLong();
}

} // namespace

QList<TableDef> carriedTables(QSqlDatabase source)
{
    QList<TableDef> out = clubTables();
    // From the catalog, not by a probe: a failing statement would end a PostgreSQL transaction.
    const QStringList present = existingTables(source, engineOf(source));
    for (const TableDef& t : federationTables())
        if (present.contains(QLatin1String(t.name), Qt::CaseInsensitive))
            out << t;
    return out;
}

QList<TableDigest> digestClubTables(QSqlDatabase db)
{
    return digestTables(db, carriedTables(db));
}

QList<TableDigest> digestTables(QSqlDatabase db, const QList<TableDef>& tables)
{
    QList<TableDigest> out;
    for (const TableDef& t : tables) {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        if (!q.exec(selectAll(t, db)))
            throw DbError(QString("Cannot read table %1: %2").arg(QLatin1String(t.name), sqlErrorText(q.lastError())));
        TableHasher hasher(t);
        while (q.next())
            hasher.addRow(q);
        out << hasher.finish();
    }
    return out;
}

bool copyClubTables(QSqlDatabase from, QSqlDatabase to, QList<TableDigest>* read, QString* error,
                    const CopyProgress& progress)
{
    const QList<TableDef> tables = carriedTables(from);
    qint64 total = 0, done = 0;
    if (progress) {
        try {
            for (const TableDef& t : tables)
                total += countRows(from, t);
        } catch (const DbError& e) {
            *error = e.message();
            return false;
        }
        if (!progress(0, total)) {
            *error = "cancelled";
            return false;
        }
    }
    if (engineOf(to) == DbEngine::PostgreSQL) {
        // The batch statement runs thousands of times with the same shape: plan it once,
        // not once per run for the first five (the server's default). Ends with the
        // caller's transaction.
        // The setting exists from PostgreSQL 12 on; a failing SET would end the transaction.
        QSqlQuery q(to);
        if (q.exec("SHOW server_version_num") && q.next() && q.value(0).toInt() >= 120000)
            q.exec("SET LOCAL plan_cache_mode = force_generic_plan");
    }
    QList<TableDigest> digests;
    for (const TableDef& t : tables) {
        const QStringList cols = columnNames(t);
        if (!findTable(QLatin1String(t.name))) {
            // A federation table the target may not have yet.
            QSqlQuery make(to);
            for (const QString& sql : tableStatements(t, engineOf(to), true))
                if (!make.exec(sql)) {
                    *error = QString("cannot add table %1: %2").arg(QLatin1String(t.name), sqlErrorText(make.lastError()));
                    return false;
                }
        }
        QSqlQuery src(from);
        src.setForwardOnly(true);
        if (!src.exec(selectAll(t, from))) {
            *error = QString("cannot read table %1: %2").arg(QLatin1String(t.name), sqlErrorText(src.lastError()));
            return false;
        }
        BatchInserter out(to, t);
        TableHasher hasher(t);
        QVariantList row(cols.size());
        qint64 rowNo = 0;
        while (src.next()) {
            ++rowNo;
            // The checksum of what was read, to compare with what the target then holds.
            hasher.addRow(src);
            for (int i = 0; i < cols.size(); ++i) {
                if (t.columns[i].type == ColumnType::DateTime && isStoredDateTimeText(src.value(i))) {
                    row[i] = src.value(i);
                    continue;
                }
                QVariant v;
                QString why;
                if (!convertForColumn(t.columns[i].type, src.value(i), &v, &why)) {
                    *error = QString("table %1, row %2, column %3: %4").arg(QLatin1String(t.name)).arg(rowNo).arg(cols[i], why);
                    return false;
                }
                // Date-times go in the stored text form, which both engines take.
                row[i] = toDbValue(v);
            }
            if (!out.add(row, rowNo, error))
                return false;
            if (progress && ++done % out.batchRows() == 0 && !progress(done, total)) {
                *error = "cancelled";
                return false;
            }
        }
        if (!out.flush(error))
            return false;
        digests << hasher.finish();
    }
    if (read)
        *read = digests;
    return true;
}

// Empty when the target holds what was read, else which tables differ.
static QString compareWithTarget(const QList<TableDigest>& read, QSqlDatabase to, const QList<TableDef>& tables)
{
    const QList<TableDigest> got = digestTables(to, tables);
    QStringList differ;
    for (int i = 0; i < read.size(); ++i) {
        if (read[i].rows != got[i].rows)
            differ << QString("%1 (%2 rows, copy has %3)").arg(read[i].table).arg(read[i].rows).arg(got[i].rows);
        else if (read[i].checksum != got[i].checksum)
            differ << QString("%1 (the checksums differ)").arg(read[i].table);
    }
    return differ.join(", ");
}

bool copyAndCheckClubTables(QSqlDatabase from, QSqlDatabase to, QList<TableDigest>* copied, QString* error,
                            const CopyProgress& progress)
{
    QList<TableDigest> read;
    if (!copyClubTables(from, to, &read, error, progress))
        return false;
    try {
        const QString differ = compareWithTarget(read, to, carriedTables(from));
        if (!differ.isEmpty()) {
            *error = "the copy does not match the original: " + differ;
            return false;
        }
    } catch (const DbError& e) {
        *error = e.message();
        return false;
    }
    if (copied)
        *copied = read;
    return true;
}
