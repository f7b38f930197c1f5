#include "db_backup.h"
#include "raw_sql.h"
#include "table_copy.h"
#include "temp_club.h"

#include <QDir>
#include <QSqlQuery>

#include <gtest/gtest.h>

namespace {

// A club with every column type on both sides of the conversion: yes/no, date-times,
// time-only values, whole and decimal numbers, text with quotes and line breaks, nulls.
void fillEveryType(TdmLCXS& dm)
{
    dm.insertRow("LCX_LoftData", {{"LoftNo", "1001"}, {"LoftName", "O'Neill \"Bram\""}, {"Notes", "two\nlines"},
                                  {"UpdateTime", QDateTime(QDate(2026, 4, 1), QTime(8, 15, 30, 125))}});
    dm.insertRow("LCX_LoftData", {{"LoftNo", "1002"}, {"LoftName", ""}});
    for (int i = 0; i < 20; ++i) {
        dm.insertRow("LCX_PigData", {{"LoftNo", "1001"}, {"PRingNo", QString("NL-2026-%1").arg(i, 7, 10, QChar('0'))},
                                     {"ActiveStat", i % 3 != 0}, {"SynchFlag", i % 2 == 0}, {"RandomCode", i},
                                     {"CreateDate", QDate(2026, 1, 1 + i)}});
    }
    dm.insertRow("LCX_RaceData", {{"LiberCode", "QUI1"}, {"LiberDate", QDate(2026, 5, 9)}, {"LiberTime", QTime(7, 30)},
                                  {"SynchFlag", true}, {"RaceCode", "R1"}});
    dm.insertRow("LCX_PigRaceData", {{"LiberCode", "QUI1"}, {"LiberDate", QDate(2026, 5, 9)}, {"PRingNo", "NL-2026-0000001"},
                                     {"FlySpeed", 1234.5678}, {"Dist", 123456}, {"TimeVari", -3},
                                     {"MarkedTime", QDateTime(QDate(2026, 5, 9), QTime(11, 2, 3, 40))}});
}

QList<TableDigest> digest(TdmLCXS& dm)
{
    return digestClubTables(RawSql::database(dm));
}

class CrossEngineRestore : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!TempClub::postgresAvailable())
            GTEST_SKIP() << "CLUB_TEST_PG is not set (scripts/pg-server.sh start)";
        ASSERT_TRUE(sqlite_.ok()) << sqlite_.error().toStdString();
        pg_ = std::make_unique<TempClub>(DbEngine::PostgreSQL);
        ASSERT_TRUE(pg_->ok()) << pg_->error().toStdString();
    }
    QString file(const QString& name) { return QDir(sqlite_.root()).filePath(name); }

    TempClub sqlite_;
    std::unique_ptr<TempClub> pg_;
};

// A backup made on SQLite restores into a PostgreSQL club, and one made there restores
// into a SQLite club, table by table identical (yes/no columns came back as 1/0 from
// SQLite, which PostgreSQL refused for BOOLEAN columns).
TEST_F(CrossEngineRestore, BackupsMoveBetweenEnginesIdentically)
{
    fillEveryType(sqlite_.dm());
    const QList<TableDigest> original = digest(sqlite_.dm());
    QString error;
    ASSERT_TRUE(backupDatabase(sqlite_.dm(), file("sqlite.Bak"), &error)) << error.toStdString();
    pg_->dm().insertRow("LCX_ClubMap", {{"ClubID", "GONE"}});
    ASSERT_TRUE(restoreDatabase(pg_->dm(), file("sqlite.Bak"), &error)) << error.toStdString();
    EXPECT_EQ(digest(pg_->dm()), original);
    EXPECT_EQ(RawSql::scalar(pg_->dm(), "SELECT count(*) FROM LCX_PigData WHERE ActiveStat").toInt(), 13);

    // And back: a PostgreSQL backup into a fresh SQLite club.
    ASSERT_TRUE(backupDatabase(pg_->dm(), file("pg.Bak"), &error)) << error.toStdString();
    TempClub other;
    ASSERT_TRUE(other.ok());
    ASSERT_TRUE(restoreDatabase(other.dm(), file("pg.Bak"), &error)) << error.toStdString();
    other.reopen();
    EXPECT_EQ(digest(other.dm()), original);
    EXPECT_EQ(RawSql::scalar(other.dm(), "SELECT LoftName FROM LCX_LoftData WHERE LoftNo = ?", {"1001"}).toString(), "O'Neill \"Bram\"");
}

// One value the server refuses, late in the file: nothing of the backup is kept and the
// club is as it was; the reason names the table.
TEST_F(CrossEngineRestore, RestoreIsAllOrNothing)
{
    fillEveryType(sqlite_.dm());
    QString error;
    ASSERT_TRUE(backupDatabase(sqlite_.dm(), file("bad.Bak"), &error));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "spoil");
        db.setDatabaseName(file("bad.Bak"));
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        // Wider than the column: SQLite keeps it, PostgreSQL refuses it.
        ASSERT_TRUE(q.exec("UPDATE LCX_PigRaceData SET FlyTime = '12345678901234567890'"));
        db.close();
    }
    QSqlDatabase::removeDatabase("spoil");
    ASSERT_EQ(checkBackupFile(file("bad.Bak")), QString());

    pg_->dm().insertRow("LCX_ClubMap", {{"ClubID", "KEPT"}});
    const QList<TableDigest> before = digest(pg_->dm());
    EXPECT_FALSE(restoreDatabase(pg_->dm(), file("bad.Bak"), &error));
    EXPECT_TRUE(error.contains("LCX_PigRaceData")) << error.toStdString();
    EXPECT_EQ(digest(pg_->dm()), before);

    // A yes/no column holding something else is refused with the value named.
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "spoil2");
        db.setDatabaseName(file("bad.Bak"));
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec("UPDATE LCX_PigRaceData SET FlyTime = NULL"));
        ASSERT_TRUE(q.exec("UPDATE LCX_PigData SET ActiveStat = 'maybe' WHERE RandomCode = 19"));
        db.close();
    }
    QSqlDatabase::removeDatabase("spoil2");
    EXPECT_FALSE(restoreDatabase(pg_->dm(), file("bad.Bak"), &error));
    EXPECT_TRUE(error.contains("ActiveStat") && error.contains("maybe")) << error.toStdString();
    EXPECT_EQ(digest(pg_->dm()), before);
}

} // namespace
