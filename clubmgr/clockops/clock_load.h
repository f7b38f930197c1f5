// Loading a member's race clock: what the clock is sent (built from the database) and
// what the database keeps once the clock has taken it. The device steps themselves are in
// clock_device.h and run on the clock session's worker.
#pragma once

#include "clock_device.h"
#include "clockop_queries.h"
#include "clockop_shared.h"

namespace clockops {

// Longitude and latitude of the loft in milliseconds of arc (0 for an empty mask).
void LoftPositionMs(ClockOpShared &shared, const QString &loftNo, int32_t *lon, int32_t *lat);

// Training flight "F0000001" for CurLoftNo with these pigeons (E_Ring order).
LoadRequest TrainingRequest(ClockOpShared &shared, const QList<clockq::PigeonListRow> &pigeons);
// The race CurRaceCode for CurLoftNo with these entries (E_Ring order).
LoadRequest RaceRequest(ClockOpShared &shared, const QList<clockq::PigeonListRow> &entries);

// After a started training: the loft's clock row. After a started race also the clock on
// the loft's entries and the race's clock-time row. One transaction each.
void RecordTrainingLoad(ClockOpShared &shared, const LoadOutcome &load);
void RecordRaceLoad(ClockOpShared &shared, const LoadOutcome &load);

// The messages of a load, in order: refused tags, then what a cancelled load left.
QStringList LoadMessages(const LoadOutcome &load);

} // namespace clockops
