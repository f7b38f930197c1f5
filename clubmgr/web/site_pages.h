#pragma once
// The result site's pages as UTF-8 HTML. The same pages are written by the publisher and
// served by the live view; only the footer differs. Layout of the site (stable names):
//
//   index.html                          the season's races
//   site.css, site.js                   style (screen and print) and the table script
//   races/<folder>/result.html          the ranked result
//   races/<folder>/members.html         statistics per member and clock
//   races/<folder>/distances.html       the members' distances to the race's site
//   races/<folder>/result.csv, .json    the result for other tools (see result_files.h)
//   races/<folder>/combined.html        the race ranked with other clubs' (when published)
//   races/<folder>/combined.csv, .json  the same for other tools

#include "combined_result.h"
#include "distance_table.h"
#include "race_queries.h"
#include "site_data.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <functional>

namespace club::web {

struct PageContext {
    ClubInfo club;
    QDateTime made;     // when the page was made (shown in the footer)
    bool live = false;  // served live rather than published
};

// `hasPages` tells whether a race's pages are in the site (its line links to them),
// `hasCombined` whether its combined list is (the line links it too).
QByteArray indexPage(const PageContext& ctx, const QList<IndexLine>& lines,
                     const std::function<bool(const SiteRace&)>& hasPages,
                     const std::function<bool(const SiteRace&)>& hasCombined = {});
QByteArray resultPage(const PageContext& ctx, const RaceResultData& data);
QByteArray memberStatsPage(const PageContext& ctx, const SiteRace& race, const ClockState& clocks,
                           const QList<raceq::StatusLine>& lines);
// The race ranked together with the same race of other clubs, in the race's folder.
QByteArray combinedPage(const PageContext& ctx, const federation::CombinedResult& result);
QByteArray distancesPage(const PageContext& ctx, const SiteRace& race, const QList<DistanceRow>& lines);
// A page telling why the view cannot be shown now (live view: database busy or failing).
QByteArray messagePage(const PageContext& ctx, const QString& title, const QString& text, const QString& cssClass);

// "Provisional result: 2 of 5 clocks read, last read-out 2026/06/13 18:22:05." or empty.
QString provisionalText(const ClockState& clocks);

// The site's fixed files.
QByteArray siteCss();
QByteArray siteJs();

}  // namespace club::web
