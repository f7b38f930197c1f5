// "Table order" is the order rows were added, on every page: the member lists of the Member
// page, the other-clock panel and the clock pages agree (SQLite would otherwise give the
// names alphabetically through the name index).
#include "clockop_queries.h"
#include "engine_param.h"
#include "loft_table.h"
#include "race_queries.h"

namespace {

class TableOrder : public EngineTest {};

TEST_P(TableOrder, LoftNamesAsAddedOnEveryPage)
{
    for (const char* name : {"Zed", "Ann", "Mia"})
        dm().insertRow("LCX_LoftData", {{"LoftNo", QString("L") + name}, {"LoftName", name}});
    const QStringList added{"Zed", "Ann", "Mia"};
    EXPECT_EQ(selectLoftNames(dm()), added);
    EXPECT_EQ(raceq::selectRaceLoftNames(dm()), added);
}

INSTANTIATE_ON_ENGINES(TableOrder);

} // namespace
