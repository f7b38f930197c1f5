/*
 * Reduces every table of a SQLite or PostgreSQL database to one checksum string and compares two
 * such snapshots. tableStates asks tableNames for the tables and reads each one in full. rowText
 * turns each row into bytes, which are hashed with SHA-256. The row hashes are combined in stored
 * or sorted order, and the row count is appended. changedTables then diffs two of these maps.
 * Every query goes through run, so any failing statement throws std::runtime_error and no partial
 * snapshot is returned.
 */
#include "table_states.h"

#include <QCryptographicHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

#include <algorithm>
#include <stdexcept>

namespace {

// Rows are read once from first to last, so a forward-only query is enough. A failed exec becomes
// an exception that carries both the SQL and the driver's error text.
QSqlQuery run(QSqlDatabase db, const QString& sql)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(sql))
        throw std::runtime_error((sql + ": " + q.lastError().text()).toStdString());
    return q;
}

QStringList tableNames(QSqlDatabase db)
{
    // Any driver other than QSQLITE is queried through information_schema, limited to the current
    // schema.
    const bool sqlite = db.driverName() == QLatin1String("QSQLITE");
    QSqlQuery q = run(db, sqlite ? QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' "
                                                  "AND name NOT LIKE 'sqlite_%'")
                                 : QStringLiteral("SELECT table_name FROM information_schema.tables "
                                                  "WHERE table_schema = current_schema()"));
    QStringList names;
    while (q.next())
        names << q.value(0).toString();
    // The sort only fixes the order in which tables are read, because the result map is keyed by
    // name anyway.
    names.sort(Qt::CaseInsensitive);
    return names;
}

// One row as text: a null differs from an empty text, a value's bytes from its neighbour's.
QByteArray rowText(const QSqlRecord& r, const QStringList& ignored)
{
    QByteArray text;
    for (int i = 0; i < r.count(); ++i) {
        // An ignored column is skipped entirely, terminator included, so a row that differs only
        // in ignored columns hashes the same.
        if (ignored.contains(r.fieldName(i), Qt::CaseInsensitive))
            continue;
        const QVariant v = r.value(i);
        // A null is one marker byte alone, while a value is a different marker followed by its
        // UTF-8 text. This is why a null and an empty text produce different bytes.
        text += v.isNull() ? QByteArray("\x01") : QByteArray("\x02") + v.toString().toUtf8();
        text += '\x00';
    }
    return text;
}

}  // namespace

QMap<QString, QByteArray> tableStates(QSqlDatabase db, RowOrder order, const QStringList& ignored)
{
    const bool sqlite = db.driverName() == QLatin1String("QSQLITE");
    QMap<QString, QByteArray> states;
    for (const QString& table : tableNames(db)) {
        QString sql = QStringLiteral("SELECT * FROM %1").arg(table);
        // Only SQLite gets ORDER BY rowid. Stored on PostgreSQL keeps whatever order the engine
        // returns.
        if (order == RowOrder::Stored && sqlite)
            sql += QStringLiteral(" ORDER BY rowid");
        QSqlQuery q = run(db, sql);
        QList<QByteArray> rows;
        while (q.next())
            rows << QCryptographicHash::hash(rowText(q.record(), ignored), QCryptographicHash::Sha256);
        // Sorting the row hashes makes the digest independent of read order: hashes h1,h2 and
        // h2,h1 give the same result. Duplicate rows still count twice.
        if (order == RowOrder::Any)
            std::sort(rows.begin(), rows.end());
        QCryptographicHash all(QCryptographicHash::Sha256);
        for (const QByteArray& r : rows)
            all.addData(r);
        // The value is the hex digest, a slash and the row count, such as "<digest>/3". The key is
        // lower-cased so the same table matches across engines whatever case they report.
        states.insert(table.toLower(), all.result().toHex() + '/' + QByteArray::number(rows.size()));
    }
    return states;
}

QStringList changedTables(const QMap<QString, QByteArray>& a, const QMap<QString, QByteArray>& b)
{
    QStringList changed;
    for (auto it = a.begin(); it != a.end(); ++it)
        if (b.value(it.key()) != it.value())
            changed << it.key();
    // This loop adds the tables that only b has. The result lists a's changed keys in map order,
    // followed by these.
    for (auto it = b.begin(); it != b.end(); ++it)
        if (!a.contains(it.key()))
            changed << it.key();
    return changed;
}
