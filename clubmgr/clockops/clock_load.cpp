/*
 * Builds the load requests for a loft from database rows and records a started load back into the
 * database. Request fills in the loft number, the loft's position, and one LoadTag per pigeon in
 * the order given; TrainingRequest and RaceRequest add the race identifier. The Record functions
 * are meant for after the clock has taken the load, and each uses the device number the load read
 * from the clock.
 */
#include "clock_load.h"

#include "clock_time_table.h"
#include "clock_values.h"
#include "db_transaction.h"
#include "dm_lcxs.h"
#include "loft_clock_table.h"
#include "loft_table.h"

namespace clockops {

namespace {

LoadRequest Request(ClockOpShared &shared, const QList<clockq::PigeonListRow> &pigeons)
{
    LoadRequest r;
    r.loftNo = shared.values.CurLoftNo;
    LoftPositionMs(shared, r.loftNo, &r.lon, &r.lat);
    for (const clockq::PigeonListRow &p : pigeons)
        r.tags << LoadTag{p.pRingNo, TagRecord(p.eRing, p.randomCode).toLatin1(), p.uid.toLatin1(),
                          RegistrationLabel(p.rRegNumber).toLatin1()};
    return r;
}

} // namespace

void LoftPositionMs(ClockOpShared &shared, const QString &loftNo, int32_t *lon, int32_t *lat)
{
    // A loft that is not found gives the position 0, 0 rather than failing.
    const auto loft = findLoft(*shared.context.dm, loftNo);
    *lon = loft ? StoredCoordinateToMs(loft->loftLon) : 0;
    *lat = loft ? StoredCoordinateToMs(loft->loftLat) : 0;
}

LoadRequest TrainingRequest(ClockOpShared &shared, const QList<clockq::PigeonListRow> &pigeons)
{
    LoadRequest r = Request(shared, pigeons);
    r.training = true;
    r.raceId = QByteArray(kTrainingRaceId);
    return r;
}

LoadRequest RaceRequest(ClockOpShared &shared, const QList<clockq::PigeonListRow> &entries)
{
    LoadRequest r = Request(shared, entries);
    r.raceId = RaceIdentifier(shared.values.CurRaceCode).toLatin1();
    return r;
}

void RecordTrainingLoad(ClockOpShared &shared, const LoadOutcome &load)
{
    recordLoftClock(*shared.context.dm, shared.values.CurLoftNo, load.deviceNo, QDateTime::currentDateTime());
}

void RecordRaceLoad(ClockOpShared &shared, const LoadOutcome &load)
{
    ClockOpValues &v = shared.values;
    TdmLCXS &dm = *shared.context.dm;
    // One transaction: the clock's rows are recorded together or not at all.
    DbTransaction transaction(dm);
    // The clock identity on the entries is a convenience: its failure is undone, the load itself stands.
    runTolerated(dm, [&] {
        clockq::setClockOfLoftEntries(dm, load.deviceNo, v.CurLiberCode, v.CurLiberDate, v.CurLoftNo);
    });
    recordRaceClockLoad(dm, v.CurLiberCode, v.CurLiberDate, v.CurLoftNo, load.deviceNo, load.loaded);
    // The loft's clock row takes the present time, while the race row takes load.loaded, the
    // moment the race was started on the clock.
    recordLoftClock(dm, v.CurLoftNo, load.deviceNo, QDateTime::currentDateTime());
    transaction.commit();
}

QStringList LoadMessages(const LoadOutcome &load)
{
    // The summary of a cancelled load always comes after the refused-tag messages.
    QStringList messages = load.messages;
    if (load.cancelled)
        messages << load.holds;
    return messages;
}

} // namespace clockops
