// The club's distance method: GeographicLib's geodesic on the WGS84 ellipsoid, chosen on
// the Setup page and used by "LoftDistUpdate"; the club's own formula stays the default.
#include "club_options.h"
#include "distance_update.h"
#include "dm_lcxs.h"
#include "flight_math.h"
#include "raw_sql.h"
#include "scripted_prompter.h"
#include "setup_logic.h"
#include "temp_club.h"

#include <gtest/gtest.h>

using namespace club;

namespace {

// Reference geodesics of GeographicLib's own test data (GeodTest.dat and the GeodSolve
// checks shipped with the library's tests), WGS84, distances in metres.
struct Geodesic {
    // Label streamed after a failed check, so each reference case names itself in the test output.
    const char* what;
    double lat1, lon1, lat2, lon2, s12;
};
// Besides ordinary lines, the set holds the awkward inverse cases: a nearly antipodal pair, a
// 40-metre hop and a zero-length geodesic, each checked to the same millimetre.
const Geodesic kReference[] = {
    {"GeodTest line 1", 35.60777, -139.44815, -11.17491, -69.95921, 8935244.5604818305},
    {"GeodTest line 2", 55.52454, 106.05087, 77.03196, 197.18234, 4105086.1713924406},
    {"GeodTest line 8", -50.56724, -16.30485, -33.56571, -94.97412, 6455670.5118668696},
    {"Wellington to Salamanca (GeodSolve76)", -(41 + 19 / 60.0), 174 + 49 / 60.0, 40 + 58 / 60.0, -(5 + 30 / 60.0),
     19960543.857179},
    {"nearly antipodal (GeodSolve78)", 27.2, 0.0, -27.1, 179.5, 19974354.765767},
    {"40 metres (GeodSolve74)", 54.1589, 15.3872, 54.1591, 15.3877, 39.527686385},
    {"a point to itself (GeodSolve80)", 20.001, 0, 20.001, 0, 0.0},
};

TEST(EllipsoidMetres, MatchesGeographicLibReferenceToTheMillimetre) {
    // The tolerance of 0.001 is one millimetre, far tighter than the whole metres the club stores.
    for (const Geodesic& g : kReference)
        EXPECT_NEAR(EllipsoidMetres(g.lat1, g.lon1, g.lat2, g.lon2), g.s12, 0.001) << g.what;
}

// From coordinate texts, truncated to whole metres like the club's formula. Expected
// values: GeographicLib's Python implementation (Geodesic.WGS84.Inverse) on the same degrees.
TEST(LoftDistanceMetres, EllipsoidFromCoordinateTexts) {
    // Loft coordinates carry decimal seconds, liberation sites only whole seconds; both read as
    // hemisphere letter, three-digit degrees, apostrophe, minutes, colon, seconds.
    struct Case {
        const char* what;
        const char *loftLon, *loftLat, *liberLon, *liberLat;
        int metres;
    };
    // The first case differs by 0.35 arc-seconds of latitude, about 10.8 m on the ellipsoid,
    // truncated to 10; the blank loft yields 0 and no error, so missing coordinates are not an
    // error.
    const Case cases[] = {
        {"loft at the site", "E004'24:30.00", "N051'12:07.35", "E004'24:30", "N051'12:07", 10},
        {"loft on the site's exact point", "E001'54:30.00", "N047'54:10.00", "E001'54:30", "N047'54:10", 0},
        {"Orleans", "E004'24:30.00", "N051'12:07.35", "E001'54:30", "N047'54:10", 409051},
        {"west of Greenwich", "W004'24:30.00", "N051'12:07.35", "E001'54:30", "N047'54:10", 585782},
        {"Barcelona, international", "E004'24:30.00", "N051'12:07.35", "E002'10:00", "N041'23:00", 1104858},
        {"loft without coordinates", "    '  :  .  ", "    '  :  .  ", "E001'54:30", "N047'54:10", 0},
    };
    // Every valid case must also leave the error list empty, not only return the right number.
    for (const Case& c : cases) {
        QStringList errors;
        EXPECT_EQ(LoftDistanceMetres(c.loftLon, c.loftLat, c.liberLon, c.liberLat, &errors, DistanceMethod::Ellipsoid),
                  c.metres)
            << c.what;
        EXPECT_TRUE(errors.isEmpty()) << c.what;
    }
    QStringList errors;
    // A letter inside the degrees gives 0 metres and exactly one message naming the field and the
    // whole text.
    EXPECT_EQ(LoftDistanceMetres("E004'24:30.00", "N05X'12:07.35", "E001'54:30", "N047'54:10", &errors,
                                 DistanceMethod::Ellipsoid),
              0);
    EXPECT_EQ(errors, QStringList{"Invalid character in degrees field in string N05X'12:07.35"});
}

// The club's own formula is what it always was, whatever the ellipsoid gives.
TEST(LoftDistanceMetres, DefaultMethodUnchanged) {
    // 0.01 degree of latitude due north: 110.9481458 km x 0.01, truncated.
    EXPECT_EQ(LoftDistanceMetres("E004'00:00.00", "N051'00:36.00", "E004'00:00", "N051'00:00"), 1109);
    // Passing Flat explicitly must equal omitting the method, so the default argument is the club
    // formula.
    EXPECT_EQ(LoftDistanceMetres("E004'00:00.00", "N051'00:36.00", "E004'00:00", "N051'00:00", nullptr,
                                 DistanceMethod::Flat),
              1109);
    // Orleans by the formula, worked out by hand: dy = 110.9481458 x 3.298708 degrees,
    // dx = the mean degree of longitude x 2.5 degrees.
    EXPECT_EQ(LoftDistanceMetres("E004'24:30.00", "N051'12:07.35", "E001'54:30", "N047'54:10"), 408118);
    // These display names are compared as exact strings, so renaming them breaks this test.
    EXPECT_EQ(DistanceMethodName(DistanceMethod::Flat), "club formula");
    EXPECT_EQ(DistanceMethodName(DistanceMethod::Ellipsoid), "WGS84 ellipsoid");
}

// Runs every test below once per database engine through a throwaway club.
class DistanceMethodClub : public ::testing::TestWithParam<DbEngine> {
protected:
    void SetUp() override {
        // PostgreSQL runs only when a test server is configured; otherwise the case is skipped,
        // not failed.
        if (GetParam() == DbEngine::PostgreSQL && !TempClub::postgresAvailable())
            GTEST_SKIP() << "CLUB_TEST_PG is not set (scripts/pg-server.sh start)";
        club_ = std::make_unique<TempClub>(GetParam());
        ASSERT_TRUE(club_->ok()) << club_->error().toStdString();
        dm = &club_->dm();
        // Mode 0 is the metric club; the imperial check later switches it to 1.
        dm->insertRow("LCX_ClubData", {{"ClubID", "C01"}, {"ClubName", "Club"}, {"AssociationCode", "A1"}, {"Mode", 0}});
        // The same Antwerp-area loft and Orleans site as the coordinate cases, so the stored
        // distances can be checked against those numbers.
        dm->insertRow("LCX_LoftData", {{"LoftNo", "001"}, {"LoftName", "North"}, {"LoftLon", "E004'24:30.00"},
                                       {"LoftLat", "N051'12:07.35"}});
        dm->insertRow("LCX_RaceData", {{"ClubID", "C01"}, {"LiberCode", "ORL1"}, {"LiberSite", "Orleans"},
                                       {"LiberDate", QDate(2026, 6, 13)}, {"LiberTime", QTime(7, 30)},
                                       {"LiberLon", "E001'54:30"}, {"LiberLat", "N047'54:10"}, {"RaceCode", "ORL10613"}});
    }
    // Reads the stored distance for loft 001 and ORL1; (-1, -1) means the update wrote no row.
    std::pair<int, int> distanceRow() {
        QSqlQuery q = RawSql::exec(*dm, "SELECT Miles, Yards FROM LCX_LoftLibPointDist WHERE LiberCode = 'ORL1' AND LoftNo = '001'");
        return q.next() ? std::pair{q.value(0).toInt(), q.value(1).toInt()} : std::pair{-1, -1};
    }
    // Each update must report exactly one loft written, the only loft in the club.
    void update() { ASSERT_EQ(UpdateLoftDistances(*dm, "C01", "ORL1", QDate(2026, 6, 13)).loftsWritten, 1); }

    std::unique_ptr<TempClub> club_;
    TdmLCXS* dm = nullptr;
};

// One club walks through both methods and both units, each update overwriting the same row.
TEST_P(DistanceMethodClub, LoftDistUpdateMeasuresByTheClubsMethod) {
    EXPECT_EQ(ClubDistanceMethod(*dm), DistanceMethod::Flat);   // a club that never chose
    update();
    // In metric mode the pair holds whole kilometres and metres: 408118 m gives 408.
    EXPECT_EQ(distanceRow(), (std::pair{408, 408118}));

    SetClubDistanceMethod(*dm, DistanceMethod::Ellipsoid);
    update();
    // The ellipsoid value 409051 matches the Orleans coordinate case, now persisted through the
    // update.
    EXPECT_EQ(distanceRow(), (std::pair{409, 409051}));

    // Imperial: miles and yards from the ellipsoid's whole metres (409051 / 1609.344, / 0.9144).
    RawSql::exec(*dm, "UPDATE LCX_ClubData SET Mode = 1");
    update();
    // 409051 / 1609.344 = 254.17 gives 254 miles; 409051 / 0.9144 = 447343.6 gives 447343 yards,
    // so the second column is total yards, not a remainder.
    EXPECT_EQ(distanceRow(), (std::pair{254, 447343}));

    SetClubDistanceMethod(*dm, DistanceMethod::Flat);
    // Choosing Flat removes the stored option instead of writing a value, so the default is kept
    // as absence.
    EXPECT_EQ(clubopt::readClubOption(*dm, clubopt::kDistanceMethod), std::nullopt);
}

// Saving the Setup form must persist the distance method and both lock options, and clearing them
// must leave no option rows.
TEST_P(DistanceMethodClub, SetupPageStoresTheOptionsWithTheClub) {
    ScriptedPrompter prompter;
    SetupForm form;
    form.association = "A1";
    form.clubName = "Club";
    form.clubAbbreviation = "C01";
    form.distanceOnEllipsoid = true;
    form.lockOnOfficial = true;
    form.lockOnPublish = true;
    ASSERT_EQ(saveSetup(*dm, form, prompter), SetupSaveResult::Updated);
    // The club is reopened and the data module fetched again, so the checks read what was stored,
    // not what is held in memory.
    club_->reopen();
    dm = &club_->dm();
    EXPECT_EQ(ClubDistanceMethod(*dm), DistanceMethod::Ellipsoid);
    EXPECT_TRUE(clubopt::lockOnOfficial(*dm));
    EXPECT_TRUE(clubopt::lockOnPublish(*dm));
    // A true lock option is stored as the text "1".
    EXPECT_EQ(clubopt::readClubOption(*dm, clubopt::kLockOnPublish), QStringLiteral("1"));

    form.distanceOnEllipsoid = false;
    form.lockOnOfficial = false;
    form.lockOnPublish = false;
    ASSERT_EQ(saveSetup(*dm, form, prompter), SetupSaveResult::Updated);
    EXPECT_EQ(ClubDistanceMethod(*dm), DistanceMethod::Flat);
    EXPECT_FALSE(clubopt::lockOnOfficial(*dm));
    EXPECT_FALSE(clubopt::lockOnPublish(*dm));
    // With all three options off, nothing at all is left in the club's options.
    EXPECT_TRUE(clubopt::selectClubOptions(*dm).isEmpty());
}

// Test names get the engine's name as their suffix.
INSTANTIATE_TEST_SUITE_P(Engines, DistanceMethodClub, ::testing::Values(DbEngine::SQLite, DbEngine::PostgreSQL),
                         [](const auto& info) { return std::string(TempClub::engineName(info.param)); });

}  // namespace
