/*
 * Runs the built club program as a separate process and checks what it leaves behind. The checks
 * cover the files `--init-db` writes into a club folder, the data `--demo` puts into the database,
 * and how a missing database or folder is reported. Each test calls `clubmgr()`, which merges
 * standard output and error into one string so messages can be matched whichever channel they
 * used. Each test then inspects the resulting files and tables through the backup and raw SQL
 * helpers.
 */
#include "db_backup.h"
#include "dm_lcxs.h"
#include "raw_sql.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Exit code and merged output of one run; code -1 marks a run that did not finish in time.
struct ProgramRun {
    int code;
    QString out;
};

// Starts the executable named by CLUBMGR_EXE with the given arguments and environment, and waits
// up to 60 seconds. It returns the exit code and the output decoded with the local 8-bit codec.
ProgramRun clubmgr(const QStringList& args, const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment())
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(CLUBMGR_EXE, args);
    // On timeout the child is killed and then waited for, so it does not keep running or holding
    // files in the temporary folder after the test.
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        return {-1, "timed out"};
    }
    return {p.exitCode(), QString::fromLocal8Bit(p.readAll())};
}

TEST(Program, InitDbMakesAClubFolderAndRefusesToOverwrite)
{
    QTemporaryDir dir;
    const QString club = dir.filePath("new/club");
    ProgramRun r = clubmgr({"--club", club, "--init-db"});
    ASSERT_EQ(r.code, 0) << r.out.toStdString();
    // An empty string from checkBackupFile means the new database passed its check.
    EXPECT_EQ(checkBackupFile(club + "/Volaro_Europe.mdb"), QString());
    EXPECT_TRUE(QFileInfo::exists(club + "/LCXS.udl"));
    QFile ini(club + "/LCXS.ini");
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(ini.readAll());
    EXPECT_TRUE(text.contains("[Parameter]"));
    EXPECT_TRUE(text.contains("CountryRingCode="));
    EXPECT_TRUE(text.contains("SysID="));

    // The file's modification time is read before the second run, so an unchanged time proves the
    // refused `--init-db --demo` did not rewrite the existing database.
    const QDateTime before = QFileInfo(club + "/Volaro_Europe.mdb").lastModified();
    r = clubmgr({"--club", club, "--init-db", "--demo"});
    EXPECT_NE(r.code, 0);
    EXPECT_TRUE(r.out.contains("already exists")) << r.out.toStdString();
    EXPECT_EQ(QFileInfo(club + "/Volaro_Europe.mdb").lastModified(), before);
}

TEST(Program, DemoClubIsBelievable)
{
    QTemporaryDir dir;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Without `--club` the program takes its folder from CLUBMGR_HOME, which points here into the
    // temporary directory.
    env.insert("CLUBMGR_HOME", dir.filePath("demo"));
    const ProgramRun r = clubmgr({"--init-db", "--demo"}, env);
    ASSERT_EQ(r.code, 0) << r.out.toStdString();
    TdmLCXS dm(sqliteSettings(dir.filePath("demo/Volaro_Europe.mdb")));
    ASSERT_TRUE(dm.isOpen()) << dm.openError().toStdString();
    auto count = [&](const char* sql) { return RawSql::scalar(dm, sql).toInt(); };
    EXPECT_EQ(count("SELECT count(*) FROM LCX_LoftData WHERE LoftLon <> '' AND LoftLat <> ''"), 12);
    EXPECT_GE(count("SELECT count(*) FROM LCX_PigData"), 200);
    EXPECT_GT(count("SELECT count(*) FROM LCX_PigData WHERE E_Ring IS NOT NULL"), 100);
    EXPECT_GE(count("SELECT count(*) FROM LCX_LoftClocks"), 12);
    EXPECT_EQ(count("SELECT count(*) FROM LCX_RaceData"), 2);
    // Each of the 12 lofts needs one distance row per liberation site, so the table holds 12 times
    // the site count.
    EXPECT_EQ(count("SELECT count(*) FROM LCX_LoftLibPointDist"), 12 * count("SELECT count(*) FROM LCX_LiberateSite"));
    EXPECT_GT(count("SELECT count(*) FROM LCX_PigRaceData WHERE FlySpeed > 0"), 100);
    EXPECT_GT(count("SELECT count(*) FROM LCX_SunSet_SunRise"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM LCX_ClubData"), 1);
    // Every result is consistent with its race: distance row, flying time and speed.
    QSqlQuery q = RawSql::exec(dm, "SELECT e.Dist, d.Yards, e.FlySpeed, e.FlyTime FROM LCX_PigRaceData e "
                          "JOIN LCX_PigData p ON p.PRingNo = e.PRingNo "
                          "JOIN LCX_LoftLibPointDist d ON d.LoftNo = p.LoftNo AND d.LiberCode = e.LiberCode "
                          "WHERE e.BackTime IS NOT NULL");
    int rows = 0;
    while (q.next()) {
        ++rows;
        // The stored race distance must equal the loft's distance for that liberation site.
        EXPECT_EQ(q.value(0).toInt(), q.value(1).toInt());
        const QStringList hms = q.value(3).toString().split(':');
        ASSERT_EQ(hms.size(), 3);
        const int seconds = hms[0].toInt() * 3600 + hms[1].toInt() * 60 + hms[2].toInt();
        // Speed is distance per minute: a Dist of 600 with FlyTime "00:10:00" gives 600 s, and 600
        // * 60 / 600 = 60.
        EXPECT_NEAR(q.value(2).toDouble(), q.value(0).toDouble() * 60.0 / seconds, 0.001);
    }
    EXPECT_GT(rows, 100);
}

// A database that cannot be opened: a clear message naming it, a clean exit, and nothing
// created in its place.
TEST(Program, UnopenableDatabaseGivesAClearMessageAndExits)
{
    QTemporaryDir dir;
    const QString club = dir.filePath("club");
    // A full club is built first so that only the database file is missing afterwards.
    ASSERT_EQ(clubmgr({"--club", club, "--init-db"}).code, 0);
    ASSERT_TRUE(QFile::remove(club + "/Volaro_Europe.mdb"));
    ProgramRun r = clubmgr({"--club", club});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.out.contains(club + "/Volaro_Europe.mdb")) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains("does not exist"));
    // The failed start must not create an empty database in place of the missing one.
    EXPECT_FALSE(QFileInfo::exists(club + "/Volaro_Europe.mdb"));

    // A club folder that was never created must also end with code 1 and name the path.
    r = clubmgr({"--club", dir.filePath("nowhere")});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.out.contains("nowhere")) << r.out.toStdString();
}

} // namespace
