/*
 * Checks backing up and restoring the club database on each engine, and copying it to a new SQLite
 * file. A backup is written to a temporary ".part" file that carries a process id and a counter,
 * and is committed only at the end. setBeforeCommitHookForTesting lets a test abort just before
 * that commit. Restores first check the file, so bad input leaves the database unchanged. Leftover
 * temporary files are created under the pid of a child that has already ended, to show which files
 * the next backup or copy removes and which it keeps.
 */
#include "atomic_file.h"
#include "club_copy.h"
#include "db_backup.h"
#include "engine_param.h"
#include "raw_sql.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/wait.h>
#include <unistd.h>

namespace {

class BackupTest : public EngineTest {
protected:
    void addLoft(const QString& no) { dm().insertRow("LCX_LoftData", {{"LoftNo", no}, {"LoftName", "L" + no}}); }
    int lofts() { return RawSql::scalar(dm(), "SELECT count(*) FROM LCX_LoftData").toInt(); }
    // A path inside the club's temporary root.
    QString file(const QString& name) { return QDir(club().root()).filePath(name); }
};

TEST_P(BackupTest, BackupThenRestoreRoundTrip)
{
    addLoft("1");
    addLoft("2");
    const QString bak = file("copy.Bak");
    QString error;
    // The stamp passed to the backup becomes the file's modification time, which the next check
    // confirms.
    const QDateTime stamp(QDate(2026, 1, 2), QTime(3, 4, 5));
    ASSERT_TRUE(backupDatabase(dm(), bak, &error, stamp)) << error.toStdString();
    EXPECT_EQ(checkBackupFile(bak), QString());
    EXPECT_EQ(QFileInfo(bak).lastModified(), stamp);

    addLoft("3");
    ASSERT_EQ(lofts(), 3);
    // After the restore the connection has to be reopened before it can be queried, because a
    // restore leaves the database closed.
    ASSERT_TRUE(restoreDatabase(dm(), bak, &error)) << error.toStdString();
    club().reopen();
    EXPECT_EQ(lofts(), 2);
    EXPECT_EQ(RawSql::scalar(dm(), "SELECT LoftName FROM LCX_LoftData WHERE LoftNo = ?", {"2"}).toString(), "L2");
}

TEST_P(BackupTest, RestoreRefusesFilesThatAreNotClubDatabases)
{
    addLoft("1");
    const QString text = file("letter.Bak");
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("Dear secretary,\n");
    f.close();
    const QString empty = file("empty.Bak");
    QFile(empty).open(QIODevice::WriteOnly);
    const QString half = file("half.Bak");
    {
        // A real backup cut short.
        QString error;
        ASSERT_TRUE(backupDatabase(dm(), file("full.Bak"), &error));
        QFile full(file("full.Bak"));
        ASSERT_TRUE(full.open(QIODevice::ReadOnly));
        QFile h(half);
        ASSERT_TRUE(h.open(QIODevice::WriteOnly));
        // Only the first third of a valid backup is kept; a 12288-byte backup, for example, leaves
        // 4096 bytes.
        h.write(full.read(full.size() / 3));
    }
    // There are four refusals: plain text, an empty file, a truncated backup and a missing file.
    // Each must return an error message and leave the single loft in place.
    for (const QString& bad : {text, empty, half, file("missing.Bak")}) {
        QString error;
        EXPECT_FALSE(restoreDatabase(dm(), bad, &error)) << bad.toStdString();
        EXPECT_FALSE(error.isEmpty());
        EXPECT_EQ(lofts(), 1) << bad.toStdString();
    }
}

TEST_P(BackupTest, InterruptedBackupLeavesThePreviousFileIntact)
{
    addLoft("1");
    const QString bak = file("keep.Bak");
    QString error;
    ASSERT_TRUE(backupDatabase(dm(), bak, &error));
    QFile f(bak);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray before = f.readAll();
    f.close();

    addLoft("2");
    // Interrupted with SQLite's rollback journal still beside the temporary file.
    setBeforeCommitHookForTesting([](const QString& temp) {
        QFile(temp + "-journal").open(QIODevice::WriteOnly);
        return false;
    });
    EXPECT_FALSE(backupDatabase(dm(), bak, &error));
    // The hook is cleared at once so later backups in this test and in other tests commit
    // normally.
    setBeforeCommitHookForTesting({});
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
    // Hidden is included so dot-files matching *.part* are counted too; nothing of the aborted
    // backup may remain.
    EXPECT_EQ(QDir(club().root()).entryList({"*.part*"}, QDir::Files | QDir::Hidden), QStringList());
}

// A backup killed while copying left its temporary file; the next backup removes it (and
// only files of that pattern whose writer has ended).
TEST_P(BackupTest, NextBackupRemovesTemporaryFilesOfKilledOnes)
{
    // A child that exits at once and is reaped gives the pid of a process that has ended. Names
    // built from that pid look like temporary files of a killed backup.
    const pid_t ended = ::fork();
    if (ended == 0)
        ::_exit(0);
    ::waitpid(ended, nullptr, 0);
    const QStringList stale{file(QString("Volaro_Europe.bak.%1-1.part").arg(ended)),
                            file(QString("Volaro_Europe.bak.%1-1.part-journal").arg(ended)),
                            file(QString("Volaro_Europe_20260101.bak.%1-3.part").arg(ended)),
                            file(QString("Volaro_Europe_20260101.bak.%1-3.part-wal").arg(ended)),
                            file(QString("Volaro_Europe_20260101.bak.%1-3.part-shm").arg(ended)),
                            // A journal whose temporary file was already removed.
                            file(QString("Volaro_Europe.bak.%1-4.part-journal").arg(ended)),
                            // The new file a backup from a server writes first, inside its temporary one.
                            file(QString("Volaro_Europe.bak.%1-5.part.%1-6.part").arg(ended)),
                            file(QString("Volaro_Europe.bak.%1-5.part.%1-6.part-journal").arg(ended))};
    // Kept are files with the running test's own pid, names not based on a .bak, the "-old"
    // suffix, and names with no pid at all.
    const QStringList kept{file(QString("Volaro_Europe.bak.%1-2.part").arg(::getpid())),
                           file(QString("Volaro_Europe.bak.%1-2.part-journal").arg(::getpid())),
                           file(QString("letter.doc.%1-1.part").arg(ended)),
                           file(QString("letter.doc.%1-1.part-journal").arg(ended)),
                           file(QString("Volaro_Europe.bak.%1-1.part-old").arg(ended)),
                           file("Volaro_Europe.bak.part"), file("Volaro_Europe.bak.part-journal")};
    for (const QString& path : stale + kept) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("cut short");
    }
    QString error;
    ASSERT_TRUE(backupDatabase(dm(), file("Volaro_Europe.bak"), &error)) << error.toStdString();
    for (const QString& path : stale)
        EXPECT_FALSE(QFileInfo::exists(path)) << path.toStdString();
    for (const QString& path : kept)
        EXPECT_TRUE(QFileInfo::exists(path)) << path.toStdString();
}

// A copy to a new club file killed while writing left its temporary file and SQLite's
// companions beside the target; the next copy there removes them, except those of a
// writer still running, and an interrupted copy leaves nothing.
TEST_P(BackupTest, CopyToFileClearsTemporaryFilesOfKilledCopies)
{
    addLoft("1");
    const pid_t ended = ::fork();
    if (ended == 0)
        ::_exit(0);
    ::waitpid(ended, nullptr, 0);
    const QString target = file("moved.db");
    QStringList stale, kept;
    // For each SQLite companion suffix, the stale set holds a single and a nested temporary name
    // under the ended pid. The kept set holds one name under this process's pid.
    for (const QString suffix : {"", "-journal", "-wal", "-shm"}) {
        stale << QString("%1.%2-1.part%3").arg(target).arg(ended).arg(suffix)
              << QString("%1.%2-1.part.%2-2.part%3").arg(target).arg(ended).arg(suffix);
        kept << QString("%1.%2-999999.part%3").arg(target).arg(::getpid()).arg(suffix);
    }
    for (const QString& path : stale + kept) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("cut short");
    }
    QList<TableDigest> copied;
    QString error;
    // Creating a -wal file and then failing simulates a copy that dies before its commit.
    setBeforeCommitHookForTesting([](const QString& temp) {
        QFile(temp + "-wal").open(QIODevice::WriteOnly);
        return false;
    });
    EXPECT_FALSE(copyClubTo(dm(), sqliteSettings(target), &copied, &error));
    setBeforeCommitHookForTesting({});
    // After the failed copy, the target does not exist and the only moved.db* files left are the
    // kept ones.
    EXPECT_FALSE(QFileInfo::exists(target));
    for (const QString& path : stale)
        EXPECT_FALSE(QFileInfo::exists(path)) << path.toStdString();
    QStringList left = QDir(club().root()).entryList({"moved.db*"}, QDir::Files | QDir::Hidden);
    for (QString& name : left)
        name = file(name);
    left.sort();
    kept.sort();
    EXPECT_EQ(left, kept);

    // A second copy with the hook cleared succeeds, and the running writer's files still survive.
    ASSERT_TRUE(copyClubTo(dm(), sqliteSettings(target), &copied, &error)) << error.toStdString();
    EXPECT_TRUE(QFileInfo::exists(target));
    for (const QString& path : kept)
        EXPECT_TRUE(QFileInfo::exists(path)) << path.toStdString();
}

INSTANTIATE_ON_ENGINES(BackupTest);

// A damaged backup is refused in one sentence that names the file, however many problems
// the database check lists.
TEST(BackupCheck, DamagedFileIsOneSentence)
{
    TempClub club;
    ASSERT_TRUE(club.ok());
    // 400 rows with 200-character names make the backup larger than 40960 bytes, so there are
    // enough pages after the header to damage.
    for (int i = 0; i < 400; ++i)
        club.dm().insertRow("LCX_LoftData", {{"LoftNo", QString::number(i)}, {"LoftName", QString(200, 'x')}});
    const QString bak = club.root() + "/damaged.Bak";
    QString error;
    ASSERT_TRUE(backupDatabase(club.dm(), bak, &error));
    {
        // Scribble over the pages after the first few: the header stays, the tables break.
        QFile f(bak);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_GT(f.size(), 40960);
        // Starting at 8192, 600 bytes of 0x5a are written 100 bytes into every 4096-byte step: at
        // 8292, then 12388, and so on.
        for (qint64 at = 8192; at < f.size(); at += 4096) {
            f.seek(at + 100);
            f.write(QByteArray(600, '\x5a'));
        }
    }
    const QString problem = checkBackupFile(bak);
    EXPECT_TRUE(problem.contains(bak)) << problem.toStdString();
    EXPECT_TRUE(problem.contains("damaged")) << problem.toStdString();
    EXPECT_FALSE(problem.contains('\n')) << problem.toStdString();
    EXPECT_FALSE(restoreDatabase(club.dm(), bak, &error));
    // The restore reports the same one-line text as checkBackupFile.
    EXPECT_EQ(error, problem);
}

// On SQLite the restore renames a checked copy over the database file.
TEST(SqliteRestore, ReplacesTheFileAndLeavesNoLeftovers)
{
    TempClub club;
    ASSERT_TRUE(club.ok());
    QString error;
    const QString bak = club.root() + "/a.Bak";
    ASSERT_TRUE(backupDatabase(club.dm(), bak, &error));
    club.dm().insertRow("LCX_ClubMap", {{"ClubID", "X"}});
    ASSERT_TRUE(restoreDatabase(club.dm(), bak, &error)) << error.toStdString();
    EXPECT_FALSE(club.dm().isOpen());   // the program ends after a restore
    QStringList files = QDir(club.paths().clubDir).entryList(QDir::Files);
    files.sort();
    // After the restore, the club directory holds exactly these three files, with no renamed copy
    // or journal left beside them.
    EXPECT_EQ(files, (QStringList{"LCXS.ini", "LCXS.udl", "Volaro_Europe.mdb"}));
    club.reopen();
    EXPECT_EQ(RawSql::scalar(club.dm(), "SELECT count(*) FROM LCX_ClubMap").toInt(), 0);
}

// Another program still working on the file: the restore is refused, nothing changes.
TEST(SqliteRestore, RefusedWhileAnotherConnectionUsesTheFile)
{
    TempClub club;
    ASSERT_TRUE(club.ok());
    QString error;
    const QString bak = club.root() + "/a.Bak";
    ASSERT_TRUE(backupDatabase(club.dm(), bak, &error));
    club.dm().insertRow("LCX_ClubMap", {{"ClubID", "X"}});
    // A second connection to the same club file stays open, so the restore must refuse and leave
    // the inserted row in place.
    TdmLCXS other(club.paths().udlFile());
    ASSERT_TRUE(other.isOpen());
    EXPECT_EQ(RawSql::scalar(other, "SELECT count(*) FROM LCX_ClubMap").toInt(), 1);
    EXPECT_FALSE(restoreDatabase(club.dm(), bak, &error));
    EXPECT_EQ(RawSql::scalar(club.dm(), "SELECT count(*) FROM LCX_ClubMap").toInt(), 1);
}

} // namespace
