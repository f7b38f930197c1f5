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

QString selectAll(const TableDef& t)
{
    return QString("SELECT %1 FROM %2").arg(columnNames(t).join(','), QLatin1String(t.name));
}

DbEngine engineOf(const QSqlDatabase& db)
{
    return db.driverName() == QLatin1String("QPSQL") ? DbEngine::PostgreSQL : DbEngine::SQLite;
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
        if (!q.exec(selectAll(t)))
            throw DbError(QString("Cannot read table %1: %2").arg(QLatin1String(t.name), sqlErrorText(q.lastError())));
        // One hash per row, sorted, so the engines' different row orders give one checksum.
        QList<QByteArray> rowHashes;
        while (q.next()) {
            QCryptographicHash row(QCryptographicHash::Sha256);
            for (int i = 0; i < t.columns.size(); ++i) {
                row.addData(canonicalText(t.columns[i].type, q.value(i)).toUtf8());
                row.addData(QByteArrayView("\x1f", 1));
            }
            rowHashes << row.result();
        }
        std::sort(rowHashes.begin(), rowHashes.end());
        QCryptographicHash all(QCryptographicHash::Sha256);
        for (const QByteArray& h : rowHashes)
            all.addData(h);
        out << TableDigest{QLatin1String(t.name), rowHashes.size(), all.result().toHex()};
    }
    return out;
}

bool copyClubTables(QSqlDatabase from, QSqlDatabase to, QString* error)
{
    const QList<TableDef> tables = carriedTables(from);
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
        if (!src.exec(selectAll(t))) {
            *error = QString("cannot read table %1: %2").arg(QLatin1String(t.name), sqlErrorText(src.lastError()));
            return false;
        }
        QSqlQuery dst(to);
        const QString marks = QStringList(QList<QString>(cols.size(), "?")).join(',');
        if (!dst.prepare(QString("INSERT INTO %1 (%2) VALUES (%3)").arg(QLatin1String(t.name), cols.join(','), marks))) {
            *error = QString("cannot write table %1: %2").arg(QLatin1String(t.name), sqlErrorText(dst.lastError()));
            return false;
        }
        qint64 rowNo = 0;
        while (src.next()) {
            ++rowNo;
            for (int i = 0; i < cols.size(); ++i) {
                QVariant v;
                QString why;
                if (!convertForColumn(t.columns[i].type, src.value(i), &v, &why)) {
                    *error = QString("table %1, row %2, column %3: %4").arg(QLatin1String(t.name)).arg(rowNo).arg(cols[i], why);
                    return false;
                }
                // Date-times go in the stored text form, which both engines take.
                dst.bindValue(i, toDbValue(v));
            }
            if (!dst.exec()) {
                *error = QString("table %1, row %2: %3").arg(QLatin1String(t.name)).arg(rowNo).arg(sqlErrorText(dst.lastError()));
                return false;
            }
        }
    }
    return true;
}

QString compareClubTables(QSqlDatabase from, QSqlDatabase to)
{
    const QList<TableDef> tables = carriedTables(from);
    const QList<TableDigest> a = digestTables(from, tables);
    const QList<TableDigest> b = digestTables(to, tables);
    QStringList differ;
    for (int i = 0; i < a.size(); ++i) {
        if (a[i].rows != b[i].rows)
            differ << QString("%1 (%2 rows, copy has %3)").arg(a[i].table).arg(a[i].rows).arg(b[i].rows);
        else if (a[i].checksum != b[i].checksum)
            differ << QString("%1 (the checksums differ)").arg(a[i].table);
    }
    return differ.join(", ");
}
