#include "db_backup.h"

#include "atomic_file.h"
#include "club_schema.h"
#include "data_sql.h"
#include "db_connect.h"
#include "db_transaction.h"
#include "db_values.h"
#include "dm_lcxs.h"
#include "federation_schema.h"
#include "side_connection.h"
#include "table_copy.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <utility>

namespace {

QString sqlError(const QSqlQuery& q)
{
    const QString t = q.lastError().databaseText().trimmed();
    return t.isEmpty() ? q.lastError().text() : t;
}

bool execOn(QSqlDatabase db, const QString& sql, QString* error)
{
    QSqlQuery q(db);
    if (q.exec(sql))
        return true;
    if (error)
        *error = sqlError(q);
    return false;
}

} // namespace

bool createSqliteClubDatabase(const QString& path, QString* error)
{
    if (QFileInfo::exists(path)) {
        *error = QString("%1 already exists; it is not overwritten").arg(path);
        return false;
    }
    const QString temp = temporaryNameFor(path);
    {
        SideConnection c(temp, false);
        if (!c.ok()) {
            *error = QString("cannot create %1: %2").arg(path, c.error());
            removeTemporaryFile(temp);
            return false;
        }
        QSqlDatabase db = c.db();
        try {
            execOn(db, "BEGIN", nullptr);
            createClubSchema(db, DbEngine::SQLite);
            if (!execOn(db, "COMMIT", error))
                throw DbError(*error);
        } catch (const DbError& e) {
            *error = e.message();
            db.close();
            removeTemporaryFile(temp);
            return false;
        }
    }
    // Another process may have created the file meanwhile; never replace it.
    if (QFileInfo::exists(path)) {
        removeTemporaryFile(temp);
        *error = QString("%1 already exists; it is not overwritten").arg(path);
        return false;
    }
    return commitTemporaryFile(temp, path, error);
}

QDateTime databaseLastModified(const TdmLCXS& dm)
{
    if (dm.engine() != DbEngine::SQLite)
        return {};
    QDateTime t = QFileInfo(dm.databaseFile()).lastModified();
    const QFileInfo wal(dm.databaseFile() + "-wal");
    if (wal.exists() && wal.size() > 0 && wal.lastModified() > t)
        t = wal.lastModified();
    return t;
}

bool backupDatabase(TdmLCXS& dm, const QString& target, QString* error, const QDateTime& fileTime,
                    const CopyProgress& progress)
{
    // Backups killed while copying left their temporary files beside the target.
    removeStaleTemporaryFiles(QFileInfo(target).absolutePath(),
                              [](const QString& name) { return name.endsWith(".bak", Qt::CaseInsensitive); });
    const QString temp = temporaryNameFor(target);
    auto fail = [&](const QString& reason) {
        removeTemporaryFile(temp);
        *error = reason;
        return false;
    };
    try {
        if (dm.engine() == DbEngine::SQLite) {
            DataSql::exec(dm, "VACUUM INTO ?", {temp});
        } else {
            if (!createSqliteClubDatabase(temp, error))
                return fail(*error);
            SideConnection out(temp, false);
            if (!out.ok())
                return fail(out.error());
            // The file is synced before it is renamed into place and removed on any failure:
            // a journal would only slow the copy down.
            if (!execOn(out.db(), "PRAGMA journal_mode=OFF", error) || !execOn(out.db(), "PRAGMA synchronous=OFF", error))
                return fail(*error);
            QSqlDatabase src = DataSql::database(dm);
            // One snapshot for all tables, so the copy is consistent.
            DataSql::exec(dm, "BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY");
            QString reason;
            const bool copied = execOn(out.db(), "BEGIN", &reason) && copyAndCheckClubTables(src, out.db(), nullptr, &reason, progress)
                && execOn(out.db(), "COMMIT", &reason);
            DataSql::exec(dm, "COMMIT");
            if (!copied)
                return fail(reason);
        }
    } catch (const DbError& e) {
        return fail(e.message());
    }
    if (fileTime.isValid() && !setFileModificationTime(temp, fileTime))
        return fail(QString("cannot set the date of %1").arg(temp));
    return commitTemporaryFile(temp, target, error);
}

QString checkBackupFile(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return QString("%1 does not exist").arg(path);
    if (!info.isReadable())
        return QString("%1 cannot be read").arg(path);
    // SQLite would take an empty file for an empty database. The header itself is judged
    // by SQLite: a descriptor of our own, once closed, would drop this process's locks on
    // the file were it the club's open database.
    if (info.size() == 0)
        return QString("%1 is not a club database").arg(path);
    SideConnection c(path, true);
    if (!c.ok())
        return QString("%1 cannot be opened as a database: %2").arg(path, c.error());
    QSqlDatabase db = c.db();
    QSqlQuery q(db);
    if (!q.exec("PRAGMA quick_check") || !q.next()) {
        if (isNotADatabase(q.lastError()))
            return QString("%1 is not a club database").arg(path);
        return QString("%1 is damaged or not a club database: %2").arg(path, sqlError(q).section('\n', 0, 0));
    }
    // The check lists every problem it finds, many lines of them: the user needs one sentence.
    if (q.value(0).toString() != "ok")
        return QString("%1 is damaged (the database check finds errors in it) and cannot be restored").arg(path);
    q.finish();
    const QString problem = checkClubSchema(db);
    if (!problem.isEmpty())
        return QString("%1 is not a club database: %2").arg(path, problem);
    return {};
}

bool restoreDatabase(TdmLCXS& dm, const QString& backupFile, QString* error)
{
    const QString problem = checkBackupFile(backupFile);
    if (!problem.isEmpty()) {
        *error = problem;
        return false;
    }
    if (dm.engine() == DbEngine::PostgreSQL) {
        SideConnection in(backupFile, true);
        if (!in.ok()) {
            *error = in.error();
            return false;
        }
        try {
            // One transaction: the club holds either all of the backup or what it held.
            DbTransaction tx(dm);
            QSqlDatabase db = DataSql::database(dm);
            QString reason;
            bool ok = true;
            // The club as the backup holds it: options, locks and audit rows included (an
            // older backup without them leaves none, as a restored club file would).
            for (const TableDef& t : clubTables() + federationTables())
                ok = ok && execOn(db, QString("DELETE FROM %1").arg(QLatin1String(t.name)), &reason);
            ok = ok && copyAndCheckClubTables(in.db(), db, nullptr, &reason);
            if (!ok) {
                *error = reason;
                return false;
            }
            tx.commit();
        } catch (const DbError& e) {
            *error = e.message();
            return false;
        }
        return true;
    }

    const QString dbFile = dm.databaseFile();
    // Copy first, while the connection still works: nothing changes if this fails.
    const QString temp = temporaryNameFor(dbFile);
    if (!QFile::copy(backupFile, temp)) {
        QFile::remove(temp);
        *error = QString("cannot copy %1").arg(backupFile);
        return false;
    }
    dm.close();
    // Our connection was the last one when SQLite removed the write-ahead log on closing;
    // a log still there belongs to another program working on the file, and replacing the
    // file under it would mix the two.
    if (QFileInfo::exists(dbFile + "-wal")) {
        QFile::remove(temp);
        *error = "the database is in use by another program";
        dm.open();
        return false;
    }
    QFile::remove(dbFile + "-shm");
    if (!commitTemporaryFile(temp, dbFile, error)) {
        dm.open();
        return false;
    }
    return true;
}
