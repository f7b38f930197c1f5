#pragma once

#include <QDate>
#include <QDateTime>
#include <QVariant>

#include <optional>

class TdmLCXS;

// Read-only statements of the published and live result pages (clubmgr/web). The ranking
// itself comes from the Races page's result (club::LoadRaceResult); these add what only
// the web pages show.

namespace webq {

// How far the race's clocks have been read back: rows of LCX_RaceClockTime for the race,
// those with a read-out (ULMasterTime), and the latest read-out.
struct ClockReadState {
    int clocks = 0;
    int read = 0;
    QDateTime lastReadOut;  // invalid when no clock was read
};
ClockReadState clockReadState(TdmLCXS& dm, const QString& liberCode, const QDate& liberDate);

// One line of the season's index: the race's entries counted as the result counts them
// (every entry sent, those with an arrival clocked) and the range of the entered lofts'
// distances (LCX_LoftLibPointDist.Yards, zero left out), null when there is none.
struct RaceOverview {
    int birdsSent = 0;
    int birdsClocked = 0;
    QVariant minDistance;
    QVariant maxDistance;
};
RaceOverview raceOverview(TdmLCXS& dm, const QString& liberCode, const QDate& liberDate);

// SQLite: the connection's count of changes committed by other connections
// (PRAGMA data_version); two equal values on one connection mean nothing changed in
// between. nullopt on PostgreSQL, where there is no such count.
std::optional<qint64> dataVersion(TdmLCXS& dm);

}  // namespace webq
