/*
 * Copies the open club into another database and hands back a digest per table. copyClubTo refuses
 * the club's own database and an existing SQLite file. It creates a new SQLite file under a
 * temporary name, opens a numbered connection to the target, and starts a read snapshot on the
 * club. fillTarget then writes and checks every table inside one target transaction. Once begun,
 * the snapshot is ended and the connection is dropped. The temporary file is moved to its final
 * name only when everything succeeded and that name is still free; otherwise it is removed.
 */
#include "club_copy.h"

#include "atomic_file.h"
#include "club_schema.h"
#include "data_sql.h"
#include "db_backup.h"
#include "db_connect.h"
#include "dm_lcxs.h"

#include <QAtomicInt>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>

namespace {

// SQLite files are compared by absolute path, so a relative and an absolute name of one file
// match. Other engines match only when host, port, database name and schema all agree, and
// different engines never match.
bool sameDatabase(const ConnectionSettings& a, const ConnectionSettings& b)
{
    if (a.engine != b.engine)
        return false;
    if (a.engine == DbEngine::SQLite)
        return QFileInfo(a.databaseFile).absoluteFilePath() == QFileInfo(b.databaseFile).absoluteFilePath();
    return a.host == b.host && a.port == b.port && a.databaseName == b.databaseName && a.schema == b.schema;
}

// Turns a failed statement into a DbError carrying the driver's text, so every step of a copy
// unwinds through one catch.
void run(QSqlQuery& q, const QString& sql)
{
    if (!q.exec(sql))
        throw DbError(sqlErrorText(q.lastError()));
}

// Writes the club into the open, empty target db in one transaction and checks it.
void fillTarget(TdmLCXS& dm, QSqlDatabase target, DbEngine engine, bool createTables, QList<TableDigest>* copied)
{
    QSqlQuery q(target);
    // Only an existing database is checked here; the new SQLite file made by copyClubTo comes with
    // createTables false and gets no tables from this function.
    if (createTables) {
        const QStringList tables = existingTables(target, engine);
        // The message names at most three tables, e.g. five tables give "A, B, C, ...".
        if (!tables.isEmpty())
            throw DbError(QString("it already holds tables (%1); only an empty database is written")
                              .arg(tables.mid(0, 3).join(", ") + (tables.size() > 3 ? ", ..." : "")));
    }
    // BEGIN IMMEDIATE takes SQLite's write lock at once, so a competing writer makes the copy fail
    // here rather than midway.
    run(q, engine == DbEngine::SQLite ? "BEGIN IMMEDIATE" : "BEGIN");
    try {
        if (createTables)
            createClubSchema(target, engine);
        QSqlDatabase source = DataSql::database(dm);
        QString reason;
        QList<TableDigest> digests;
        // On false the throw reaches the catch below, which rolls back the tables and rows written
        // so far.
        if (!copyAndCheckClubTables(source, target, &digests, &reason))
            throw DbError(reason + "; nothing was kept");
        // *copied is assigned only after COMMIT succeeded, so a failed copy leaves it as the
        // caller passed it.
        run(q, "COMMIT");
        *copied = digests;
    } catch (const DbError&) {
        // The rollback's own result is ignored, so the error rethrown is the one that caused it.
        q.exec("ROLLBACK");
        throw;
    }
}

} // namespace

bool copyClubTo(TdmLCXS& dm, const ConnectionSettings& target, QList<TableDigest>* copied, QString* error)
{
    const QString where = describeDatabase(target);
    if (sameDatabase(dm.settings(), target)) {
        *error = QString("%1 is the club's own database").arg(where);
        return false;
    }
    // Copies killed while writing left their temporary files beside the target.
    if (target.engine == DbEngine::SQLite)
        removeStaleTemporaryFilesOf(target.databaseFile);
    if (target.engine == DbEngine::SQLite && QFileInfo::exists(target.databaseFile)) {
        *error = QString("Cannot copy the club to %1: the file already exists; it is not touched.").arg(where);
        return false;
    }
    const bool newFile = target.engine == DbEngine::SQLite;
    ConnectionSettings writeTo = target;
    if (newFile) {
        // A new file appears complete or not at all.
        writeTo.databaseFile = temporaryNameFor(target.databaseFile);
        if (!createSqliteClubDatabase(writeTo.databaseFile, error))
            return false;
    }
    // Each call gets its own connection name, e.g. clubcopy_0 then clubcopy_1, so concurrent
    // copies never share a Qt connection.
    static QAtomicInt counter;
    const QString name = QString("clubcopy_%1").arg(counter.fetchAndAddOrdered(1));
    bool ok = false;
    QString reason;
    bool sourceOpen = false;
    try {
        if (!openClubConnection(name, writeTo, &reason))
            throw DbError(reason);
        // The club is read in one snapshot, so the copy is consistent while others work.
        DataSql::exec(dm, dm.engine() == DbEngine::SQLite ? "BEGIN" : "BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY");
        // Set only after BEGIN succeeded, so COMMIT below is sent only for a snapshot that was
        // started.
        sourceOpen = true;
        fillTarget(dm, QSqlDatabase::database(name, false), target.engine, !newFile, copied);
        ok = true;
    } catch (const DbError& e) {
        reason = e.message();
    }
    if (sourceOpen) {
        try {
            DataSql::exec(dm, "COMMIT");
        } catch (const DbError&) {
            // Only reads ran; nothing to keep.
        }
    }
    dropClubConnection(name);
    if (newFile) {
        // Checked again after writing, since the earlier check ran before the copy and the file
        // may have appeared since.
        if (ok && QFileInfo::exists(target.databaseFile)) {
            ok = false;
            reason = "the file was created by someone else meanwhile; it is not overwritten";
        }
        if (ok) {
            // The temporary name's -wal and -shm side files are removed before the move, so none
            // are left behind under that name.
            QFile::remove(writeTo.databaseFile + "-wal");
            QFile::remove(writeTo.databaseFile + "-shm");
            ok = commitTemporaryFile(writeTo.databaseFile, target.databaseFile, &reason);
        } else {
            removeTemporaryFile(writeTo.databaseFile);
        }
    }
    if (!ok)
        *error = QString("Cannot copy the club to %1: %2.").arg(where, reason);
    return ok;
}
