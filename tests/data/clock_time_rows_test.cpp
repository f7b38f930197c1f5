// The race's clock-time rows: a read-out writes the row of the loft being read only.
#include "clock_time_table.h"
#include "clockop_queries.h"
#include "engine_param.h"
#include "race_queries.h"

namespace {

class ClockTimeRows : public EngineTest {};

TEST_P(ClockTimeRows, ReadOutWritesOnlyTheRowOfTheLoftBeingRead)
{
    const QDate day(2014, 8, 19);
    const QDateTime loaded(day.addDays(-1), QTime(19, 0));
    // One clock loaded for two lofts, and another clock.
    recordRaceClockLoad(dm(), "AB12", day, "L1", "CLK1", loaded);
    recordRaceClockLoad(dm(), "AB12", day, "L2", "CLK1", loaded.addSecs(60));
    recordRaceClockLoad(dm(), "AB12", day, "L3", "CLK2", loaded.addSecs(120));
    const QDateTime master(day, QTime(20, 0, 0)), clock(day, QTime(20, 0, 5));
    recordRaceClockUpload(dm(), "AB12", day, "L2", "CLK1", master, clock);

    const auto l1 = findClockTime(dm(), "AB12", day, "L1");
    const auto l2 = findClockTime(dm(), "AB12", day, "L2");
    const auto l3 = findClockTime(dm(), "AB12", day, "L3");
    ASSERT_TRUE(l1 && l2 && l3);
    EXPECT_FALSE(l1->ulMasterTime.isValid());
    EXPECT_FALSE(l1->ulClockTime.isValid());
    EXPECT_EQ(l1->dlMarkedTime, loaded);
    EXPECT_EQ(l2->ulMasterTime, master);
    EXPECT_EQ(l2->ulClockTime, clock);
    EXPECT_FALSE(l3->ulMasterTime.isValid());
}

INSTANTIATE_ON_ENGINES(ClockTimeRows);

} // namespace
