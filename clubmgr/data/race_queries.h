#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QTime>
#include <QVariant>

#include <optional>

class TdmLCXS;

namespace raceq {

// What the Races page reads over a race's entries joined with the register: race status,
// results and the arrivals of a loft. The races, sites, distances, sun table, lofts, pigeons
// and the entries themselves are read and written by their table modules (race_table.h,
// site_table.h, distance_table.h, sunset_sunrise_table.h, loft_table.h, pigeon_table.h,
// race_entry_table.h).
// A race is found by its LiberCode and the calendar date of its LiberDate.

// ---- Race status ----------------------------------------------------------------------------

// One line per loft and clock of the race's entries, entries of no loft and no clock first.
struct StatusLine {
    QString loftNo;      // empty for entries whose pigeon is not in the register
    QString loftName;
    QString clockId;
    int markedCnt = 0;   // entries whose pigeon is in the register
    int arriveCnt = 0;   // entries with an arrival
};
QList<StatusLine> selectRaceStatus(TdmLCXS& dm, const QString& liberCode, const QDate& liberDate);

// ---- Results --------------------------------------------------------------------------------

struct ResultEntry {
    QString pRingNo;
    QString backTime;
    QString flyTime;
    QVariant flySpeed;    // null when empty
    QVariant dist;
    QVariant timeVari;
    bool inRegister = false;   // the pigeon is in LCX_PigData
    QString loftNo;
    QString loftName;
    QString rCountry, rYear, rRegLetter, rRegNumber;
    QString sex, colorType;
    bool hasDistanceRow = false;   // the pigeon's loft has a distance row for the code
    QVariant yards;                // that row's Yards
    QVariant storedLiberDate;      // the entry's LiberDate as stored, to write it back by key
    QVariant otherVari;            // deviation typed with an other-clock arrival; null otherwise
};

}  // namespace raceq
// Texts and values only: a list of 50,000 entries grows by moving memory, not entry by entry.
Q_DECLARE_TYPEINFO(raceq::ResultEntry, Q_RELOCATABLE_TYPE);
namespace raceq {

// The race's entries that have a BackTime (or all of them), in the database's order.
QList<ResultEntry> selectArrivedEntries(TdmLCXS& dm, const QString& liberCode, const QDate& liberDate,
                                        bool arrivedOnly = true);

struct RaceCounts {
    int members = 0;   // distinct lofts among the entries; unregistered pigeons count as one
    int birdsSent = 0;
};

// ---- Other clocks ---------------------------------------------------------------------------

// Every loft name once, in table order.
QStringList selectRaceLoftNames(TdmLCXS& dm);

struct RingArrival {
    QString pRingNo;
    QString backTime;    // empty when the pigeon has no arrival in the race
};
// Every pigeon of the loft by ring number, with its arrival in the race.
QList<RingArrival> selectLoftArrivals(TdmLCXS& dm, const QString& loftNo, const QString& liberCode,
                                      const QDate& liberDate);
}  // namespace raceq
