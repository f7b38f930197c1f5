// The Races page's work on a real SQLite club file: saving and deleting races, distances,
// results with positions, recalculation, other clocks and the sun table.
#include "clock_time_table.h"
#include "distance_table.h"
#include "distance_update.h"
#include "other_clock_entry.h"
#include "race_editing.h"
#include "race_fixture.h"
#include "race_entry_table.h"
#include "race_queries.h"
#include "race_result.h"
#include "race_table.h"
#include "raw_sql.h"
#include "sun_table.h"
#include "sunset_sunrise_table.h"

using namespace raceq;
using namespace entryq;

using namespace club;

namespace {

const QDate kAug19(2014, 8, 19);
// This is passed to SaveRace as the current time, so saves do not depend on the machine's clock.
const QDateTime kNow(QDate(2014, 8, 1), QTime(12, 0));

// Fills a RaceForm with the club name, code, site abbreviation, site, date, a liberation time of
// 06:30 and the two coordinate texts.
RaceForm form(const QString& code, const QDate& d, const QString& lon = "E002'30:00",
              const QString& lat = "N049'00:00") {
    return {"Our Club", code, "ORL", "Orleans", d, QTime(6, 30), lon, lat};
}

using RaceSave = RaceClub;
// Runs every RaceSave test once on SQLite and once on PostgreSQL.
RACE_ENGINES(RaceSave);

// A first save looks up the club id by club name, stores the race code as the code plus MMdd, and
// adds the site with one zero distance row per loft, two here. Saving the same code and date again
// updates that race, including its club. The same code on another date adds only a race, because
// site and distance rows are keyed by code alone.
TEST_P(RaceSave, NewSiteUpdateAndAnotherDate) {
    club("C01", "Our Club");
    club("C02", "Other Club");
    loft("L1", "Ann");
    loft("L2", "Bob");

    EXPECT_EQ(SaveRace(*dm, form("01AF", QDate(2026, 5, 3)), kNow), SaveOutcome::NewRaceAndSite);
    auto race = findRace(*dm, "01AF", QDate(2026, 5, 3));
    ASSERT_TRUE(race);
    EXPECT_EQ(race->raceCode, "01AF0503");
    EXPECT_EQ(race->clubId, "C01");
    EXPECT_EQ(race->liberTime, QTime(6, 30));
    EXPECT_EQ(count("SELECT count(*) FROM LCX_LiberateSite WHERE LiberCode='01AF'"), 1);
    EXPECT_EQ(count("SELECT count(*) FROM LCX_LoftLibPointDist WHERE LiberCode='01AF' AND Miles=0 AND Yards=0"), 2);

    // Same code, same date: the one race is updated.
    RaceForm changed = form("01AF", QDate(2026, 5, 3), "E003'00:00", "N048'00:00");
    changed.clubName = "Other Club";
    changed.liberTime = QTime(7, 15);
    changed.liberSite = "Tours";
    EXPECT_EQ(SaveRace(*dm, changed, kNow), SaveOutcome::Updated);
    EXPECT_EQ(count("SELECT count(*) FROM LCX_RaceData"), 1);
    race = findRace(*dm, "01AF", QDate(2026, 5, 3));
    EXPECT_EQ(race->clubId, "C02");
    EXPECT_EQ(race->liberSite, "Tours");
    EXPECT_EQ(race->liberTime, QTime(7, 15));
    EXPECT_EQ(race->liberLon.toString(), "E003'00:00");

    // Same code on another date: a second race, and no second site or distance rows.
    EXPECT_EQ(SaveRace(*dm, form("01AF", QDate(2026, 5, 10)), kNow), SaveOutcome::NewRace);
    EXPECT_EQ(count("SELECT count(*) FROM LCX_RaceData"), 2);
    EXPECT_EQ(count("SELECT count(*) FROM LCX_LiberateSite"), 1);
    EXPECT_EQ(count("SELECT count(*) FROM LCX_LoftLibPointDist"), 2);
}

// A missing abbreviation, site name or code gives SiteDataMissing, and a club name with no
// LCX_ClubMap row gives UnknownClub. In every case the three tables stay empty.
TEST_P(RaceSave, RefusalsStoreNothing) {
    club("C01", "Our Club");
    loft("L1", "Ann");
    RaceForm noAbbr = form("AB12", kAug19);
    noAbbr.liberSiteAbbr.clear();
    EXPECT_EQ(SaveRace(*dm, noAbbr, kNow), SaveOutcome::SiteDataMissing);
    RaceForm noSite = form("AB12", kAug19);
    noSite.liberSite.clear();
    EXPECT_EQ(SaveRace(*dm, noSite, kNow), SaveOutcome::SiteDataMissing);
    EXPECT_EQ(SaveRace(*dm, form("", kAug19), kNow), SaveOutcome::SiteDataMissing);
    RaceForm noClub = form("AB12", kAug19);
    noClub.clubName = "Nobody";
    EXPECT_EQ(SaveRace(*dm, noClub, kNow), SaveOutcome::UnknownClub);
    EXPECT_EQ(count("SELECT count(*) FROM LCX_RaceData"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM LCX_LiberateSite"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM LCX_LoftLibPointDist"), 0);
}

// When a race is created, a blank coordinate mask is stored as NULL in both the race and the site.
// An update writes the mask text as typed.
TEST_P(RaceSave, BlankLongitudeNullOnInsertMaskTextOnUpdate) {
    club("C01", "Our Club");
    const QString blank = "    '  :  ";
    ASSERT_EQ(SaveRace(*dm, form("AB12", kAug19, blank, blank), kNow), SaveOutcome::NewRaceAndSite);
    EXPECT_TRUE(findRace(*dm, "AB12", kAug19)->liberLon.isNull());
    EXPECT_TRUE(findRace(*dm, "AB12", kAug19)->liberLat.isNull());
    EXPECT_EQ(count("SELECT count(*) FROM LCX_LiberateSite WHERE LiberLon IS NULL AND LiberLat IS NULL"), 1);
    ASSERT_EQ(SaveRace(*dm, form("AB12", kAug19, blank, blank), kNow), SaveOutcome::Updated);
    EXPECT_EQ(findRace(*dm, "AB12", kAug19)->liberLon.toString(), blank);
}

// DeleteRace removes the race, its entries of that date and its sun rows, which are keyed by race
// code. The clock times, the entry a week later, the site and the distances all stay. Only
// DeleteSite removes the site and its distance rows.
TEST_P(RaceSave, DeleteRaceKeepsClockTimesSiteAndDistances) {
    club("C01", "Our Club");
    loft("L1", "Ann");
    ASSERT_EQ(SaveRace(*dm, form("AB12", kAug19), kNow), SaveOutcome::NewRaceAndSite);
    entry("AB12", kAug19, "R1", "2014/08/19 10:00:00");
    entry("AB12", QDate(2014, 8, 26), "R1");  // the same site a week later stays
    insertSunRow(*dm, "AB120819", {kAug19, QTime(21, 0), QTime(6, 0), "x"});
    insertClockTime(*dm, "AB12", kAug19, "L1", {});

    DeleteRace(*dm, "C01", "AB12", kAug19);
    EXPECT_EQ(count("SELECT count(*) FROM LCX_RaceData"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM LCX_PigRaceData"), 1);
    EXPECT_EQ(count("SELECT count(*) FROM LCX_SunSet_SunRise"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM LCX_RaceClockTime"), 1);
    EXPECT_EQ(count("SELECT count(*) FROM LCX_LiberateSite"), 1);
    EXPECT_EQ(count("SELECT count(*) FROM LCX_LoftLibPointDist"), 1);

    DeleteSite(*dm, "AB12");
    EXPECT_EQ(count("SELECT count(*) FROM LCX_LiberateSite"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM LCX_LoftLibPointDist"), 0);
}

using Distances = RaceClub;
RACE_ENGINES(Distances);

// In mode 0, Miles holds whole kilometres and Yards holds metres, so L1's 1109 m gives 1 and 1109.
// In mode 1, Yards holds 1109 / 0.9144 = 1212.8, truncated to 1212, and Miles holds 0. A loft
// without coordinates keeps its row as it was. A bad text writes 0 and one message, and a loft
// with no row gets one, so L1, L3 and L4 are the three written.
TEST_P(Distances, BothUnitModesMissingRowsAndBadTexts) {
    club("C01", "Our Club");
    race("C01", "AB12", kAug19, QTime(6, 30), "E005'00:00", "N051'00:00");
    loft("L1", "Ann", "E005'00:00.00", "N051'00:36.00");   // 1109 m north
    loft("L2", "Bob");                                     // no coordinates: row untouched
    loft("L3", "Cid", "E0X5'00:00.00", "N051'00:36.00");   // bad text: 0 and a message
    loft("L4", "Dan", "E005'00:00.00", "N051'00:36.00");   // row missing: created
    distance("AB12", "L1", 0, 0);
    distance("AB12", "L2", 7, 7777);
    distance("AB12", "L3", 9, 9999);

    mode(0);
    DistanceUpdateReport r = UpdateLoftDistances(*dm, "C01", "AB12", kAug19);
    EXPECT_TRUE(r.raceFound);
    EXPECT_EQ(r.loftsWritten, 3);
    ASSERT_EQ(r.messages.size(), 1);
    EXPECT_EQ(r.messages[0], "Invalid character in degrees field in string E0X5'00:00.00");
    // Gives -1 when the loft has no distance row for the code.
    auto yards = [&](const char* loftNo) { return distanceYards(*dm, "AB12", loftNo).value_or(-1); };
    auto miles = [&](const char* loftNo) {
        return RawSql::scalar(*dm, "SELECT Miles FROM LCX_LoftLibPointDist WHERE LiberCode='AB12' AND LoftNo=?", {loftNo}).toInt();
    };
    EXPECT_EQ(yards("L1"), 1109);
    EXPECT_EQ(miles("L1"), 1);
    EXPECT_EQ(yards("L2"), 7777);
    EXPECT_EQ(yards("L3"), 0);
    EXPECT_EQ(yards("L4"), 1109);

    mode(1);
    r = UpdateLoftDistances(*dm, "C01", "AB12", kAug19);
    EXPECT_EQ(yards("L1"), 1212);   // 1109 m / 0.9144
    EXPECT_EQ(miles("L1"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM LCX_LoftLibPointDist"), 4);

    // A race of another club with the same code and date is not this one.
    EXPECT_FALSE(UpdateLoftDistances(*dm, "C99", "AB12", kAug19).raceFound);
}

// Deleting a site, running LoftDistUpdate on one of its old races (which writes the missing
// rows) and saving a new race with the same code leave one row per loft: every bird is
// listed once and the speeds are not 0.
TEST_P(Distances, OneRowPerSiteAndLoftAfterSiteDeletedAndCodeUsedAgain) {
    club("C01", "Our Club");
    mode(0);
    loft("L1", "Ann", "E005'00:00.00", "N051'00:36.00");   // 1109 m
    loft("L2", "Bob", "E005'00:00.00", "N051'00:36.00");
    pigeon("L1", "R1");
    pigeon("L2", "R2");
    ASSERT_EQ(SaveRace(*dm, form("AB12", kAug19, "E005'00:00", "N051'00:00"), kNow), SaveOutcome::NewRaceAndSite);
    entry("AB12", kAug19, "R1", "2014/08/19 10:00:00");
    entry("AB12", kAug19, "R2", "2014/08/19 10:01:00");
    // Removing the site also removes its distance rows, and updating the old race writes them
    // again from the race's coordinates. The later NewRaceAndSite save must then neither add rows
    // nor reset them.
    DeleteSite(*dm, "AB12");
    EXPECT_EQ(UpdateLoftDistances(*dm, "C01", "AB12", kAug19).loftsWritten, 2);
    ASSERT_EQ(SaveRace(*dm, form("AB12", QDate(2014, 8, 26), "E005'00:00", "N051'00:00"), kNow),
              SaveOutcome::NewRaceAndSite);
    EXPECT_EQ(count("SELECT count(*) FROM LCX_LoftLibPointDist"), 2);
    EXPECT_EQ(distanceYards(*dm, "AB12", "L1").value_or(-1), 1109);   // kept, not reset to 0

    EXPECT_EQ(RecalculateRace(*dm, "AB12", kAug19, QDateTime(kAug19, QTime(6, 30))).entries, 2);
    const RaceResult r = LoadRaceResult(*dm, "AB12", kAug19, true);
    ASSERT_EQ(r.rows.size(), 2);
    EXPECT_EQ(r.rows[0].pos, 1);
    EXPECT_EQ(r.rows[1].pos, 2);
    EXPECT_DOUBLE_EQ(r.rows[0].speed, 5.281);   // 1109 m * 60 / 12600 s
    EXPECT_DOUBLE_EQ(r.rows[1].speed, 5.256);   // 1109 m * 60 / 12660 s
}

// No club row exists here. A bad liberation point yields a single message however many lofts there
// are, and each loft still gets a row with Yards 0.
TEST_P(Distances, BadLiberationPointIsReportedOnce) {
    race("C01", "AB12", kAug19, QTime(6, 30), "E0Z5'00:00", "N051'00:00");
    for (int i = 0; i < 5; ++i)
        loft(QString("L%1").arg(i), "x", "E005'00:00.00", "N051'00:36.00");
    const DistanceUpdateReport r = UpdateLoftDistances(*dm, "C01", "AB12", kAug19);
    EXPECT_EQ(r.messages.size(), 1);
    EXPECT_EQ(count("SELECT count(*) FROM LCX_LoftLibPointDist WHERE Yards=0"), 5);
}

using Results = RaceClub;
RACE_ENGINES(Results);

// The result holds only entries of this code and date that have a back time, fastest first, so the
// 2015 entry and the two unarrived entries are left out. The two speeds of 1300 share position 2
// in entry order, the next entry is 4th, and the speed of 0 comes last. Birds sent counts all
// seven entries of the date.
TEST_P(Results, PositionsSummaryAndStatus) {
    loft("L1", "Ann");
    loft("L2", "Bob");
    pigeon("L1", "BE-14-0001");
    pigeon("L1", "BE-14-0002");
    pigeon("L2", "BE-14-0003");
    pigeon("L2", "BE-14-0004");
    entry("AB12", kAug19, "BE-14-0001", "2014/08/19 10:00:00", 1300.0, "CLK1");
    entry("AB12", kAug19, "BE-14-0002", "2014/08/19 10:01:00", 0.0, "CLK1");
    entry("AB12", kAug19, "BE-14-0003", "2014/08/19 09:00:00", 1500.0, "CLK2");
    entry("AB12", kAug19, "BE-14-0004", "2014/08/19 10:00:00", 1300.0, "CLK2");
    entry("AB12", kAug19, "XX-99-0001", "2014/08/19 10:30:00", 1200.0);  // not in the register
    entry("AB12", kAug19, "XX-99-0002");                                  // not arrived
    entry("AB12", kAug19, "XX-99-0003");
    entry("AB12", QDate(2015, 8, 19), "BE-14-0001", "2015/08/19 10:00:00", 9999.0);  // another year

    const RaceResult r = LoadRaceResult(*dm, "AB12", kAug19);
    ASSERT_EQ(r.rows.size(), 5);
    QStringList rings;
    QList<int> positions;
    for (const ResultRow& row : r.rows) {
        rings << row.entry.pRingNo;
        positions << row.pos;
    }
    EXPECT_EQ(rings, QStringList({"BE-14-0003", "BE-14-0001", "BE-14-0004", "XX-99-0001", "BE-14-0002"}));
    EXPECT_EQ(positions, QList<int>({1, 2, 2, 4, 5}));
    EXPECT_EQ(r.rows[0].entry.loftName, "Bob");
    EXPECT_EQ(PigeonText(r.rows[0].entry), "BE 2014 A 0003");
    EXPECT_EQ(PigeonText(r.rows[3].entry), "XX-99-0001");
    // Ann, Bob and the unregistered pigeons as one member.
    EXPECT_EQ(SummaryLine(r), "3 Members sent 7 birds of which 5 were clocked");

    // There is one status line per loft, plus one line for rings that are in no register, which
    // comes first with an empty loft number. An arrival with speed 0 still counts as arrived.
    const QList<StatusLine> status = selectRaceStatus(*dm, "AB12", kAug19);
    ASSERT_EQ(status.size(), 3);
    EXPECT_EQ(status[0].loftNo, "");   // unregistered entries: one line, nothing marked
    EXPECT_EQ(status[0].markedCnt, 0);
    EXPECT_EQ(status[0].arriveCnt, 1);
    EXPECT_EQ(status[1].loftName, "Ann");
    EXPECT_EQ(status[1].clockId, "CLK1");
    EXPECT_EQ(status[1].markedCnt, 2);
    EXPECT_EQ(status[1].arriveCnt, 2);
}

// For R1, 10:14:12.750 is 13452.75 s after 06:30; rounded half away from zero that is 13453, and
// less the deviation of 3 it is 13450, so 320000 * 60 / 13450 = 1427.509. R2 has no distance row,
// so its Dist and speed are 0 while its fly time is still computed. R3's back time cannot be read,
// so R3 is not counted.
TEST_P(Results, RecalculationOneMinuteLaterLeavesTheRaceAlone) {
    loft("L1", "Ann");
    loft("L2", "Bob");   // no distance row: Dist 0, speed 0
    pigeon("L1", "R1");
    pigeon("L2", "R2");
    distance("AB12", "L1", 320, 320000);
    race("C01", "AB12", kAug19, QTime(6, 30));
    entry("AB12", kAug19, "R1", "2014/08/19 10:14:12.750", {}, "CLK", 3);
    entry("AB12", kAug19, "R2", "2014/08/19 10:14:12");
    entry("AB12", kAug19, "R3", "not a time");

    RecalculationReport rep = RecalculateRace(*dm, "AB12", kAug19, QDateTime(kAug19, QTime(6, 30)));
    EXPECT_EQ(rep.entries, 2);
    auto field = [&](const char* ring, const char* col) {
        return RawSql::scalar(*dm, QString("SELECT %1 FROM LCX_PigRaceData WHERE PRingNo=?").arg(col), {ring});
    };
    EXPECT_EQ(field("R1", "FlyTime").toString(), "3:44:10");   // half away from zero: 13453 - 3
    EXPECT_DOUBLE_EQ(field("R1", "FlySpeed").toDouble(), 1427.509);
    EXPECT_EQ(field("R1", "Dist").toInt(), 320000);
    EXPECT_EQ(field("R2", "FlyTime").toString(), "3:44:12");
    EXPECT_EQ(field("R2", "FlySpeed").toDouble(), 0.0);
    EXPECT_EQ(field("R2", "Dist").toInt(), 0);

    // A liberation one minute later shortens each flight by 60 s, but it is not written back to
    // the race.
    rep = RecalculateRace(*dm, "AB12", kAug19, QDateTime(kAug19, QTime(6, 31)));
    EXPECT_EQ(field("R1", "FlyTime").toString(), SecondsToFlyTime(13450 - 60));
    EXPECT_EQ(findRace(*dm, "AB12", kAug19)->liberTime, QTime(6, 30));

    // After a recalculation the list holds only entries whose loft has a distance row.
    EXPECT_EQ(LoadRaceResult(*dm, "AB12", kAug19, true).rows.size(), 1);
}

// Cancelled from its progress box, a recalculation leaves every entry and the audit trail as
// they were; the progress function hears the entries done out of the race's arrivals.
TEST_P(Results, CancelledRecalculationWritesNothing) {
    loft("L1", "Ann");
    pigeon("L1", "R1");
    pigeon("L1", "R2");
    distance("AB12", "L1", 320, 320000);
    race("C01", "AB12", kAug19, QTime(6, 30));
    entry("AB12", kAug19, "R1", "2014/08/19 10:14:12", {}, "CLK", 3);
    entry("AB12", kAug19, "R2", "2014/08/19 10:20:00", {}, "CLK", 3);
    // Captures both fly times and the audit row count, so any write by a cancelled run would show
    // up.
    const auto snapshot = [&] {
        QStringList s;
        for (const char* ring : {"R1", "R2"})
            s << RawSql::scalar(*dm, "SELECT FlyTime FROM LCX_PigRaceData WHERE PRingNo=?", {ring}).toString();
        return s.join(',') + " audit " + RawSql::scalar(*dm, "SELECT count(*) FROM LCX_RaceAudit").toString();
    };
    const QString before = snapshot();
    QList<QPair<int, int>> heard;
    // Returning false at the first progress call cancels at 0 of 2. Returning done < total lets
    // both entries be worked out and cancels only at the final call, 2 of 2, and still nothing is
    // stored.
    for (const bool stopAtEnd : {false, true}) {
        heard.clear();
        const RecalculationReport rep =
            RecalculateRace(*dm, "AB12", kAug19, QDateTime(kAug19, QTime(6, 31)), [&](int done, int total) {
                heard.append({done, total});
                return stopAtEnd ? done < total : false;
            });
        EXPECT_TRUE(rep.cancelled) << stopAtEnd;
        EXPECT_EQ(rep.entries, 0) << stopAtEnd;
        EXPECT_EQ(snapshot(), before) << stopAtEnd;
        EXPECT_EQ(heard.last(), qMakePair(stopAtEnd ? 2 : 0, 2)) << stopAtEnd;
    }
    // A progress function that always returns true lets the run finish and write both entries.
    const RecalculationReport done = RecalculateRace(*dm, "AB12", kAug19, QDateTime(kAug19, QTime(6, 31)),
                                                     [](int, int) { return true; });
    EXPECT_FALSE(done.cancelled);
    EXPECT_EQ(done.entries, 2);
    EXPECT_NE(snapshot(), before);
}

// A recalculation from the stored liberation changes nothing the read-out wrote: both round
// the seconds half away from zero. Read-out values worked out by hand (liberation 06:30:00,
// deviation 3 s, 320,000 m).
TEST_P(Results, RecalculationWithNothingChangedChangesNothing) {
    // Each row is inserted with the read-out's fly time and speed already set, so any difference
    // in rounding between the read-out and the recalculation shows up as a changed value. The .499
    // and .500 rows sit on either side of the half.
    loft("L1", "Ann");
    distance("AB12", "L1", 320, 320000);
    race("C01", "AB12", kAug19, QTime(6, 30));
    struct Case { const char* ring; const char* back; const char* flyTime; double speed; } cases[] = {
        {"R000", "2014/08/19 10:14:12.000", "3:44:9", 1427.615},    // 13452.000 -> 13452 - 3
        {"R250", "2014/08/19 10:14:12.250", "3:44:9", 1427.615},
        {"R499", "2014/08/19 10:14:12.499", "3:44:9", 1427.615},
        {"R500", "2014/08/19 10:14:12.500", "3:44:10", 1427.509},   // 13452.5 -> 13453 - 3
        {"R750", "2014/08/19 10:14:12.750", "3:44:10", 1427.509},
        {"R999", "2014/08/19 10:14:12.999", "3:44:10", 1427.509},
    };
    for (const Case& c : cases) {
        pigeon("L1", c.ring);
        dm->insertRow("LCX_PigRaceData", {{"ClubID", "C01"}, {"LiberCode", "AB12"}, {"LiberDate", kAug19},
                                          {"PRingNo", c.ring}, {"BackTime", c.back}, {"FlyTime", c.flyTime},
                                          {"FlySpeed", c.speed}, {"Dist", 320000}, {"TimeVari", 3}});
    }
    RecalculateRace(*dm, "AB12", kAug19, QDateTime(kAug19, QTime(6, 30)));
    for (const Case& c : cases) {
        EXPECT_EQ(RawSql::scalar(*dm, "SELECT FlyTime FROM LCX_PigRaceData WHERE PRingNo=?", {c.ring}).toString(), c.flyTime) << c.ring;
        EXPECT_DOUBLE_EQ(RawSql::scalar(*dm, "SELECT FlySpeed FROM LCX_PigRaceData WHERE PRingNo=?", {c.ring}).toDouble(), c.speed) << c.ring;
    }
}

// Ann's loft 320,000 m from the race's site, her pigeon R1, and an arrival typed in for
// her clock, which ran 7 s fast.
class OtherClock : public RaceClub {
protected:
    // At the check, the master clock reads 20:00:00 and the member's clock 20:00:07, so the
    // member's clock is 7 s fast. The arrival at 10:14:12 is 13452 s after the 06:30 liberation.
    OtherClockInput annWithR1() {
        loft("L1", "Ann");
        pigeon("L1", "R1");
        distance("AB12", "L1", 320, 320000);
        race("C01", "AB12", kAug19, QTime(6, 30));
        OtherClockInput in;
        in.clubId = "C01";
        in.liberCode = "AB12";
        in.liberDate = kAug19;
        in.loftNo = "L1";
        in.pRingNo = "R1";
        in.markedSet = QDateTime(QDate(2014, 8, 18), QTime(19, 0));
        in.masterCheck = QDateTime(kAug19, QTime(20, 0, 0));
        in.memberCheck = QDateTime(kAug19, QTime(20, 0, 7));
        in.arrivalDate = kAug19;
        in.arrivalTime = QTime(10, 14, 12);
        return in;
    }
};
RACE_ENGINES(OtherClock);

// The deviation typed with an other-clock arrival stays with the entry and a recalculation
// applies it again.
TEST_P(OtherClock, RecalculationKeepsTheTypedDeviation) {
    // OtherVari keeps the 7 typed with the arrival, and the recalculation from the unchanged
    // liberation must use it to reach the same 13445 s.
    SaveOtherClockArrival(*dm, annWithR1());
    const QString saved = RawSql::scalar(*dm, "SELECT FlyTime FROM LCX_PigRaceData").toString();
    EXPECT_EQ(saved, "3:44:5");   // 13452 - 7
    EXPECT_EQ(RawSql::scalar(*dm, "SELECT OtherVari FROM LCX_PigRaceData").toInt(), 7);
    RecalculateRace(*dm, "AB12", kAug19, QDateTime(kAug19, QTime(6, 30)));
    EXPECT_EQ(RawSql::scalar(*dm, "SELECT FlyTime FROM LCX_PigRaceData").toString(), saved);
    EXPECT_DOUBLE_EQ(RawSql::scalar(*dm, "SELECT FlySpeed FROM LCX_PigRaceData").toDouble(), 1428.040);   // 320000*60/13445
}

// Saving the same ring again updates its entry and the single clock-time row for the race and loft
// instead of adding rows. A member check of 19:59:53 makes the clock 7 s slow, so the deviation is
// -7 and 13453 s becomes 13460.
TEST_P(OtherClock, DeviationCheckTimesAndUpdateNotDuplicate) {
    OtherClockInput in = annWithR1();
    OtherClockResult r = SaveOtherClockArrival(*dm, in);
    EXPECT_EQ(r.deviation, 7);
    EXPECT_EQ(r.seconds, 13452 - 7);
    EXPECT_EQ(r.backTime, "2014/08/19 10:14:12");
    EXPECT_EQ(r.dist, 320000);

    in.memberCheck = QDateTime(kAug19, QTime(19, 59, 53));   // member's clock slow
    in.arrivalTime = QTime(10, 14, 13);
    r = SaveOtherClockArrival(*dm, in);
    EXPECT_EQ(r.deviation, -7);
    EXPECT_EQ(r.seconds, 13453 + 7);
    EXPECT_EQ(count("SELECT count(*) FROM LCX_PigRaceData"), 1);
    EXPECT_EQ(count("SELECT count(*) FROM LCX_RaceClockTime"), 1);
    EXPECT_EQ(entryBackTime(*dm, "AB12", kAug19, "R1").value_or(""), "2014/08/19 10:14:13");
    EXPECT_EQ(RawSql::scalar(*dm, "SELECT FlyTime FROM LCX_PigRaceData").toString(), SecondsToFlyTime(13460));
    const auto times = findClockTime(*dm, "AB12", kAug19, "L1");
    ASSERT_TRUE(times);
    EXPECT_EQ(times->dlMarkedTime, in.markedSet);
    EXPECT_EQ(times->ulClockTime, in.memberCheck);

    const QList<RingArrival> list = selectLoftArrivals(*dm, "L1", "AB12", kAug19);
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list[0].backTime, "2014/08/19 10:14:13");

    // A ring typed in that is in no register is still written, with the member's distance.
    in.pRingNo = "NEW-1";
    // Dist is looked up through the loft number given, so the ring does not need to be in any
    // register.
    SaveOtherClockArrival(*dm, in);
    EXPECT_EQ(RawSql::scalar(*dm, "SELECT Dist FROM LCX_PigRaceData WHERE PRingNo='NEW-1'").toInt(), 320000);
}

using SunTable = RaceClub;
RACE_ENGINES(SunTable);

// Rows with an empty date are skipped, a two-digit year such as 14-08-20 is read as 2014, and a
// sunrise without seconds is accepted. Loaded cells show the date as yy-MM-dd and the times with
// seconds.
TEST_P(SunTable, SaveLoadAndRefuseBadCells) {
    QVector<SunCells> rows = {{"2014-08-19", "Orleans", "21:00:00", "06:00:00"},
                              {"", "ignored", "", ""},
                              {"14-08-20", "Orleans", "20:58:00", "05:30"}};
    EXPECT_EQ(SaveSunCells(*dm, "AB120819", rows), "");
    const QList<SunTableRow> stored = selectSunRows(*dm, "AB120819", true);
    ASSERT_EQ(stored.size(), 2);
    EXPECT_EQ(stored[1].raceDate, QDate(2014, 8, 20));
    EXPECT_EQ(stored[1].sunRise, QTime(5, 30));
    const QVector<SunCells> cells = LoadSunCells(*dm, "AB120819");
    ASSERT_EQ(cells.size(), 2);
    EXPECT_EQ(cells[0].date, "14-08-19");
    EXPECT_EQ(cells[0].sunSet, "21:00:00");

    // A bad cell changes nothing: the stored rows stay.
    rows[0].sunSet = "9 pm";
    // A save that fails on any cell returns its message and leaves the earlier rows in place.
    EXPECT_FALSE(SaveSunCells(*dm, "AB120819", rows).isEmpty());
    EXPECT_EQ(selectSunRows(*dm, "AB120819", true).size(), 2);
    rows[0].sunSet = "21:00:00";
    rows[0].location = QString(31, 'x');   // the column keeps 30
    EXPECT_EQ(SaveSunCells(*dm, "AB120819", rows), "\"" + QString(31, 'x') + "\" is longer than 30 characters !");
    EXPECT_EQ(selectSunRows(*dm, "AB120819", true).size(), 2);

    // Saved rows count in the night rule of the race's flying times.
    const QVector<SunRow> sun = SunRowsOf(*dm, "AB120819");
    // From 14:00 to the 19th's sunset at 21:00 is 25200 s, and from the 20th's sunrise at 05:30 to
    // 07:00 is 5400 s, 30600 in all.
    EXPECT_EQ(FlyingSeconds(0, QDateTime(QDate(2014, 8, 19), QTime(14, 0), Qt::UTC),
                            QDateTime(QDate(2014, 8, 20), QTime(7, 0), Qt::UTC), sun, Rounding::Truncate),
              30600);
}

}  // namespace
