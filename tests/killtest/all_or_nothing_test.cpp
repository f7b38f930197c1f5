// Every user action that writes more than one statement is all or nothing: a statement
// refused midway (a trigger raising an error) leaves every table of the club as it was,
// on SQLite and on PostgreSQL. Each case refuses a statement that runs after another one
// that writes (the "earlier" table), and checks that the action, once allowed, does change
// that table, so the refusal really came midway.
#include "db_transaction.h"
#include "distance_update.h"
#include "loft_register.h"
#include "other_clock_entry.h"
#include "race_editing.h"
#include "race_result.h"
#include "raw_sql.h"
#include "setup_logic.h"
#include "sun_table.h"
#include "table_states.h"
#include "temp_club.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// The one race day that fillClub writes and every action names, so each call finds the race, its
// entries and its sun table.
const QDate kDay(2014, 8, 19);

// One case: refusedTable, event and when become the trigger built by refuse(); earlierTable is the
// table that the allowed run must change; run reports whether the action failed.
struct Action {
    const char* name;
    const char* refusedTable;
    const char* event;      // INSERT, UPDATE or DELETE
    const char* when;       // a condition on NEW/OLD, or empty: every row
    const char* earlierTable;
    // Runs the action; true when it reported a failure (a DbError, or its own outcome).
    std::function<bool(TempClub&)> run;
};

// Only DbError counts as a reported refusal; any other exception leaves the lambda and fails the
// test instead of passing it.
bool throwsDbError(const std::function<void()>& f)
{
    try {
        f();
    } catch (const DbError&) {
        return true;
    }
    return false;
}

// A small club with one race that has entries, arrivals, a sun table and a clock-time row.
void fillClub(TdmLCXS& dm)
{
    // The whole club is committed before any case takes its first snapshot, so a case sees only
    // its own action's writes.
    DbTransaction tx(dm);
    dm.insertRow("LCX_ClubData", {{"ClubID", "C01"}, {"ClubName", "Our Club"}, {"AssociationCode", "NPO"},
                                  {"Mode", 0}});
    dm.insertRow("LCX_ClubMap", {{"ClubID", "C01"}, {"ClubName", "Our Club"}});
    const QStringList lofts{"L1", "L2"};
    for (int i = 0; i < lofts.size(); ++i) {
        dm.insertRow("LCX_LoftData", {{"LoftNo", lofts[i]}, {"LoftName", "Loft " + lofts[i]},
                                      {"LoftLon", QString("E00%1'10:00").arg(4 + i)}, {"LoftLat", "N051'00:00"}});
        dm.insertRow("LCX_LoftLibPointDist", {{"LiberCode", "AB12"}, {"LoftNo", lofts[i]}, {"Miles", 0}, {"Yards", 0}});
    }
    const QStringList rings{"R1", "R2", "R3"};
    for (int i = 0; i < rings.size(); ++i) {
        // i < 2 puts R1 and R2 in loft L1 and R3 in L2; BackTime gives 10:00, 11:00 and 12:00 for
        // i = 0, 1, 2.
        dm.insertRow("LCX_PigData", {{"LoftNo", i < 2 ? "L1" : "L2"}, {"PRingNo", rings[i]}, {"RCountry", "BE"},
                                     {"RYear", "2014"}, {"RRegLetter", "A"}, {"RRegNumber", QString::number(i + 1)}});
        dm.insertRow("LCX_PigRaceData", {{"ClubID", "C01"}, {"LiberCode", "AB12"}, {"LiberDate", kDay},
                                         {"PRingNo", rings[i]}, {"TimeVari", 0},
                                         {"BackTime", QString("2014/08/19 1%1:00:00").arg(i)}});
    }
    dm.insertRow("LCX_LiberateSite", {{"LiberCode", "AB12"}, {"LiberSite", "Orleans"}, {"LiberSiteAbbr", "ORL"},
                                      {"LiberLon", "E001'50:00"}, {"LiberLat", "N047'50:00"}});
    dm.insertRow("LCX_RaceData", {{"ClubID", "C01"}, {"LiberCode", "AB12"}, {"LiberSite", "Orleans"},
                                  {"LiberSiteAbbr", "ORL"}, {"LiberDate", kDay}, {"LiberTime", QTime(6, 30)},
                                  {"LiberLon", "E001'50:00"}, {"LiberLat", "N047'50:00"}, {"RaceCode", "AB120819"}});
    dm.insertRow("LCX_SunSet_SunRise", {{"RaceCode", "AB120819"}, {"RaceDate", kDay}, {"SunSet", QTime(21, 0)},
                                        {"SunRise", QTime(6, 0)}, {"Location", "Orleans"}});
    // The only clock-time row, for loft L2.
    dm.insertRow("LCX_RaceClockTime", {{"LiberCode", "AB12"}, {"LiberDate", kDay}, {"LoftNo", "L2"}});
    tx.commit();
}

// Makes the engine refuse one kind of statement on a table, as a full disk or a broken
// connection would, while the statements before it succeed.
void refuse(TdmLCXS& dm, const Action& a)
{
    // An empty condition adds no WHEN clause, so the trigger fires on every row of the event.
    const QString when = QString::fromLatin1(a.when);
    // RAISE(ABORT) fails the current statement with an error, which the data module is expected to
    // report as a DbError.
    if (dm.engine() == DbEngine::SQLite) {
        RawSql::exec(dm, QString("CREATE TRIGGER refuse_change BEFORE %1 ON %2 %3 BEGIN SELECT RAISE(ABORT, 'refused'); END")
                    .arg(a.event, a.refusedTable, when.isEmpty() ? QString() : "WHEN " + when));
    } else {
        // PostgreSQL triggers need a function; CREATE OR REPLACE lets every case reuse the same
        // one, and the doubled quotes escape the message inside the single-quoted body.
        RawSql::exec(dm, "CREATE OR REPLACE FUNCTION refuse_change() RETURNS trigger LANGUAGE plpgsql "
                "AS 'BEGIN RAISE EXCEPTION ''refused''; END'");
        // FOR EACH ROW is needed so the WHEN condition may refer to NEW or OLD, and PostgreSQL
        // wants that condition in parentheses.
        RawSql::exec(dm, QString("CREATE TRIGGER refuse_change BEFORE %1 ON %2 FOR EACH ROW %3 EXECUTE FUNCTION refuse_change()")
                    .arg(a.event, a.refusedTable, when.isEmpty() ? QString() : "WHEN (" + when + ")"));
    }
}

// PostgreSQL trigger names belong to a table, so its DROP needs ON; SQLite names belong to the
// schema.
void allow(TdmLCXS& dm, const Action& a)
{
    RawSql::exec(dm, dm.engine() == DbEngine::SQLite ? QString("DROP TRIGGER refuse_change")
                                            : QString("DROP TRIGGER refuse_change ON %1").arg(a.refusedTable));
}

SetupForm setupForm()
{
    SetupForm f;
    f.association = "NPO";
    f.clubName = "New Club";
    f.clubAbbreviation = "C02";
    f.clubListText = "Custom";
    f.distanceOnEllipsoid = true;
    return f;
}

// A function-local static, built on first call, so INSTANTIATE_TEST_SUITE_P can take
// actions().size() during static initialization; each Range index selects one entry.
const std::vector<Action>& actions()
{
    static const std::vector<Action> list{
        {"DeletePointSunTableRefused", "LCX_SunSet_SunRise", "DELETE", "", "LCX_RaceData",
         [](TempClub& c) { return throwsDbError([&] { club::DeleteRace(c.dm(), "C01", "AB12", kDay); }); }},
        {"DeletePointEntriesRefused", "LCX_PigRaceData", "DELETE", "", "LCX_SunSet_SunRise",
         [](TempClub& c) { return throwsDbError([&] { club::DeleteRace(c.dm(), "C01", "AB12", kDay); }); }},
        {"SiteDelete", "LCX_LoftLibPointDist", "DELETE", "", "LCX_LiberateSite",
         [](TempClub& c) { return throwsDbError([&] { club::DeleteSite(c.dm(), "AB12"); }); }},
        {"LoftDeleteWithPigeons", "LCX_LoftLibPointDist", "DELETE", "", "LCX_PigData",
         [](TempClub& c) { return throwsDbError([&] { members::deleteLoft(c.dm(), "L1", true); }); }},
        {"LoftAddNew", "LCX_LoftLibPointDist", "INSERT", "", "LCX_LoftData",
         [](TempClub& c) {
             // A new loft with no coordinates; the refused insert is its distance row, written
             // after the loft row itself.
             LoftRow l;
             l.loftNo = "L9";
             l.loftName = "Loft L9";
             return throwsDbError([&] { members::saveLoft(c.dm(), l, QDateTime::currentDateTime()); });
         }},
        {"RaceSaveWithNewSite", "LCX_RaceData", "INSERT", "", "LCX_LiberateSite",
         [](TempClub& c) {
             const club::RaceForm form{"Our Club", "CD34", "TOU", "Tours", kDay, QTime(7, 0),
                                       "E000'40:00", "N047'20:00"};
             return throwsDbError([&] { club::SaveRace(c.dm(), form, QDateTime::currentDateTime()); });
         }},
        {"SetupSave", "LCX_ClubOption", "INSERT", "", "LCX_ClubMap",
         [](TempClub& c) { return saveSetup(c.dm(), setupForm(), c.prompter()) == SetupSaveResult::Failed; }},
        {"SunTableSave", "LCX_SunSet_SunRise", "INSERT", "NEW.Location = 'Second'", "LCX_SunSet_SunRise",
         [](TempClub& c) {
             const QVector<club::SunCells> cells{{"14-08-19", "First", "21:05:00", "06:05:00"},
                                                 {"14-08-20", "Second", "21:04:00", "06:06:00"}};
             return throwsDbError([&] { club::SaveSunCells(c.dm(), "AB120819", cells); });
         }},
        {"LoftDistUpdate", "LCX_LoftLibPointDist", "INSERT", "NEW.LoftNo = 'L2'", "LCX_LoftLibPointDist",
         [](TempClub& c) { return throwsDbError([&] { club::UpdateLoftDistances(c.dm(), "C01", "AB12", kDay); }); }},
        {"Recalculation", "LCX_PigRaceData", "UPDATE", "NEW.PRingNo = 'R3'", "LCX_PigRaceData",
         [](TempClub& c) {
             return throwsDbError([&] { club::RecalculateRace(c.dm(), "AB12", kDay, QDateTime(kDay, QTime(6, 30))); });
         }},
        {"OtherClockSave", "LCX_PigRaceData", "UPDATE", "", "LCX_RaceClockTime",
         [](TempClub& c) {
             // Arrival at 11:00 for pigeon R1 of loft L1; the member check is 5 seconds after the
             // master check.
             club::OtherClockInput in;
             in.clubId = "C01";
             in.liberCode = "AB12";
             in.liberDate = kDay;
             in.loftNo = "L1";
             in.pRingNo = "R1";
             in.markedSet = QDateTime(kDay.addDays(-1), QTime(20, 0));
             in.masterCheck = QDateTime(kDay, QTime(20, 0));
             in.memberCheck = QDateTime(kDay, QTime(20, 0, 5));
             in.arrivalDate = kDay;
             in.arrivalTime = QTime(11, 0);
             return throwsDbError([&] { club::SaveOtherClockArrival(c.dm(), in); });
         }},
    };
    return list;
}

// Parameters are the engine and an index into actions().
class AllOrNothing : public ::testing::TestWithParam<std::tuple<DbEngine, size_t>> {
protected:
    void SetUp() override
    {
        // PostgreSQL cases are skipped when no server is configured; SQLite cases always run.
        if (std::get<0>(GetParam()) == DbEngine::PostgreSQL && !TempClub::postgresAvailable())
            GTEST_SKIP() << "CLUB_TEST_PG is not set (scripts/pg-server.sh start)";
        club = std::make_unique<TempClub>(std::get<0>(GetParam()));
        ASSERT_TRUE(club->ok()) << club->error().toStdString();
        fillClub(club->dm());
    }
    std::unique_ptr<TempClub> club;
};

TEST_P(AllOrNothing, RefusedStatementMidwayLeavesEveryTable)
{
    const Action& a = actions()[std::get<1>(GetParam())];
    TdmLCXS& dm = club->dm();
    // The snapshot is taken before the trigger exists, and allow() drops the trigger again before
    // the comparison and before the second run.
    const auto before = tableStates(RawSql::database(dm), RowOrder::Any);

    refuse(dm, a);
    // With the trigger in place, the action must report the failure, whether as a DbError or
    // through its own result.
    EXPECT_TRUE(a.run(*club)) << "the refused statement was not reported";
    allow(dm, a);
    // An empty list means no table differs from the snapshot, though a write came before the
    // refusal.
    EXPECT_EQ(changedTables(before, tableStates(RawSql::database(dm), RowOrder::Any)), QStringList());

    // Allowed, the action writes the earlier table: the refusal came after a write.
    club->prompter().clear();
    // The second run must succeed; otherwise the check below would not show that the refused
    // statement came after a write.
    EXPECT_FALSE(a.run(*club));
    // The table name is lowercased before the lookup in the list of changed tables.
    EXPECT_TRUE(changedTables(before, tableStates(RawSql::database(dm), RowOrder::Any))
                    .contains(QString::fromLatin1(a.earlierTable).toLower()));
}

// 2 engines times 11 actions give 22 cases, named like the engine name, "_", then the action name;
// each name must be unique.
INSTANTIATE_TEST_SUITE_P(Actions, AllOrNothing,
                         ::testing::Combine(::testing::Values(DbEngine::SQLite, DbEngine::PostgreSQL),
                                            ::testing::Range<size_t>(0, actions().size())),
                         [](const ::testing::TestParamInfo<std::tuple<DbEngine, size_t>>& i) {
                             return std::string(TempClub::engineName(std::get<0>(i.param))) + "_" +
                                    actions()[std::get<1>(i.param)].name;
                         });

// A statement whose failure an action goes on without is undone alone: the load of a race
// into a clock records its rows although the clock identity on the entries was refused.
class Tolerated : public ::testing::TestWithParam<DbEngine> {};

TEST_P(Tolerated, FailedPartIsUndoneAndTheRestCommits)
{
    if (GetParam() == DbEngine::PostgreSQL && !TempClub::postgresAvailable())
        GTEST_SKIP() << "CLUB_TEST_PG is not set (scripts/pg-server.sh start)";
    TempClub club(GetParam());
    ASSERT_TRUE(club.ok()) << club.error().toStdString();
    TdmLCXS& dm = club.dm();
    fillClub(dm);
    // Used only for its trigger fields; run is empty and never called. Any update that reaches
    // R2's entry is refused.
    const Action refuseEntries{"", "LCX_PigRaceData", "UPDATE", "NEW.PRingNo = 'R2'", "", {}};
    refuse(dm, refuseEntries);
    {
        DbTransaction tx(dm);
        RawSql::exec(dm, "UPDATE LCX_LoftClocks SET SynchStat = 1");
        dm.insertRow("LCX_LoftClocks", {{"LoftNo", "L1"}, {"ClockID", "A1"}});
        // The update touches every entry, R2 included, so it fails; runTolerated returns false and
        // the outer transaction carries on.
        EXPECT_FALSE(runTolerated(dm, [&] {
            DbTransaction inner(dm);   // an inner transaction that fails must not fail the outer one
            RawSql::exec(dm, "UPDATE LCX_PigRaceData SET ClockID = 'A1'");
            inner.commit();
        }));
        // Limited to R1, the trigger's condition never holds, so this tolerated step succeeds.
        EXPECT_TRUE(runTolerated(dm, [&] { RawSql::exec(dm, "UPDATE LCX_PigRaceData SET ClockID = 'A1' WHERE PRingNo = 'R1'"); }));
        // Still inside the outer transaction, after the failed step.
        dm.insertRow("LCX_LoftClocks", {{"LoftNo", "L2"}, {"ClockID", "A2"}});
        tx.commit();
    }
    // fillClub adds no clock rows, so the two inserts give exactly 2.
    EXPECT_EQ(RawSql::scalar(dm, "SELECT COUNT(*) FROM LCX_LoftClocks").toInt(), 2);
    // Only R1 holds A1: the failed whole-table update set nothing on R1 or R3.
    EXPECT_EQ(RawSql::scalar(dm, "SELECT COUNT(*) FROM LCX_PigRaceData WHERE ClockID = 'A1'").toInt(), 1);
}

// The case name is just the engine name.
INSTANTIATE_TEST_SUITE_P(Engines, Tolerated, ::testing::Values(DbEngine::SQLite, DbEngine::PostgreSQL),
                         [](const ::testing::TestParamInfo<DbEngine>& i) {
                             return std::string(TempClub::engineName(i.param));
                         });

}  // namespace
