/*
 * Runs each schema test once per engine through EngineTest and INSTANTIATE_ON_ENGINES, on the club
 * that dm() opens. The tests check that the tables and column order match clubTables() and that
 * positional inserts land in the right columns. They cover column widths and PostgreSQL's refusal
 * of overlong text, and values with quotes. Further tests check the home-clock and distance-table
 * display helpers, that errors arrive as DbError with the engine's message, and that DbTransaction
 * commits all or nothing. Several tests expect the club's tables to start empty.
 */
#include "club_queries.h"
#include "club_schema.h"
#include "db_transaction.h"
#include "dist_display.h"
#include "engine_param.h"
#include "raw_sql.h"

#include <QSqlRecord>

namespace {

class SchemaTest : public EngineTest {};

TEST_P(SchemaTest, EveryTableAndColumnIsThere)
{
    QSqlDatabase db = RawSql::database(dm());
    EXPECT_EQ(checkClubSchema(db), QString());
    // Twelve tables; the loop below checks each one, not just the count.
    EXPECT_EQ(clubTables().size(), 12);
    for (const TableDef& t : clubTables()) {
        // WHERE 1=0 returns no rows, but the record still carries the column list.
        QSqlQuery q = RawSql::exec(dm(), QString("SELECT * FROM %1 WHERE 1=0").arg(QLatin1String(t.name)));
        const QSqlRecord rec = q.record();
        // ASSERT ends the test on a count mismatch, since the index loop below needs both lists to
        // be the same length.
        ASSERT_EQ(rec.count(), t.columns.size()) << t.name;
        // Column order matters: some inserts list values without column names.
        for (int i = 0; i < rec.count(); ++i)
            EXPECT_EQ(rec.fieldName(i).toLower(), QString(QLatin1String(t.columns[i].name)).toLower()) << t.name;
    }
}

TEST_P(SchemaTest, InsertsWithoutColumnNamesFollowTheDescribedOrder)
{
    // Values are given without column names, so each lands in the column at the described
    // position.
    RawSql::exec(dm(), "INSERT INTO LCX_FeatherColor VALUES (?, ?)", {"BB", "Blue Bar"});
    RawSql::exec(dm(), "INSERT INTO LCX_ClubMap VALUES (?, ?)", {"VDC", "Demo Club"});
    RawSql::exec(dm(), "INSERT INTO LCX_LiberateSite VALUES (?, ?, ?, ?, ?)", {"QUI1", "Quievrain", "QUIEV", "E003'41:00", "N050'24:00"});
    RawSql::exec(dm(), "INSERT INTO LCX_SunSet_SunRise VALUES (?, ?, ?, ?, ?)",
              {"QUI10516", QDate(2026, 5, 16), QTime(21, 48), QTime(5, 24), "Quievrain"});
    EXPECT_EQ(RawSql::scalar(dm(), "SELECT FeathColor FROM LCX_FeatherColor WHERE ColorType = ?", {"BB"}).toString(), "Blue Bar");
    EXPECT_EQ(RawSql::scalar(dm(), "SELECT ClubName FROM LCX_ClubMap WHERE ClubID = ?", {"VDC"}).toString(), "Demo Club");
    EXPECT_EQ(RawSql::scalar(dm(), "SELECT LiberLat FROM LCX_LiberateSite WHERE LiberCode = ?", {"QUI1"}).toString(), "N050'24:00");
    QSqlQuery q = RawSql::exec(dm(), "SELECT RaceDate, SunSet, SunRise, Location FROM LCX_SunSet_SunRise");
    ASSERT_TRUE(q.next());
    // Dates and times are read back through dbDate and dbTime and must equal the values that were
    // bound.
    EXPECT_EQ(dbDate(q.value(0)), QDate(2026, 5, 16));
    EXPECT_EQ(dbTime(q.value(1)), QTime(21, 48));
    EXPECT_EQ(dbTime(q.value(2)), QTime(5, 24));
    EXPECT_EQ(q.value(3).toString(), "Quievrain");
}

// The entry fields produce longer values than the historical widths; they must be kept whole.
// Entry fields take their limits from here; PostgreSQL's own refusal of a longer text is
// told in the program's words, never as the server's "value too long".
TEST_P(SchemaTest, ColumnWidthsAndOverlongTexts)
{
    // LoftName holds at most 30 characters. The next line shows that table and column names match
    // in any case.
    EXPECT_EQ(columnWidth("LCX_LoftData", "LoftName"), 30);
    EXPECT_EQ(columnWidth("lcx_pigdata", "rregnumber"), 7);
    // Both a memo column and an unknown column give 0, so a 0 width alone does not tell the two
    // apart.
    EXPECT_EQ(columnWidth("LCX_PigData", "Comment"), 0);   // memo: no limit
    EXPECT_EQ(columnWidth("LCX_PigData", "NoSuchColumn"), 0);
    if (GetParam() != DbEngine::PostgreSQL)
        return;   // SQLite keeps any length; the entry fields hold to the widths there
    try {
        // Thirty-one characters: one more than the width of LoftName.
        dm().insertRow("LCX_LoftData", {{"LoftNo", "012"}, {"LoftName", QString(31, 'x')}});
        FAIL() << "stored";
    } catch (const DbError& e) {
        // The exact text, including the width taken from the schema, is what the user sees.
        EXPECT_EQ(e.message(), "A text is longer than the database keeps for it (at most 30 characters); nothing was saved.");
    }
}

TEST_P(SchemaTest, LongestEntryValuesAndQuotesAreStoredWhole)
{
    // Twelve characters here and 23 for the ring below; both must be stored without cutting.
    const QString loftNo = "ABCDEFGHIJ12";                 // 12 characters
    const QString ringNo = "FRANCE-14-ABCDE.1234567";      // 23 characters
    const QString name = "Bram O'Neill";
    dm().insertRow("LCX_LoftData", {{"LoftNo", loftNo}, {"LoftName", name}, {"Notes", "it's 'quoted'"}});
    dm().insertRow("LCX_PigData", {{"LoftNo", loftNo}, {"PRingNo", ringNo}, {"RCountry", "FRANCE"}, {"RRegLetter", "ABCDE"}});
    dm().insertRow("LCX_PigRaceData", {{"PRingNo", ringNo}, {"LiberCode", "QUI1"}});
    EXPECT_EQ(RawSql::scalar(dm(), "SELECT LoftName FROM LCX_LoftData WHERE LoftNo = ?", {loftNo}).toString(), name);
    // The name with an apostrophe is used as a bound key, so the quote must survive the round
    // trip.
    EXPECT_EQ(RawSql::scalar(dm(), "SELECT Notes FROM LCX_LoftData WHERE LoftName = ?", {name}).toString(), "it's 'quoted'");
    EXPECT_EQ(RawSql::scalar(dm(), "SELECT RCountry FROM LCX_PigData WHERE PRingNo = ?", {ringNo}).toString(), "FRANCE");
    EXPECT_EQ(RawSql::scalar(dm(), "SELECT count(*) FROM LCX_PigRaceData WHERE PRingNo = ?", {ringNo}).toInt(), 1);
}

TEST_P(SchemaTest, HomeClockListKeepsClocksWithoutALoft)
{
    dm().insertRow("LCX_LoftData", {{"LoftNo", "1001"}, {"LoftName", "Jan"}});
    dm().insertRow("LCX_LoftClocks", {{"LoftNo", "1001"}, {"ClockID", "C1"}, {"LastSynchDate", QDateTime(QDate(2026, 3, 5), QTime(7, 8))}});
    // Loft 9999 is not in LCX_LoftData, and LastSynchDate is left NULL.
    dm().insertRow("LCX_LoftClocks", {{"LoftNo", "9999"}, {"ClockID", "C2"}});
    const QList<HomeClockRow> rows = selectHomeClocks(dm());
    // The clock without a loft is still listed: two rows, not one.
    ASSERT_EQ(rows.size(), 2);
    for (const HomeClockRow& r : rows) {
        if (r.clockId == "C1") {
            EXPECT_EQ(r.loftName, "Jan");
            EXPECT_EQ(r.lastSynchDate, QDateTime(QDate(2026, 3, 5), QTime(7, 8)));
        } else {
            EXPECT_EQ(r.loftName, "");
            // The missing sync date shows as an invalid QDateTime, and the missing loft as an
            // empty name.
            EXPECT_FALSE(r.lastSynchDate.isValid());
        }
    }
}

TEST_P(SchemaTest, DistanceTableDisplayRules)
{
    dm().insertRow("LCX_LoftData", {{"LoftNo", "1001"}, {"LoftName", "Jan de Vries"}});
    dm().insertRow("LCX_LoftLibPointDist", {{"LiberCode", "A"}, {"LoftNo", "1001"}, {"LoftName", "stale"}});
    // The name comes from LCX_LoftData, so the "stale" text stored in the distance row is ignored.
    EXPECT_EQ(distanceLoftNameText(dm(), "1001"), "Jan de Vries");   // the register, not the stored text
    EXPECT_EQ(distanceLoftNameText(dm(), "2002"), "");               // loft gone
    EXPECT_EQ(distanceLoftNameText(dm(), QVariant()), "");           // no loft number
    EXPECT_EQ(distanceLoftNameText(dm(), ""), "");

    // Numbers get comma thousands separators, with the sign kept (-1500 gives "-1,500"); a null
    // value and empty text both show as "".
    const struct {
        QVariant value;
        const char* shown;
    } cases[] = {{QVariant(), ""}, {0, "0"}, {999, "999"}, {1000, "1,000"}, {12345, "12,345"},
                 {1234567, "1,234,567"}, {-1500, "-1,500"}, {QString(""), ""}};
    for (const auto& c : cases)
        EXPECT_EQ(distanceDisplayText(c.value), QString(c.shown)) << c.value.toString().toStdString();
}

TEST_P(SchemaTest, FailedStatementsRaiseTheEngineMessage)
{
    try {
        // Engines differ in the case of the column name in their messages, hence the
        // case-insensitive check.
        RawSql::exec(dm(), "SELECT NoSuchColumn FROM LCX_LoftData");
        FAIL() << "no error";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.message().contains("nosuchcolumn", Qt::CaseInsensitive)) << e.what();
    }
    // A column name carrying extra SQL is refused with DbError, and the table is left intact.
    EXPECT_THROW(dm().insertRow("LCX_LoftData", {{"LoftNo; DROP TABLE x", "1"}}), DbError);
    // The connection is still usable afterwards.
    EXPECT_EQ(RawSql::scalar(dm(), "SELECT count(*) FROM LCX_LoftData").toInt(), 0);
}

TEST_P(SchemaTest, TransactionsCommitOrLeaveNothing)
{
    {
        // Committed: ClubID A must remain at the end.
        DbTransaction tx(dm());
        dm().insertRow("LCX_ClubMap", {{"ClubID", "A"}});
        tx.commit();
    }
    try {
        // The failing insert throws before commit, so the transaction's destruction takes B away
        // with it.
        DbTransaction tx(dm());
        dm().insertRow("LCX_ClubMap", {{"ClubID", "B"}});
        RawSql::exec(dm(), "INSERT INTO NoSuchTable VALUES (1)");
        tx.commit();
    } catch (const DbError&) {
    }
    {
        // An inner part that did not finish spoils the whole.
        DbTransaction outer(dm());
        dm().insertRow("LCX_ClubMap", {{"ClubID", "C"}});
        { DbTransaction inner(dm()); }
        EXPECT_THROW(outer.commit(), DbError);
    }
    QStringList ids;
    for (const ClubMapRow& r : selectClubMap(dm()))
        ids << r.clubId;
    // Only the first transaction's row is left.
    EXPECT_EQ(ids, QStringList{"A"});
}

INSTANTIATE_ON_ENGINES(SchemaTest);

} // namespace
