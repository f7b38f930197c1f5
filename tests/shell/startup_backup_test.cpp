/*
 * Tests the start-up backup. decideStartupBackup chooses FirstCopy, Skip or Rotate from whether a
 * current backup exists, the club's DBBackupDays and the calendar dates of now and of that backup.
 * runStartupBackup applies the choice to the club's Backup folder, which keeps the current backup
 * under a fixed name and moves an outgrown one to a file named by its date. The fixture writes a
 * loft-name marker into each backup and reads it back read-only, so each file shows which database
 * state it holds. Further tests break commits through a hook, adopt the old shared file name, and
 * run the job on its own thread against both SQLite and PostgreSQL.
 */
#include "atomic_file.h"
#include "db_backup.h"
#include "raw_sql.h"
#include "startup_backup.h"
#include "startup_backup_job.h"
#include "backup_summary.h"
#include "db_transaction.h"
#include "temp_club.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSignalSpy>
#include <QSqlQuery>

#include <gtest/gtest.h>

namespace {

using A = StartupBackupAction;

TEST(StartupBackupRule, ByCalendarDate)
{
    const QDateTime now(QDate(2026, 12, 11), QTime(8, 0));
    // Each case gives whether a current backup exists, DBBackupDays, the backup's time and the
    // expected action.
    const struct {
        bool exists;
        int days;
        QDateTime backup;
        A action;
    } cases[] = {
        {false, 7, {}, A::FirstCopy},
        {true, 0, now, A::Rotate},                                         // 0: every start
        {true, 0, now.addSecs(3600), A::Rotate},
        {true, 7, now.addDays(-6), A::Skip},
        {true, 7, QDateTime(QDate(2026, 12, 5), QTime(0, 0)), A::Skip},    // six calendar days
        {true, 7, QDateTime(QDate(2026, 12, 4), QTime(23, 59)), A::Rotate}, // seven, though < 7 x 24 h
        {true, 7, now.addDays(-30), A::Rotate},
        {true, 1, now, A::Skip},
        {true, 1, now.addDays(-1), A::Rotate},
    };
    // The rule counts calendar dates. With 7 days, a backup one minute before midnight seven dates
    // back rotates although fewer than 168 hours have passed. One made at midnight six dates back
    // is kept, and 0 days rotates even a backup dated an hour after now.
    for (const auto& c : cases)
        EXPECT_EQ(decideStartupBackup(c.exists, c.days, now, c.backup), c.action)
            << c.days << " " << c.backup.toString().toStdString();
}

class StartupBackupTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(club.ok()) << club.error().toStdString(); }

    void setDays(const QVariant& days)
    {
        // The old row is deleted first so the inserted one is the only settings row; a null `days`
        // stores an empty age.
        RawSql::execute(club.dm(), "DELETE FROM LCX_ClubData");
        club.dm().insertRow("LCX_ClubData", {{"ClubID", "VDC"}, {"DBBackupDays", days}});
    }
    // Puts a current backup in place, holding one loft named `marker`, dated `when`.
    void placeCurrent(const QString& marker, const QDateTime& when)
    {
        RawSql::execute(club.dm(), "DELETE FROM LCX_LoftData");
        club.dm().insertRow("LCX_LoftData", {{"LoftNo", "1"}, {"LoftName", marker}});
        QDir().mkpath(club.paths().backupDir());
        QString error;
        // The backup file takes `when` as its date, which the age rule and the dated file name
        // then read.
        ASSERT_TRUE(backupDatabase(club.dm(), club.paths().currentBackup(), &error, when)) << error.toStdString();
        // Renaming the live loft afterwards makes a fresh copy distinguishable from this backup by
        // its marker.
        RawSql::execute(club.dm(), "UPDATE LCX_LoftData SET LoftName = ?", {"live"});
    }
    // The loft name held by a backup file.
    // Read-only, so looking does not change the file or its date.
    static QString markerIn(const QString& file)
    {
        // Returned when the file cannot be opened or holds no loft.
        QString marker = "<unreadable>";
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "marker");
            db.setDatabaseName(file);
            db.setConnectOptions("QSQLITE_OPEN_READONLY");
            QSqlQuery q(db);
            if (db.open() && q.exec("SELECT LoftName FROM LCX_LoftData") && q.next())
                marker = q.value(0).toString();
        }
        // The database and query objects are destroyed at the end of the inner block, so the named
        // connection is no longer in use when it is removed.
        QSqlDatabase::removeDatabase("marker");
        return marker;
    }
    QStringList backupFiles() const
    {
        // Sorted so comparisons with expected lists do not depend on directory order.
        QStringList l = QDir(club.paths().backupDir()).entryList(QDir::Files);
        l.sort();
        return l;
    }

    TempClub club;
    // A fixed `now` keeps every age comparison independent of the real clock.
    const QDateTime now{QDate(2026, 12, 11), QTime(8, 0)};
};

TEST_F(StartupBackupTest, FirstStartCreatesTheFolderAndTheCurrentBackupOnly)
{
    club.dm().insertRow("LCX_LoftData", {{"LoftNo", "1"}, {"LoftName", "live"}});
    ASSERT_FALSE(QFileInfo::exists(club.paths().backupDir()));
    const StartupBackupResult r = runStartupBackup(club.dm(), club.paths(), now);
    EXPECT_EQ(r.action, A::FirstCopy);
    EXPECT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(club.paths().backupDir(), QDir::cleanPath(club.root() + "/Backup"));
    // A first start writes only the current file, with no dated copy.
    EXPECT_EQ(backupFiles(), QStringList{"Volaro_Europe [club].bak"});
    EXPECT_EQ(markerIn(club.paths().currentBackup()), "live");
}

TEST_F(StartupBackupTest, ZeroOrEmptyDaysRotateAtEveryStart)
{
    // An age of 0 and an empty age must behave alike.
    for (const QVariant& days : {QVariant(0), QVariant()}) {
        setDays(days);
        const QDateTime old(QDate(2026, 12, 1), QTime(10, 0));
        placeCurrent("old", old);
        const StartupBackupResult r = runStartupBackup(club.dm(), club.paths(), now);
        EXPECT_EQ(r.action, A::Rotate);
        EXPECT_TRUE(r.ok) << r.error.toStdString();
        EXPECT_EQ(markerIn(club.paths().datedBackup(QDate(2026, 12, 1))), "old");
        // The dated copy keeps the old backup's modification time, not the time of the rotation.
        EXPECT_EQ(QFileInfo(club.paths().datedBackup(QDate(2026, 12, 1))).lastModified(), old);
        EXPECT_EQ(markerIn(club.paths().currentBackup()), "live");
    }
}

TEST_F(StartupBackupTest, SixDaysOldIsKeptSevenDaysOldRotates)
{
    setDays(7);
    placeCurrent("six", now.addDays(-6));
    EXPECT_EQ(runStartupBackup(club.dm(), club.paths(), now).action, A::Skip);
    EXPECT_EQ(backupFiles(), QStringList{"Volaro_Europe [club].bak"});
    // Skip leaves the current backup's content untouched.
    EXPECT_EQ(markerIn(club.paths().currentBackup()), "six");

    placeCurrent("seven", now.addDays(-7));
    EXPECT_EQ(runStartupBackup(club.dm(), club.paths(), now).action, A::Rotate);
    // The dated name comes from the backup's own date, seven days before `now`.
    EXPECT_EQ(backupFiles(), (QStringList{"Volaro_Europe [club] 20261204.bak", "Volaro_Europe [club].bak"}));
    EXPECT_EQ(markerIn(club.paths().datedBackup(QDate(2026, 12, 4))), "seven");
    EXPECT_EQ(markerIn(club.paths().currentBackup()), "live");
}

TEST_F(StartupBackupTest, TwoRotationsOfOneDateWriteTheSameDatedFile)
{
    setDays(0);
    const QDateTime day(QDate(2026, 12, 3), QTime(9, 0));
    placeCurrent("first", day);
    runStartupBackup(club.dm(), club.paths(), now);
    placeCurrent("second", day.addSecs(3600));
    runStartupBackup(club.dm(), club.paths(), now);
    EXPECT_EQ(backupFiles(), (QStringList{"Volaro_Europe [club] 20261203.bak", "Volaro_Europe [club].bak"}));
    // The second rotation with the same backup date overwrites the dated file rather than adding
    // another.
    EXPECT_EQ(markerIn(club.paths().datedBackup(QDate(2026, 12, 3))), "second");
}

// A backup that stops halfway (here: just before its file would be put in place) leaves
// the previous files as they were, and no half file.
TEST_F(StartupBackupTest, InterruptedRotationLeavesThePreviousFilesIntact)
{
    setDays(0);
    const QDateTime old(QDate(2026, 12, 1), QTime(10, 0));
    placeCurrent("old", old);
    placeCurrent("older", old.addDays(-3));   // becomes dated 20261128 after one rotation
    ASSERT_TRUE(runStartupBackup(club.dm(), club.paths(), now).ok);
    ASSERT_EQ(backupFiles(), (QStringList{"Volaro_Europe [club] 20261128.bak", "Volaro_Europe [club].bak"}));
    // The current backup is now dated as before but holds "current", so any change to it would
    // show.
    placeCurrent("current", old);

    for (int failAt : {1, 2}) {
        int commits = 0;
        // The hook runs before each file is committed, and returning false aborts that commit.
        // failAt 1 stops before the dated copy, and 2 stops after it, before the new current
        // backup.
        setBeforeCommitHookForTesting([&](const QString&) { return ++commits != failAt; });
        const StartupBackupResult r = runStartupBackup(club.dm(), club.paths(), now);
        // The hook is cleared straight away so later runs commit normally.
        setBeforeCommitHookForTesting({});
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(markerIn(club.paths().currentBackup()), "current") << failAt;
        EXPECT_EQ(markerIn(club.paths().datedBackup(QDate(2026, 11, 28))), "older");
        QStringList files = backupFiles();
        files.removeAll("Volaro_Europe [club] 20261201.bak");   // the dated copy made before step 2 failed
        EXPECT_EQ(files, (QStringList{"Volaro_Europe [club] 20261128.bak", "Volaro_Europe [club].bak"})) << failAt;
    }
}

// A current backup under the name every club shared before is taken over only by the club it
// holds: renamed (its date kept, so the age rule reads it), never written again.
TEST_F(StartupBackupTest, SharedOldNameIsTakenOverOnlyByItsOwnClub)
{
    const struct {
        const char* name;
        QVariantMap backupClub;   // LCX_ClubData row in the old backup; empty: none
        QVariantMap openClub;
        bool adopted;
    } cases[] = {
        {"same club", {{"ClubID", "VDC"}, {"ClubName", "Demo"}}, {{"ClubID", "VDC"}, {"ClubName", "Demo"}}, true},
        {"same club, other case", {{"ClubID", "vdc"}, {"ClubName", "DEMO"}}, {{"ClubID", "VDC"}, {"ClubName", "Demo"}}, true},
        {"another club", {{"ClubID", "NEW"}, {"ClubName", "New"}}, {{"ClubID", "VDC"}, {"ClubName", "Demo"}}, false},
        {"no settings on either", {}, {}, false},
    };
    const QDateTime old(QDate(2026, 12, 1), QTime(10, 0));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts without a Backup folder.
        QDir(club.paths().backupDir()).removeRecursively();
        RawSql::execute(club.dm(), "DELETE FROM LCX_ClubData");
        if (!c.backupClub.isEmpty())
            club.dm().insertRow("LCX_ClubData", c.backupClub);
        placeCurrent("old", old);
        // Moves the fresh backup to the shared old name, keeping the date it was written with.
        ASSERT_TRUE(QFile::rename(club.paths().currentBackup(), club.paths().sharedCurrentBackup()));
        RawSql::execute(club.dm(), "DELETE FROM LCX_ClubData");
        // The live database now holds the open club's settings, which are compared with those
        // inside the old file.
        if (!c.openClub.isEmpty())
            club.dm().insertRow("LCX_ClubData", c.openClub);

        const StartupBackupResult r = runStartupBackup(club.dm(), club.paths(), now);
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        // The match ignores case, so "vdc"/"DEMO" is adopted as VDC/Demo.
        if (c.adopted) {
            // DBBackupDays empty: every start rotates; the old file is kept under its date.
            EXPECT_EQ(r.action, A::Rotate);
            EXPECT_EQ(backupFiles(), (QStringList{"Volaro_Europe [club] 20261201.bak", "Volaro_Europe [club].bak"}));
            EXPECT_EQ(markerIn(club.paths().datedBackup(old.date())), "old");
        } else {
            EXPECT_EQ(r.action, A::FirstCopy);
            // A file that is not adopted stays under the old name beside the new current backup.
            EXPECT_EQ(backupFiles(), (QStringList{"Volaro_Europe [club].bak", "Volaro_Europe.bak"}));
            EXPECT_EQ(markerIn(club.paths().sharedCurrentBackup()), "old");
            // The unadopted file's modification time must also be unchanged.
            EXPECT_EQ(QFileInfo(club.paths().sharedCurrentBackup()).lastModified(), old);
        }
        EXPECT_EQ(markerIn(club.paths().currentBackup()), "live");
    }
}

// The start-up backup runs on a thread and connection of its own. Run to the end it leaves
// the club's backup; stopped at once (the program closed meanwhile) it leaves no half file:
// no temporary file and no current backup, or a whole one.
class StartupBackupJobTest : public ::testing::TestWithParam<DbEngine> {};

TEST_P(StartupBackupJobTest, RunsBesideTheWindowAndStopsWithoutAHalfFile)
{
    // The PostgreSQL run is skipped when no test server is available.
    if (GetParam() == DbEngine::PostgreSQL && !TempClub::postgresAvailable())
        GTEST_SKIP() << "CLUB_TEST_PG is not set (scripts/pg-server.sh start)";
    TempClub club(GetParam());
    ASSERT_TRUE(club.ok()) << club.error().toStdString();
    {
        // One transaction around 3000 inserts keeps setup quick while leaving the backup enough
        // rows to take some time.
        DbTransaction tx(club.dm());
        club.dm().insertRow("LCX_ClubData", {{"ClubID", "VDC"}, {"ClubName", "Demo"}});
        for (int i = 0; i < 3000; ++i)
            club.dm().insertRow("LCX_PigData", {{"LoftNo", "1"}, {"PRingNo", QString("R%1").arg(i)}});
        tx.commit();
    }
    const QStringList backupTemps{"*.part"};

    {
        // The job gets connection settings rather than the open database object, and the thread
        // opens its own connection from them.
        StartupBackupJob job(club.dm().settings(), club.paths());
        QSignalSpy done(&job, &StartupBackupJob::finished);
        job.start();
        // Waits up to 60 seconds for the finished signal before reading the result.
        ASSERT_TRUE(done.wait(60000));
        ASSERT_TRUE(job.result().ok) << job.result().error.toStdString();
        EXPECT_EQ(checkBackupFile(club.paths().currentBackup()), QString());
        ClubSummary s;
        QString why;
        ASSERT_TRUE(summarizeBackup(club.paths().currentBackup(), &s, &why)) << why.toStdString();
        // The summary read from the finished backup must count all 3000 pigeons.
        EXPECT_EQ(s.pigeons, 3000);
    }
    QDir(club.paths().backupDir()).removeRecursively();
    // Repeated because when stop() lands relative to the job's progress varies from run to run.
    for (int attempt = 0; attempt < 5; ++attempt) {
        StartupBackupJob job(club.dm().settings(), club.paths());
        job.start();
        // Stops the job right after starting it, so it either cancels before a file is in place or
        // completes one.
        job.stop();
        // No temporary ".part" file may remain, hidden ones included.
        EXPECT_TRUE(QDir(club.paths().backupDir()).entryList(backupTemps, QDir::Files | QDir::Hidden).isEmpty());
        if (QFileInfo::exists(club.paths().currentBackup()))
            EXPECT_EQ(checkBackupFile(club.paths().currentBackup()), QString());
        else
            EXPECT_EQ(job.result().error, "cancelled");
    }
}

// Names each instance after its engine.
INSTANTIATE_TEST_SUITE_P(Engines, StartupBackupJobTest, ::testing::Values(DbEngine::SQLite, DbEngine::PostgreSQL),
                         [](const auto& info) { return std::string(TempClub::engineName(info.param)); });

} // namespace
