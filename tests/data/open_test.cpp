/*
 * Checks how TdmLCXS reports a club database it cannot open, and what opening leaves on disk. Each
 * case builds its files in a QTemporaryDir or a TempClub. It then opens them inside an inner
 * block, so the connection is destroyed before the files are inspected. The cases cover a missing
 * file, plain text, a foreign or empty SQLite file, a missing .udl file and an unreachable
 * PostgreSQL server. Further tests check that leftover copies of ended runs are removed, that a
 * closed connection reopens when next used, and that creating a database over an existing file is
 * refused.
 */
#include "db_backup.h"
#include "dm_lcxs.h"
#include "raw_sql.h"
#include "temp_club.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

// The message names the file and the reason; nothing is created behind the user's back.
TEST(OpenDatabase, FailuresNameTheFileAndTheReason)
{
    QTemporaryDir dir;
    const QString missing = dir.filePath("Volaro_Europe.mdb");
    {
        // Scoped so the connection is gone before the existence check after the block, which then
        // shows that the failed open created no file.
        TdmLCXS dm(sqliteSettings(missing));
        EXPECT_FALSE(dm.isOpen());
        EXPECT_TRUE(dm.openError().contains(missing)) << dm.openError().toStdString();
        EXPECT_TRUE(dm.openError().contains("does not exist"));
        // A connection that failed to open raises DbError on use rather than running the
        // statement.
        EXPECT_THROW(RawSql::exec(dm, "SELECT 1"), DbError);
    }
    EXPECT_FALSE(QFileInfo::exists(missing));

    const QString text = dir.filePath("notes.mdb");
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The text is long enough to be read as a header, so this case gets "not a database" rather
    // than the club-database check that an empty file meets.
    f.write("This is not a database, just some text that is long enough to be read as a header.");
    f.close();
    {
        TdmLCXS dm(sqliteSettings(text));
        EXPECT_FALSE(dm.isOpen());
        EXPECT_TRUE(dm.openError().contains(text));
        EXPECT_TRUE(dm.openError().contains("not a database")) << dm.openError().toStdString();
    }

    // A SQLite file of something else.
    const QString other = dir.filePath("other.db");
    {
        // A named connection keeps this setup apart from any default one. removeDatabase runs only
        // after the block, when no QSqlDatabase handle to it is left, as Qt requires.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "other");
        db.setDatabaseName(other);
        ASSERT_TRUE(db.open());
        QSqlQuery(db).exec("CREATE TABLE t (a INTEGER)");
        db.close();
    }
    QSqlDatabase::removeDatabase("other");
    {
        TdmLCXS dm(sqliteSettings(other));
        EXPECT_FALSE(dm.isOpen());
        // A valid SQLite file whose only table is t: the engine opens it, but the club check
        // refuses it.
        EXPECT_TRUE(dm.openError().contains("not a club database")) << dm.openError().toStdString();
    }

    // This constructor takes a .udl path rather than settings, and the path here does not exist.
    TdmLCXS noUdl(dir.filePath("LCXS.udl"));
    EXPECT_FALSE(noUdl.isOpen());
    EXPECT_TRUE(noUdl.openError().contains("LCXS.udl"));
}

// A file refused as a club database is left byte for byte as it was: no WAL switch, no
// header written into an empty file, no log files beside it.
TEST(OpenDatabase, RefusedFilesAreNeverTouched)
{
    QTemporaryDir dir;
    const QString empty = dir.filePath("empty.mdb");
    // Creates a zero-length file; the temporary QFile closes it at the end of the statement.
    QFile(empty).open(QIODevice::WriteOnly);
    const QString foreign = dir.filePath("foreign.mdb");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "foreign");
        db.setDatabaseName(foreign);
        ASSERT_TRUE(db.open());
        QSqlQuery(db).exec("CREATE TABLE pigeons (ring TEXT)");
        QSqlQuery(db).exec("INSERT INTO pigeons VALUES ('NL1598')");
        db.close();
    }
    QSqlDatabase::removeDatabase("foreign");
    // Reads the whole file; a file that cannot be opened gives an empty array.
    auto bytes = [](const QString& path) {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    };
    for (const QString& path : {empty, foreign}) {
        const QByteArray before = bytes(path);
        {
            TdmLCXS dm(sqliteSettings(path));
            EXPECT_FALSE(dm.isOpen());
            EXPECT_TRUE(dm.openError().contains("not a club database")) << dm.openError().toStdString();
            EXPECT_TRUE(dm.openError().contains(path));
        }
        // Compared after the connection is destroyed, so anything written on close would show up.
        EXPECT_EQ(bytes(path), before) << path.toStdString();
        // No -wal or -shm file means the refused open never put the file into WAL mode.
        EXPECT_FALSE(QFileInfo::exists(path + "-wal"));
        EXPECT_FALSE(QFileInfo::exists(path + "-shm"));
    }
}

// Opening the club removes the full copy a restore killed before its rename left behind,
// with SQLite's files beside it, but not a temporary file whose writer is still running.
TEST(OpenDatabase, RemovesTemporaryCopiesOfEndedRuns)
{
    TempClub club;
    ASSERT_TRUE(club.ok()) << club.error().toStdString();
    const QString db = club.paths().databaseFile();
    // A process that has ended: a child that exits at once.
    const pid_t ended = ::fork();
    // The child exits at once and waitpid reaps it, so its pid names a process that has ended.
    if (ended == 0)
        ::_exit(0);
    ::waitpid(ended, nullptr, 0);
    // Leftover names are the database path, a dot, a pid and "-1.part"; this pid's process has
    // ended, so the file counts as stale.
    const QString stale = QString("%1.%2-1.part").arg(db).arg(ended);
    const QString running = QString("%1.%2-1.part").arg(db).arg(::getpid());
    // Same pid pattern but not beside the database file, so reopen must leave it alone.
    const QString foreign = club.paths().clubDir + QString("/notes.txt.%1-1.part").arg(ended);
    const QStringList companions{"-journal", "-wal", "-shm"};
    // Each of the three names gets the bare file plus its three companions: twelve files in all.
    for (const QString& suffix : QStringList{""} + companions)
        for (const QString& path : {stale, running, foreign}) {
            QFile f(path + suffix);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("half a copy");
        }
    // Reopening is what runs the cleanup checked below.
    club.reopen();
    for (const QString& suffix : QStringList{""} + companions) {
        EXPECT_FALSE(QFileInfo::exists(stale + suffix)) << suffix.toStdString();
        EXPECT_TRUE(QFileInfo::exists(running + suffix)) << suffix.toStdString();   // this process, started before the file changed
        EXPECT_TRUE(QFileInfo::exists(foreign + suffix)) << suffix.toStdString();   // not one of ours
    }
}

// Port 1 has no listener, so the open fails at connect time. The message must name host, port and
// database, and give the reason in the program's words.
TEST(OpenDatabase, PostgresFailureNamesTheServer)
{
    ConnectionSettings s;
    s.engine = DbEngine::PostgreSQL;
    s.host = "127.0.0.1";
    s.port = 1;   // nothing listens there
    s.databaseName = "clubtest";
    s.user = "nobody";
    TdmLCXS dm(s);
    EXPECT_FALSE(dm.isOpen());
    EXPECT_TRUE(dm.openError().contains("at 127.0.0.1, port 1, database clubtest")) << dm.openError().toStdString();
    EXPECT_TRUE(dm.openError().contains("not running or cannot be reached")) << dm.openError().toStdString();
}

TEST(OpenDatabase, ClosedConnectionOpensAgainOnNextUse)
{
    TempClub club;
    ASSERT_TRUE(club.ok()) << club.error().toStdString();
    // After close, the next statement reopens the connection itself instead of failing.
    club.dm().close();
    EXPECT_FALSE(club.dm().isOpen());
    EXPECT_EQ(RawSql::scalar(club.dm(), "SELECT count(*) FROM LCX_LoftData").toInt(), 0);
    EXPECT_TRUE(club.dm().isOpen());
}

TEST(CreateDatabase, RefusesAnExistingFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("club.mdb");
    QString error;
    // Returns false and fills error on failure; checkBackupFile returning an empty QString means
    // the new file passes the backup check.
    ASSERT_TRUE(createSqliteClubDatabase(path, &error)) << error.toStdString();
    EXPECT_EQ(checkBackupFile(path), QString());
    const qint64 size = QFileInfo(path).size();
    EXPECT_FALSE(createSqliteClubDatabase(path, &error));
    EXPECT_TRUE(error.contains("already exists"));
    // An unchanged size shows that the refused second call did not rewrite the file.
    EXPECT_EQ(QFileInfo(path).size(), size);
}

} // namespace
