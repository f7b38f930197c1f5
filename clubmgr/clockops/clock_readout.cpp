/*
 * Turns a race clock's read-out into race results. EntryFromRecord cuts one record text into an
 * ArrivalEntry. WriteReadOut first collects what all entries share: the liberation moment, the
 * race's sun rows and the loft's distance. It then records the clock's upload times and takes each
 * filled entry in turn, inside one DbTransaction that is committed only after the last entry. Each
 * entry is matched to a pigeon entered in the current race, checked by security code and UID, and
 * then written or rejected through one ResultWriter.
 */
#include "clock_readout.h"

#include "clock_device.h"
#include "clock_time_table.h"
#include "clock_values.h"
#include "clockop_queries.h"
#include "race_entry_results.h"
#include "db_transaction.h"
#include "distance_table.h"
#include "dm_lcxs.h"
#include "flight_math.h"
#include "race_table.h"
#include "sunset_sunrise_table.h"

#include <cmath>

namespace clockops {

ArrivalEntry EntryFromRecord(const QString &record)
{
    ArrivalEntry e;
    e.filled = true;
    // Characters 0-7 followed by characters 12-13, so the last two characters of ringId always
    // equal tagRandom; the lookups below use only its first 8.
    e.ringId = record.mid(0, 8) + record.mid(12, 2);
    e.tagRandom = record.mid(12, 2);
    e.realRandom = record.mid(28, 2);
    e.arrival = record.mid(32, 16);
    e.uidReal = record.mid(48, 8);
    // An all-zero UID text is stored as empty, which lets the UID check in WriteReadOut pass this
    // entry.
    if (e.uidReal == QLatin1String("00000000"))
        e.uidReal.clear();
    return e;
}

ReadOutWrite WriteReadOut(ClockOpShared &shared, const ReadOutcome &read)
{
    TdmLCXS &dm = *shared.context.dm;
    ClockOpValues &v = shared.values;
    ReadOutWrite out;
    // Returns before the transaction is opened, so nothing is recorded and written stays 0.
    if (read.accepted < 1) {
        out.messages << QStringLiteral("Clock no record be uploaded   ! ");
        return out;
    }
    // What every entry of this clock shares: the race, its sun table and the loft's distance.
    QTime liberTime(0, 0);
    // The last matching race row with a valid time wins; with none, the liberation is taken as
    // midnight of CurLiberDate.
    for (const RaceRow &r : selectRaces(dm))
        if (r.liberCode == v.CurLiberCode && r.liberDate == v.CurLiberDate && r.liberTime.isValid())
            liberTime = r.liberTime;
    const QDateTime liberation(v.CurLiberDate, liberTime);
    QVector<club::SunRow> sun;
    for (const SunTableRow &r : selectSunRows(dm, v.CurRaceCode, true))
        sun << club::SunRow{r.raceDate, r.sunSet, r.sunRise, QString()};
    // With no distance row the results are written with distance 0.
    const int distance = distanceYards(dm, v.CurLiberCode, v.CurLoftNo).value_or(0);

    // One clock's upload times and results are written together: a statement that fails
    // leaves none of them, so a clock is never half in the result list (and 2,000
    // arrivals do not cost 2,000 separate commits).
    DbTransaction transaction(dm);
    recordRaceClockUpload(dm, v.CurLiberCode, v.CurLiberDate, v.CurLoftNo, read.deviceNo, read.t2Auth,
                                  read.t2Device);
    // Fetched once for the whole read-out instead of once per arrival.
    const clockq::ReadoutLookups known = clockq::readoutLookups(dm, v.CurLiberCode, v.CurLiberDate);
    entryq::ResultWriter writer(dm, v.CurLiberCode, v.CurLiberDate);
    for (const ArrivalEntry &e : read.table) {
        if (!e.filled)
            continue;
        const auto pigeon = known.pRingNoByERing.constFind(e.ringId.left(8));
        if (pigeon == known.pRingNoByERing.constEnd()) {
            // Never attributed to another pigeon.
            out.messages << QStringLiteral("PRingNo not found in this race (") + e.ringId.left(8) + QStringLiteral(")!!");
            continue;
        }
        const QString &pRingNo = *pigeon;
        // value() gives 0 for a pigeon with no entry, so zero entries and more than one entry are
        // both skipped and nothing is written for them.
        if (known.entriesOfPigeon.value(pRingNo) != 1) {
            out.messages << QStringLiteral("PRingNo not found in this race (") + pRingNo + QStringLiteral(")!!");
            continue;
        }
        int ms = 0;
        // Whole seconds in local time plus the milliseconds added next. An impossible clock date
        // throws ClockOpError here, which leaves the loop before commit.
        const QDateTime arrivalWall = ClockTimeToDateTime(e.arrival, &ms);
        const QString backTime = ClockTimeToText(e.arrival);
        const QDateTime arrival = arrivalWall.addMSecs(ms);
        const long long seconds =
            club::FlyingSeconds(v.TimeVari, liberation, arrival, sun, club::Rounding::HalfAway);
        // A rejected arrival still passes its UID and real random code to the writer, but it is
        // not counted in written.
        if (e.tagRandom != e.realRandom) {
            out.messages << QStringLiteral("Security Code not match !! ");
            writer.reject(pRingNo, e.uidReal, e.realRandom);
            continue;
        }
        // An entry whose clock read no UID skips this check.
        if (!e.uidReal.isEmpty() && !known.knownUids.contains(e.uidReal)) {
            out.messages << QStringLiteral("UID Not Match  !!");
            writer.reject(pRingNo, e.uidReal, e.realRandom);
            continue;
        }
        entryq::ResultWrite r;
        r.backTime = backTime;
        r.flyTime = club::SecondsToFlyTime(seconds);
        r.flySpeed = club::FlySpeed(distance, seconds);
        r.dist = distance;
        r.clockId = read.deviceNo;
        r.uidReal = e.uidReal;
        r.timeVari = v.TimeVari;
        r.realRandom = e.realRandom;
        writer.write(pRingNo, r);
        ++out.written;
    }
    // Reached only when no entry threw. The messages keep the order of the record table.
    transaction.commit();
    return out;
}

} // namespace clockops
