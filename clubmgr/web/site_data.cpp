/*
 * Reads the site's content from the club database through query helpers. siteRaces builds the race
 * list with unique folders, newest first, and the two lookups search that list. Each per-race
 * function gathers one or two queries, keyed by the race's code and date, into the structures of
 * site_data.h.
 */
#include "site_data.h"

#include "club_queries.h"
#include "distance_table.h"
#include "race_queries.h"
#include "race_table.h"
#include "web_text.h"

#include <QSet>

#include <algorithm>

namespace club::web {

QList<SiteRace> siteRaces(TdmLCXS& dm)
{
    QList<SiteRace> races;
    QSet<QString> taken;
    for (const RaceRow& r : selectRaces(dm)) {
        SiteRace s{r.clubId, r.liberCode, r.liberSite, r.liberSiteAbbr, r.raceCode, r.liberDate, r.liberTime, {}, false};
        // The key of a race is its code and date; a second row with the same key still gets
        // a folder of its own.
        const QString base = raceFolderName(r.liberCode, r.liberDate);
        s.folder = base;
        // Suffixes count up until a name is free: a base used once gives base-2, then base-3. Any
        // name an earlier row took, suffixed or not, is skipped, since every folder goes into
        // taken.
        for (int n = 2; taken.contains(s.folder); ++n) s.folder = QStringLiteral("%1-%2").arg(base).arg(n);
        taken.insert(s.folder);
        races.append(s);
    }
    // Folders are given in table order before sorting, so of two rows with one key, the first in
    // the table keeps the bare name. stable_sort keeps table order among equal dates.
    std::stable_sort(races.begin(), races.end(),
                     [](const SiteRace& a, const SiteRace& b) { return a.liberDate > b.liberDate; });
    return races;
}

const SiteRace* raceByFolder(const QList<SiteRace>& races, const QString& folder)
{
    for (const SiteRace& r : races)
        if (r.folder == folder) return &r;
    return nullptr;
}

const SiteRace* raceByCode(const QList<SiteRace>& races, const QString& raceCodeText)
{
    QString code = raceCodeText;
    // Spaces and slashes are removed, so the clock pages' "code / date" text compares against both
    // code forms with the separators gone and case ignored.
    code.remove(QLatin1Char(' '));
    code.remove(QLatin1Char('/'));
    // Newest first, so the first match is the latest race with that code.
    for (const SiteRace& r : races)
        if (r.raceCode.compare(code, Qt::CaseInsensitive) == 0 ||
            RaceCodeFor(r.liberCode, r.liberDate).compare(code, Qt::CaseInsensitive) == 0)
            return &r;
    return nullptr;
}

ClubInfo clubInfo(TdmLCXS& dm)
{
    ClubInfo info;
    // clubName stays empty without club data, and the page header then shows no club line.
    if (const auto club = firstClubData(dm)) info.clubName = club->clubName;
    info.mode = clubMode(dm);
    return info;
}

IndexLine indexLine(TdmLCXS& dm, const SiteRace& race)
{
    return {race, webq::raceOverview(dm, race.liberCode, race.liberDate),
            {webq::clockReadState(dm, race.liberCode, race.liberDate)}};
}

RaceResultData raceResultData(TdmLCXS& dm, const SiteRace& race)
{
    return {race, LoadRaceResult(dm, race.liberCode, race.liberDate),
            {webq::clockReadState(dm, race.liberCode, race.liberDate)}};
}

QList<raceq::StatusLine> memberStats(TdmLCXS& dm, const SiteRace& race)
{
    return raceq::selectRaceStatus(dm, race.liberCode, race.liberDate);
}

QList<DistanceRow> memberDistances(TdmLCXS& dm, const SiteRace& race)
{
    // Distances are read by liberation code alone, without the date.
    return selectDistanceRows(dm, race.liberCode);
}

}  // namespace club::web
