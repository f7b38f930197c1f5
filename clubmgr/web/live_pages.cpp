/*
 * Answers web requests for the club's live results straight from the database. answerLive opens
 * one read transaction and routes the path to the stylesheet, the script, the race index, or a
 * race's pages found by folder name. Any DbError becomes a 503 page. LivePageCache keeps
 * successful answers by path while the data version stays the same. It clears them when the
 * version changes or cannot be read.
 */
#include "live_pages.h"

#include "db_error.h"
#include "db_transaction.h"
#include "dm_lcxs.h"
#include "result_files.h"
#include "site_data.h"
#include "site_pages.h"
#include "web_queries.h"

#include <QDateTime>

namespace club::web {
namespace {

const QByteArray kHtml = "text/html; charset=utf-8";

// The fourth field stays empty here. The redirects below fill it with their target.
LiveAnswer page(int status, QByteArray body) { return {status, kHtml, std::move(body), {}}; }

LiveAnswer notFound(const PageContext& ctx)
{
    return page(404, messagePage(ctx, QStringLiteral("Not found"),
                                 QStringLiteral("There is no such page. The list of races has every result."),
                                 QStringLiteral("empty")));
}

LiveAnswer racePage(TdmLCXS& dm, const PageContext& ctx, const SiteRace& race, const QString& file)
{
    if (file == QLatin1String("result.html")) return page(200, resultPage(ctx, raceResultData(dm, race)));
    if (file == QLatin1String("members.html")) {
        const ClockState clocks{webq::clockReadState(dm, race.liberCode, race.liberDate)};
        return page(200, memberStatsPage(ctx, race, clocks, memberStats(dm, race)));
    }
    if (file == QLatin1String("distances.html")) return page(200, distancesPage(ctx, race, memberDistances(dm, race)));
    if (file == QLatin1String("result.csv")) return {200, "text/csv; charset=utf-8", resultCsv(raceResultData(dm, race)), {}};
    if (file == QLatin1String("result.json"))
        return {200, "application/json", resultJson(raceResultData(dm, race), ctx.club.mode, ctx.made), {}};
    // "/races/<folder>/" gives an empty file name, and the redirect is relative to that folder.
    if (file.isEmpty()) return {302, kHtml, {}, "result.html"};
    return notFound(ctx);
}

LiveAnswer answer(TdmLCXS& dm, const QString& path)
{
    if (path == QLatin1String("/site.css")) return {200, "text/css; charset=utf-8", siteCss(), {}};
    if (path == QLatin1String("/site.js")) return {200, "text/javascript; charset=utf-8", siteJs(), {}};
    const PageContext ctx{clubInfo(dm), QDateTime::currentDateTime(), true};
    const QList<SiteRace> races = siteRaces(dm);
    if (path == QLatin1String("/") || path == QLatin1String("/index.html")) {
        QList<IndexLine> lines;
        for (const SiteRace& r : races) lines.append(indexLine(dm, r));
        // The filter accepts every race, so the index lists them all.
        return page(200, indexPage(ctx, lines, [](const SiteRace&) { return true; }));
    }
    const QStringList parts = path.split(QLatin1Char('/'));  // "", "races", folder, file
    // A folder that matches no race falls through to notFound.
    if (parts.size() == 4 && parts[0].isEmpty() && parts[1] == QLatin1String("races"))
        if (const SiteRace* race = raceByFolder(races, parts[2])) return racePage(dm, ctx, *race, parts[3]);
    // "/races/<folder>" with no trailing slash is sent to that race's absolute result page.
    if (parts.size() == 3 && parts[1] == QLatin1String("races") && raceByFolder(races, parts[2]))
        return {301, kHtml, {}, QStringLiteral("/races/%1/result.html").arg(parts[2]).toUtf8()};
    return notFound(ctx);
}

}  // namespace

LiveAnswer answerLive(TdmLCXS& dm, const QString& path)
{
    // The error page gets empty club information, because the club itself may be what cannot be
    // read.
    const PageContext bare{{}, QDateTime::currentDateTime(), true};
    try {
        // One read transaction per request: every list of the page comes from the same moment.
        const DbReadTransaction snapshot(dm);
        return answer(dm, path);
    } catch (const DbError& e) {
        return page(503, messagePage(bare, QStringLiteral("Results not available just now"),
                                     QStringLiteral("The club database cannot be read at the moment (%1). "
                                                    "Load the page again in a few seconds.")
                                         .arg(e.message()),
                                     QStringLiteral("busy")));
    }
}

LiveAnswer LivePageCache::answer(TdmLCXS& dm, const QString& path)
{
    std::optional<qint64> version;
    try {
        version = webq::dataVersion(dm);
    } catch (const DbError&) {
        // answerLive says why the database cannot be read.
    }
    // Without a readable version, the cache is cleared and nothing is served from it or stored in
    // it.
    if (!version || version != version_) {
        pages_.clear();
        version_ = version;
    }
    if (version) {
        const auto hit = pages_.constFind(path);
        // A hit answers without querying anything beyond the version.
        if (hit != pages_.constEnd()) return *hit;
    }
    LiveAnswer a = answerLive(dm, path);
    // Only 200 answers are kept. Not-found pages, redirects and 503 pages are built again for each
    // request.
    if (version && a.status == 200) {
        constexpr int kPagesKept = 8;  // a race night's few busy pages, without holding many big ones
        // When the cache is full it is emptied whole, not one page at a time.
        if (pages_.size() >= kPagesKept) pages_.clear();
        pages_.insert(path, a);
    }
    return a;
}

}  // namespace club::web
