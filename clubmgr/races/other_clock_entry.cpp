/*
 * Stores one hand-entered arrival for a clock that cannot be read, inside a single transaction.
 * First the loft's clock-time row for the race is updated or added. Then the pigeon's entry is
 * written with its back time, distance, deviation, flying time and speed. The liberation is taken
 * from the stored race, and the result is computed from the race's sun rows with half-away
 * rounding.
 */
#include "other_clock_entry.h"

#include "clock_time_table.h"
#include "db_transaction.h"
#include "distance_table.h"
#include "dm_lcxs.h"
#include "flight_math.h"
#include "race_entry_table.h"
#include "race_queries.h"
#include "race_result.h"
#include "race_table.h"

using namespace raceq;
using namespace entryq;

namespace club {

OtherClockResult SaveOtherClockArrival(TdmLCXS& dm, const OtherClockInput& in) {
    OtherClockResult out;
    DbTransaction tx(dm);
    const ClockTimeRow times{in.markedSet, in.masterCheck, in.memberCheck, {}};
    if (findClockTime(dm, in.liberCode, in.liberDate, in.loftNo))
        updateClockTime(dm, in.liberCode, in.liberDate, in.loftNo, times);
    else
        insertClockTime(dm, in.liberCode, in.liberDate, in.loftNo, times);

    // The arrival is cut to whole seconds and read as UTC, so any milliseconds in the time never
    // reach the back time or the flying seconds.
    const QDateTime arrival(in.arrivalDate, QTime(in.arrivalTime.hour(), in.arrivalTime.minute(),
                                                  in.arrivalTime.second()), Qt::UTC);
    out.backTime = BackTimeText(arrival, false);
    out.dist = distanceYards(dm, in.liberCode, in.loftNo).value_or(0);
    // Truncated toward zero, as a clock's deviation always is.
    out.deviation = in.masterCheck.msecsTo(in.memberCheck) / 1000;

    // With no stored race, the form's date and midnight serve as the liberation. A stored race
    // whose time is not valid also starts at midnight.
    const std::optional<RaceRow> race = findRace(dm, in.liberCode, in.liberDate);
    const QDate libDate = race ? race->liberDate : in.liberDate;
    const QTime libTime = race && race->liberTime.isValid() ? race->liberTime : QTime(0, 0);
    const QDateTime liberation(libDate, libTime, Qt::UTC);

    const EntryResult r = ComputeEntryResult(out.dist, out.deviation, liberation, arrival,
                                             SunRowsOf(dm, RaceCodeFor(in.liberCode, libDate)),
                                             Rounding::HalfAway);
    out.seconds = r.seconds;
    out.flyTime = r.flyTime;
    out.flySpeed = r.flySpeed;
    // An ArrivalAsRead holding nullopt still asks the write to find no entry. Leaving asRead empty
    // writes without any check.
    std::optional<ArrivalAsRead> asRead;
    if (in.checkAsRead)
        asRead = ArrivalAsRead{in.backTimeAsRead};
    // A false return means the entry no longer matches what was read. The result then carries
    // changedElsewhere and no commit happens.
    if (!writeEntryArrival(dm, in.liberCode, in.liberDate, in.pRingNo,
                           {in.clubId, out.backTime, out.flyTime, out.flySpeed, out.dist, out.deviation}, asRead)) {
        out.changedElsewhere = true;
        return out;   // the transaction rolls the clock-time row back
    }
    tx.commit();
    return out;
}

}  // namespace club
