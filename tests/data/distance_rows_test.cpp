// One loft-distance row per site and loft: the unique key, the writers that add or update,
// and the repair of an older club file that holds a pair twice.
#include "club_schema.h"
#include "distance_table.h"
#include "engine_param.h"
#include "race_queries.h"
#include "raw_sql.h"

#include <QSqlRecord>

namespace {

class DistanceRows : public EngineTest {
protected:
    int count(const QString& sql) { return RawSql::scalar(dm(), sql).toInt(); }
    void loft(const QString& no) { dm().insertRow("LCX_LoftData", {{"LoftNo", no}, {"LoftName", no}}); }
    void row(const QString& code, const QString& loftNo, const QVariant& miles, const QVariant& yards)
    {
        dm().insertRow("LCX_LoftLibPointDist", {{"LiberCode", code}, {"LoftNo", loftNo}, {"Miles", miles}, {"Yards", yards}});
    }
    // What a club file written before the unique key and the OtherVari column looks like.
    void makeOlderFile()
    {
        RawSql::exec(dm(), "DROP INDEX " + uniqueIndexName(*findTable("LCX_LoftLibPointDist"), 1));
        RawSql::exec(dm(), "ALTER TABLE LCX_PigRaceData DROP COLUMN OtherVari");
    }
};

TEST_P(DistanceRows, ASecondRowForASiteAndLoftIsRefused)
{
    row("AB12", "L1", 0, 0);
    EXPECT_THROW(row("AB12", "L1", 320, 320000), DbError);
    row("AB12", "L2", 0, 0);
    row("CD34", "L1", 0, 0);
    EXPECT_EQ(count("SELECT count(*) FROM LCX_LoftLibPointDist"), 3);
}

TEST_P(DistanceRows, WritersAddMissingRowsAndKeepOrUpdateExistingOnes)
{
    loft("L1");
    loft("L2");
    row("AB12", "L1", 320, 320000);
    insertDistanceRowsForAllLofts(dm(), "AB12");   // a new race of a known site
    EXPECT_EQ(count("SELECT count(*) FROM LCX_LoftLibPointDist"), 2);
    EXPECT_EQ(distanceYards(dm(), "AB12", "L1"), 320000);
    insertLoftDistanceRow(dm(), "AB12", "L2");   // a loft saved again
    EXPECT_EQ(count("SELECT count(*) FROM LCX_LoftLibPointDist"), 2);
    writeDistanceRows(dm(), "AB12", {{"L1", 330, 330000}});   // LoftDistUpdate
    writeDistanceRows(dm(), "CD34", {{"L1", 1, 1000}});
    EXPECT_EQ(count("SELECT count(*) FROM LCX_LoftLibPointDist"), 3);
    EXPECT_EQ(distanceYards(dm(), "AB12", "L1"), 330000);
    EXPECT_EQ(distanceYards(dm(), "CD34", "L1"), 1000);
}

// LoftDistUpdate writes its rows in batches: more lofts than one statement takes, a loft
// listed twice (an older file may hold two rows of one loft) keeping its last distance.
TEST_P(DistanceRows, ManyRowsAreWrittenInBatches)
{
    row("AB12", "L0007", 5, 5000);
    QList<LoftDistance> rows;
    for (int i = 0; i < 600; ++i)
        rows.append({QString("L%1").arg(i, 4, 10, QChar('0')), i, i * 1000});
    rows.append({"L0300", 9, 9999});
    writeDistanceRows(dm(), "AB12", rows);
    EXPECT_EQ(count("SELECT count(*) FROM LCX_LoftLibPointDist"), 600);
    EXPECT_EQ(distanceYards(dm(), "AB12", "L0007"), 7000);
    EXPECT_EQ(distanceYards(dm(), "AB12", "L0599"), 599000);
    EXPECT_EQ(distanceYards(dm(), "AB12", "L0300"), 9999);
}

TEST_P(DistanceRows, AnOlderFileIsRepairedWhenOpenedKeepingTheRowWithADistance)
{
    makeOlderFile();
    row("AB12", "L1", 0, 0);
    row("AB12", "L1", 320, 320000);
    row("AB12", "L1", QVariant(), QVariant());
    row("AB12", "L2", 0, 0);
    row("AB12", "L2", 0, 0);
    row("CD34", "L1", 5, 5000);
    club().reopen();
    ASSERT_TRUE(dm().isOpen()) << dm().openError().toStdString();
    ASSERT_EQ(dm().openNotes().size(), 1);
    EXPECT_TRUE(dm().openNotes()[0].contains("2 site and loft pair(s)")) << dm().openNotes()[0].toStdString();
    EXPECT_TRUE(dm().openNotes()[0].contains("AB12/L1, AB12/L2")) << dm().openNotes()[0].toStdString();
    EXPECT_EQ(count("SELECT count(*) FROM LCX_LoftLibPointDist"), 3);
    EXPECT_EQ(distanceYards(dm(), "AB12", "L1"), 320000);
    EXPECT_EQ(distanceYards(dm(), "AB12", "L2"), 0);
    EXPECT_EQ(distanceYards(dm(), "CD34", "L1"), 5000);
    EXPECT_THROW(row("AB12", "L1", 1, 1), DbError);
    // The column added later is there, empty.
    EXPECT_GE(RawSql::exec(dm(), "SELECT OtherVari FROM LCX_PigRaceData WHERE 1=0").record().indexOf("OtherVari"), 0);

    club().reopen();   // a current file: nothing to say
    EXPECT_TRUE(dm().isOpen());
    EXPECT_TRUE(dm().openNotes().isEmpty());
}

// Whatever the distance table holds, an entry is listed once.
TEST_P(DistanceRows, ResultQueryListsEveryEntryOnce)
{
    makeOlderFile();
    RawSql::exec(dm(), "ALTER TABLE LCX_PigRaceData ADD COLUMN OtherVari INTEGER");
    loft("L1");
    dm().insertRow("LCX_PigData", {{"LoftNo", "L1"}, {"PRingNo", "R1"}});
    dm().insertRow("LCX_PigRaceData", {{"LiberCode", "AB12"}, {"LiberDate", QDate(2014, 8, 19)}, {"PRingNo", "R1"},
                                       {"BackTime", "2014/08/19 10:00:00"}});
    row("AB12", "L1", 0, 0);
    row("AB12", "L1", 320, 320000);
    const QList<raceq::ResultEntry> rows = raceq::selectArrivedEntries(dm(), "AB12", QDate(2014, 8, 19));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_TRUE(rows[0].hasDistanceRow);
    EXPECT_EQ(rows[0].yards.toInt(), 320000);
}

INSTANTIATE_ON_ENGINES(DistanceRows);

} // namespace
