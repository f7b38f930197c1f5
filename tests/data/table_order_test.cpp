// "Table order" is the order rows were added, on every page: the member lists of the Member
// page, the other-clock panel and the clock pages agree (SQLite would otherwise give the
// names alphabetically through the name index). Every list a page shows in table order is
// read by its table module through sqlTableOrder (table_order.h); each case below adds its
// rows in an order that differs from the alphabetical one.
#include "club_queries.h"
#include "engine_param.h"
#include "feather_colour_table.h"
#include "loft_clock_table.h"
#include "loft_table.h"
#include "pigeon_table.h"
#include "race_queries.h"
#include "race_table.h"
#include "site_table.h"
#include "sunset_sunrise_table.h"

#include <functional>

namespace {

class TableOrder : public EngineTest {};

const QStringList kAdded{"Zed", "Ann", "Mia"};

TEST_P(TableOrder, LoftNamesAsAddedOnEveryPage)
{
    for (const QString& name : kAdded)
        dm().insertRow("LCX_LoftData", {{"LoftNo", "L" + name}, {"LoftName", name}});
    EXPECT_EQ(selectLoftNames(dm()), kAdded);
    EXPECT_EQ(raceq::selectRaceLoftNames(dm()), kAdded);
}

TEST_P(TableOrder, EveryTableOrderListKeepsTheOrderRowsWereAdded)
{
    struct Case {
        const char* list;
        std::function<void(TdmLCXS&, const QString&)> add;   // one row keyed by the text
        std::function<QStringList(TdmLCXS&)> read;           // the keys as the list gives them
    };
    const QList<Case> cases{
        {"site codes",
         [](TdmLCXS& dm, const QString& k) { dm.insertRow("LCX_LiberateSite", {{"LiberCode", k}, {"LiberSite", k}}); },
         [](TdmLCXS& dm) {
             QStringList keys;
             for (const SiteRow& s : selectSites(dm)) keys << s.liberCode;
             EXPECT_EQ(selectSiteCodes(dm), keys);
             return keys;
         }},
        {"rings of a loft",
         [](TdmLCXS& dm, const QString& k) { dm.insertRow("LCX_PigData", {{"LoftNo", "L1"}, {"PRingNo", k}}); },
         [](TdmLCXS& dm) {
             QStringList keys;
             for (const PigeonRow& p : selectLoftPigeons(dm, "L1")) keys << p.pRingNo;
             EXPECT_EQ(selectLoftRings(dm, "L1"), keys);
             return keys;
         }},
        {"feather colours",
         [](TdmLCXS& dm, const QString& k) { dm.insertRow("LCX_FeatherColor", {{"ColorType", k}, {"FeathColor", k}}); },
         [](TdmLCXS& dm) {
             QStringList keys;
             for (const FeatherColorRow& c : selectFeatherColors(dm)) keys << c.colorType;
             return keys;
         }},
        {"clubs",
         [](TdmLCXS& dm, const QString& k) { insertClubMap(dm, k, k); },
         [](TdmLCXS& dm) {
             QStringList keys;
             for (const ClubMapRow& c : selectClubMap(dm)) keys << c.clubId;
             return keys;
         }},
        {"clocks of a loft",
         [](TdmLCXS& dm, const QString& k) { insertLoftClock(dm, "L1", k); },
         [](TdmLCXS& dm) {
             QStringList keys;
             for (const LoftClockRow& c : selectLoftClocks(dm, "L1")) keys << c.clockId;
             return keys;
         }},
        {"races",
         [](TdmLCXS& dm, const QString& k) {
             dm.insertRow("LCX_RaceData", {{"ClubID", "C"}, {"LiberCode", k}, {"LiberDate", QDate(2026, 5, 16)}});
         },
         [](TdmLCXS& dm) {
             QStringList keys;
             for (const RaceRow& r : selectRaces(dm)) keys << r.liberCode;
             return keys;
         }},
        {"sun table in table order",
         [](TdmLCXS& dm, const QString& k) { insertSunRow(dm, "R1", SunTableRow{QDate(2026, 5, 16), {}, {}, k}); },
         [](TdmLCXS& dm) {
             QStringList keys;
             for (const SunTableRow& s : selectSunRows(dm, "R1", false)) keys << s.location;
             return keys;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        for (const QString& key : kAdded)
            c.add(dm(), key);
        EXPECT_EQ(c.read(dm()), kAdded);
    }
}

INSTANTIATE_ON_ENGINES(TableOrder);

} // namespace
