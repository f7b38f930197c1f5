// The report inputs as gathered from a club database, on SQLite and (when CLUB_TEST_PG is
// set) PostgreSQL, and the command-line printing of the clubmgr program.
#include "pdf_text.h"
#include "report_sources.h"
#include "temp_club.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace club::reports;

namespace {

// Fills one club with a single race (1A2B0819, liberated 2026-08-19 06:30) and with loose ends the
// tests rely on. Loft 013 is inserted before 012, so the orderings are checked. Only loft 012 has
// clocks. Pigeon GONE-9 has race data but no register row and an empty clock. BELG24-4 names a
// clock, CLK9, that no loft owns. A distance row points at a loft, 099, that does not exist.
void fillClub(TdmLCXS& dm)
{
    // The club's Mode of 1 goes with the Imperial distance mode that the distance list test
    // expects.
    dm.insertRow("LCX_ClubData", {{"ClubID", "C01"}, {"ClubName", "Homing Club Lier"}, {"Street", "Kerkstraat 12"},
                                  {"City", "Lier"}, {"PostCode", "2500"}, {"AssociationCode", "KBDB"}, {"Mode", 1}});
    dm.insertRow("LCX_FeatherColor", {{"ColorType", "BB"}, {"FeathColor", "Blue Bar"}});
    // This site name differs from the race row's LiberSite ("Orleans"), so the tests can tell
    // which table a report took its name from. Race headers and the ranking use this one; the
    // distance, result and status titles use the race row's.
    dm.insertRow("LCX_LiberateSite", {{"LiberCode", "1A2B"}, {"LiberSite", "Orleans Library"}, {"LiberSiteAbbr", "ORL"}});
    dm.insertRow("LCX_RaceData", {{"ClubID", "C01"}, {"LiberCode", "1A2B"}, {"LiberSite", "Orleans"},
                                  {"LiberSiteAbbr", "ORL"}, {"LiberDate", QDate(2026, 8, 19)},
                                  {"LiberTime", QTime(6, 30)}, {"RaceCode", "1A2B0819"}});
    for (const auto& [no, name] : {std::pair{"013", "South Loft"}, std::pair{"012", "North Loft"}})
        dm.insertRow("LCX_LoftData", {{"AssociationCode", "KBDB"}, {"LoftNo", no}, {"LoftName", name},
                                      {"Street", "Dorpstraat 4"}, {"City", "Lier"}, {"PostCode", "2500"},
                                      {"PhoneNo", "03 480 11 22"}, {"LoftLat", "N051'12:07.35"},
                                      {"LoftLon", "E004'34:10.00"}});
    dm.insertRow("LCX_LoftClocks", {{"LoftNo", "012"}, {"ClockID", "CLK1"}});
    dm.insertRow("LCX_LoftClocks", {{"LoftNo", "012"}, {"ClockID", "CLK2"}});
    struct Pigeon { const char* loft; const char* ring; const char* year; const char* number; const char* sex; };
    for (const Pigeon& p : {Pigeon{"012", "BELG25-1", "2025", "1", "H"}, Pigeon{"012", "BELG25-2", "2025", "2", "C"},
                            Pigeon{"012", "BELG24-3", "2024", "3", "C"}, Pigeon{"013", "BELG24-4", "2024", "4", "H"}})
        dm.insertRow("LCX_PigData", {{"LoftNo", p.loft}, {"PRingNo", p.ring}, {"RCountry", "BELG"}, {"RYear", p.year},
                                     {"RRegNumber", p.number}, {"Sex", p.sex}, {"ColorType", "BB"},
                                     {"CreateDate", QDate(2025, 3, 1)}});
    // An entry with a null back time stays unclocked, because no BackTime, FlyTime, FlySpeed, Dist
    // or TimeVari is inserted for it; so three of the five entries are clocked.
    struct Entry { const char* ring; const char* back; const char* fly; double speed; const char* real; const char* clock; };
    for (const Entry& e : {Entry{"BELG25-1", "2026/08/19 10:14:12.250", "3:44:9", 1427.615, "3A", "CLK1"},
                           Entry{"BELG25-2", "2026/08/19 10:20:00.000", "3:50:0", 1391.304, "3B", "CLK1"},
                           Entry{"BELG24-3", nullptr, nullptr, 0, nullptr, "CLK1"},
                           Entry{"BELG24-4", nullptr, nullptr, 0, nullptr, "CLK9"},
                           Entry{"GONE-9", "2026/08/19 11:00:00", "4:30:0", 1185.185, nullptr, ""}}) {
        // Every entry shares RandomCode 58, which the official list test compares with each
        // entry's RealRandom.
        QVariantMap row{{"ClubID", "C01"}, {"LiberCode", "1A2B"}, {"LiberDate", QDate(2026, 8, 19)},
                        {"PRingNo", e.ring}, {"RandomCode", 58}, {"ClockID", e.clock},
                        {"MarkedTime", QDateTime(QDate(2026, 8, 18), QTime(19, 0))}};
        if (e.back) {
            row.insert("BackTime", e.back);
            row.insert("FlyTime", e.fly);
            row.insert("FlySpeed", e.speed);
            row.insert("Dist", 320000);
            row.insert("TimeVari", 3);
        }
        // Only the first two entries get a RealRandom text.
        if (e.real) row.insert("RealRandom", e.real);
        dm.insertRow("LCX_PigRaceData", row);
    }
    // Only loft 012 on clock CLK1 has clock times, so an unknown loft must leave the race entry's
    // clock times invalid.
    dm.insertRow("LCX_RaceClockTime", {{"LiberCode", "1A2B"}, {"LiberDate", QDate(2026, 8, 19)}, {"LoftNo", "012"},
                                       {"ClockID", "CLK1"}, {"DLMarkedTime", QDateTime(QDate(2026, 8, 18), QTime(20, 15))},
                                       {"ULMasterTime", QDateTime(QDate(2026, 8, 19), QTime(18, 0, 1))},
                                       {"ULClockTime", QDateTime(QDate(2026, 8, 19), QTime(18, 0, 4))}});
    dm.insertRow("LCX_LoftLibPointDist", {{"LiberCode", "1A2B"}, {"LoftNo", "012"}, {"Miles", 200}, {"Yards", 351234}});
    dm.insertRow("LCX_LoftLibPointDist", {{"LiberCode", "1A2B"}, {"LoftNo", "099"}, {"Miles", 0}, {"Yards", 0}});
}

// Runs each test on SQLite and PostgreSQL. SetUp skips PostgreSQL when TempClub reports no server,
// and every test starts from a fresh club filled by fillClub.
class ReportSources : public ::testing::TestWithParam<DbEngine> {
protected:
    void SetUp() override
    {
        if (GetParam() == DbEngine::PostgreSQL && !TempClub::postgresAvailable()) GTEST_SKIP() << "no CLUB_TEST_PG";
        club = std::make_unique<TempClub>(GetParam());
        ASSERT_TRUE(club->ok()) << club->error().toStdString();
        fillClub(club->dm());
    }
    TdmLCXS& dm() { return club->dm(); }
    std::unique_ptr<TempClub> club;
};

}  // namespace

TEST_P(ReportSources, RaceFoundFromItsCodeTextWithTheLibrarySiteName)
{
    // The spaced "code / MMDD" form and the run-together code must find the same race; a date with
    // no race (0820) gives an empty result.
    for (const char* text : {"1A2B / 0819", "1A2B0819"}) {
        const auto race = raceHeaderFrom(dm(), text);
        ASSERT_TRUE(race) << text;
        EXPECT_EQ(race->raceCode, "1A2B0819");
        EXPECT_EQ(race->clubId, "C01");
        EXPECT_EQ(race->liberDate, QDate(2026, 8, 19));
        EXPECT_EQ(race->liberSite, "Orleans Library");
    }
    EXPECT_FALSE(raceHeaderFrom(dm(), "1A2B / 0820"));
}

TEST_P(ReportSources, RaceEntryHeaderOfKnownAndUnknownLofts)
{
    RaceEntryInput in;
    in.raceCodeText = "1A2B / 0819";
    in.loftName = "North Loft";
    // fillRaceEntryHeader resolves the loft from its name ("North Loft" gives 012) and pulls the
    // download marking time and the colour names into the same input.
    fillRaceEntryHeader(dm(), in);
    ASSERT_TRUE(in.loft);
    EXPECT_EQ(in.loft->loftNo, "012");
    EXPECT_EQ(in.loft->street, "Dorpstraat 4");
    EXPECT_EQ(in.clockTimes.dlMarkedTime, QDateTime(QDate(2026, 8, 18), QTime(20, 15)));
    EXPECT_EQ(in.colourNames.value("BB"), "Blue Bar");

    // The same input is reused, which checks that an unknown loft clears what the previous call
    // filled instead of keeping it.
    in.loftName = "Nobody's Loft";
    fillRaceEntryHeader(dm(), in);
    EXPECT_FALSE(in.loft);
    EXPECT_FALSE(in.clockTimes.dlMarkedTime.isValid());
}

TEST_P(ReportSources, MemberListsAsThePagesShowThem)
{
    // Rows come in loft-number order, so 012 is first although 013 was inserted first. Its clock
    // count is 2 (CLK1, CLK2), and 013 has none.
    const MemListInput members = memberListFrom(dm());
    ASSERT_EQ(members.rows.size(), 2);
    EXPECT_EQ(members.rows[0].loftNo, "012");
    EXPECT_EQ(members.rows[0].clockCnt, 2);
    EXPECT_EQ(members.rows[1].clockCnt, 0);
    EXPECT_EQ(members.club.clubName, "Homing Club Lier");

    const auto rings = ringListFrom(dm(), "012");
    ASSERT_TRUE(rings);
    EXPECT_EQ(rings->loftName, "North Loft");
    EXPECT_EQ(rings->rows.size(), 3);
    EXPECT_EQ(rings->rows[0].createDate, QDate(2025, 3, 1));
    // A loft number with no register row yields no ring list at all.
    EXPECT_FALSE(ringListFrom(dm(), "777"));

    const auto dist = distanceListFrom(dm(), "1A2B0819");
    ASSERT_TRUE(dist);
    // The title takes the race row's site name, not the library site's name.
    EXPECT_EQ(dist->title, "Members Distance of Orleans");
    EXPECT_EQ(dist->mode, DistanceMode::Imperial);
    ASSERT_EQ(dist->rows.size(), 2);
    EXPECT_EQ(dist->rows[0].loftName, "North Loft");
    EXPECT_EQ(dist->rows[0].yards, 351234);
    EXPECT_EQ(dist->rows[1].loftName, "");  // a loft gone from the register
}

TEST_P(ReportSources, RaceStatusResultOfficialListAndRanking)
{
    const auto stat = raceStatFrom(dm(), "1A2B0819");
    ASSERT_TRUE(stat);
    // Sums over every status row. The four register pigeons are marked (three in 012, one in 013),
    // and the three with back times arrived. GONE-9 has no member, so it is the one arrival
    // outside the register.
    int marked = 0, arrived = 0, outside = 0;
    for (const RaceStatRow& r : stat->rows) {
        marked += r.markedCnt;
        arrived += r.arriveCnt;
        if (r.member.isEmpty()) outside += r.arriveCnt;
        if (r.member == "North Loft") {
            EXPECT_EQ(r.markedCnt, 3);
        }
    }
    EXPECT_EQ(marked, 4);   // the pigeon outside the register is not counted as marked
    EXPECT_EQ(arrived, 3);
    EXPECT_EQ(outside, 1);

    const auto result = raceResultFrom(dm(), "1A2B0819");
    ASSERT_TRUE(result);
    // Five birds are entered and three have back times; the expected title counts three members
    // for this race.
    EXPECT_EQ(TfrmPrtRaceResult(*result).title(),
              "C01 Result for Orleans (08-19 06:30:00) (3 Members sent 5 birds of which 3 were clocked)");
    ASSERT_EQ(result->rows.size(), 3);
    EXPECT_EQ(result->rows[0].member, "North Loft");
    // GONE-9, the slowest of the three clocked birds at 4:30:0, is expected in the last row.
    EXPECT_EQ(result->rows[2].pRingNo, "GONE-9");

    // With an empty device the list uses loft 012's clock CLK1. Of the three CLK1 entries, only
    // the two with back times are listed.
    const auto official = officialListFrom(dm(), "1A2B0819", "012", "");
    ASSERT_TRUE(official);
    EXPECT_EQ(official->deviceNo, "CLK1");
    ASSERT_EQ(official->rows.size(), 2);
    // The text "3A" is read as hex: 0x3A is 58, the RandomCode of every entry, so the first row
    // checks OK. The second row's "3B" (59) does not match and gives NG.
    EXPECT_EQ(official->rows[0].realRandom, 0x3A);
    EXPECT_EQ(secretCheck(official->rows[0].randomCode, official->rows[0].realRandom), "OK");
    EXPECT_EQ(secretCheck(official->rows[1].randomCode, official->rows[1].realRandom), "NG");

    const auto ranking = rankingFrom(dm(), "1A2B / 0819");
    ASSERT_TRUE(ranking);
    EXPECT_EQ(ranking->clubName, "Homing Club Lier");
    EXPECT_EQ(ranking->liberSite, "Orleans Library");
    // Fly times are listed fastest first. The margin is the gap between the first two: 3:50:0
    // minus 3:44:9 is 5 minutes 51 seconds.
    EXPECT_EQ(ranking->resultFlyTimes, QStringList({"3:44:9", "3:50:0", "4:30:0"}));
    EXPECT_EQ(TfrmRaceRankRpt_UTC(*ranking).winningMargin(), "0:5:51");
}

// The lambda names each instance after its engine, so SQLite and PostgreSQL results are told
// apart.
INSTANTIATE_TEST_SUITE_P(Engines, ReportSources, ::testing::Values(DbEngine::SQLite, DbEngine::PostgreSQL),
                         [](const auto& info) { return std::string(TempClub::engineName(info.param)); });

#ifdef CLUBMGR_PROGRAM
// Runs the built program once per report against a filled club and looks for each report's title
// in its PDF text. Failing runs are then checked by exit code: 0 on success, 1 when the data or
// the output file fails, 2 for a wrong or missing option.
TEST(ReportCommand, PrintsEveryReportOfAClubToPdf)
{
    if (!QFile::exists(CLUBMGR_PROGRAM)) GTEST_SKIP() << "clubmgr is not built";
    TempClub club;
    ASSERT_TRUE(club.ok());
    fillClub(club.dm());
    QTemporaryDir out;
    // Starts the program with the club folder put before the given arguments and waits up to 60 s.
    // It copies standard error into errors when asked, and returns the exit code.
    auto run = [&](QStringList args, QString* errors = nullptr) {
        QProcess p;
        p.setWorkingDirectory(out.path());  // a relative --pdf lands here, not in the club
        p.start(CLUBMGR_PROGRAM, QStringList{"--club", club.paths().clubDir} + args);
        EXPECT_TRUE(p.waitForFinished(60000));
        if (errors) *errors = QString::fromUtf8(p.readAllStandardError());
        return p.exitCode();
    };
    struct Case { const char* name; QStringList args; const char* title; };
    const Case cases[] = {
        {"member-list", {}, "Member List"},
        {"ring-list", {"--loft", "012"}, "Ring list of North Loft( 012 )"},
        {"member-dist", {"--race", "1A2B0819"}, "Members Distance of Orleans"},
        {"race-list", {}, "Race List"},
        {"race-stat", {"--race", "1A2B0819"}, "Status for Orleans (08/19 06:30:00)"},
        {"race-result", {"--race", "1A2B0819"}, "C01 Result for Orleans"},
        {"race-entry", {"--race", "1A2B / 0819", "--loft", "012"}, "Volaro - Official Race Entry"},
        {"race-official", {"--race", "1A2B0819", "--loft", "012", "--device", "00A1B2C3"}, "Clock Details : 00A1B2C3"},
        {"race-ranking", {"--race", "1A2B0819"}, "NAM-Homing Club Lier"},
    };
    for (const Case& c : cases) {
        // The PDF name is relative, so the file lands in the temporary output folder.
        const QString file = QStringLiteral("%1.pdf").arg(c.name);
        ASSERT_EQ(run(QStringList{"--report", c.name} + c.args + QStringList{"--pdf", file}), 0) << c.name;
        EXPECT_TRUE(pdfToText(out.filePath(file)).has(c.title)) << c.name;
    }

    QString errors;
    // A well-formed code that matches no race is a data failure, exit code 1.
    EXPECT_EQ(run({"--report", "race-result", "--race", "9Z9Z0101", "--pdf", "x.pdf"}, &errors), 1);
    EXPECT_TRUE(errors.contains("No race with the code 9Z9Z0101")) << errors.toStdString();
    // race-entry without --loft is a usage error, exit code 2.
    EXPECT_EQ(run({"--report", "race-entry", "--race", "1A2B0819", "--pdf", "x.pdf"}, &errors), 2);
    EXPECT_TRUE(errors.contains("needs --loft")) << errors.toStdString();
    // Forms that are no race code are a wrong option, said in one sentence.
    for (const char* race : {"1A2B / 08 / 19", "1A2B /", "1A2B\t0819", "1A2B0819XYZ"}) {
        EXPECT_EQ(run({"--report", "race-result", "--race", race, "--pdf", "x.pdf"}, &errors), 2) << race;
        EXPECT_TRUE(errors.contains("is not a race code")) << errors.toStdString();
    }
    // An unknown report name is also a usage error.
    EXPECT_EQ(run({"--report", "nonsense", "--pdf", "x.pdf"}, &errors), 2);
    // An output folder that does not exist makes the write fail with exit code 1.
    EXPECT_EQ(run({"--report", "race-list", "--pdf", out.filePath("no/such/dir/x.pdf")}, &errors), 1);
    EXPECT_TRUE(errors.contains("Cannot write")) << errors.toStdString();
    // Every run aimed at x.pdf failed, so none of them may leave the file behind.
    EXPECT_FALSE(QFile::exists(out.filePath("x.pdf")));
}
#endif
