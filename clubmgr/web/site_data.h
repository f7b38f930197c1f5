#pragma once
// What the result site shows, read from the club database: the season's races, and per
// race the ranked result (the Races page's own LoadRaceResult), the statistics per member
// and the members' distances. Widget-free; used by the publisher and the live server.

#include "distance_table.h"
#include "race_result.h"
#include "web_queries.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QTime>

class TdmLCXS;

namespace club::web {

struct SiteRace {
    QString clubId, liberCode, liberSite, liberSiteAbbr, raceCode;
    QDate liberDate;
    QTime liberTime;  // invalid when the race has no liberation time
    QString folder;   // the race's folder in the site (unique within the site)
    // The race's folder holds a combined list (set by the publisher; its pages link it).
    bool combined = false;
};

// Every race, newest first (equal dates in table order), with unique folder names.
QList<SiteRace> siteRaces(TdmLCXS& dm);
// The race with this folder name, or null.
const SiteRace* raceByFolder(const QList<SiteRace>& races, const QString& folder);
// The race named by a race code or the clock pages' text ("ORL1 / 0613"); of several
// with that code the latest. Null when there is none.
const SiteRace* raceByCode(const QList<SiteRace>& races, const QString& raceCodeText);

struct ClubInfo {
    QString clubName;
    int mode = 0;  // LCX_ClubData.Mode: 0 metric, 1 imperial
};
ClubInfo clubInfo(TdmLCXS& dm);

// The race's read-out state as the pages announce it.
struct ClockState {
    webq::ClockReadState read;
    // The clocks are not all read back yet.
    bool provisional() const { return read.read < read.clocks; }
};

struct IndexLine {
    SiteRace race;
    webq::RaceOverview overview;
    ClockState clocks;
};
IndexLine indexLine(TdmLCXS& dm, const SiteRace& race);

struct RaceResultData {
    SiteRace race;
    RaceResult result;  // ranked by the Races page's LoadRaceResult
    ClockState clocks;
};
RaceResultData raceResultData(TdmLCXS& dm, const SiteRace& race);

// The statistics per member and clock (as the race statistics printout) and the members'
// distances to the race's site (as the distance printout).
QList<raceq::StatusLine> memberStats(TdmLCXS& dm, const SiteRace& race);
QList<DistanceRow> memberDistances(TdmLCXS& dm, const SiteRace& race);

}  // namespace club::web
