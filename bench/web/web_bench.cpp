// The result site at club scale:
//  - publishing a season of 30 races with 50,000 entries in all (goal: under 3 s);
//  - one live result page of a race with 50,000 entries (goal: under 200 ms a request):
//    made anew from the database (the first request after a change), split into ranking and
//    HTML, and over HTTP while the database is unchanged.
#include "db_transaction.h"
#include "dm_lcxs.h"
#include "live_pages.h"
#include "live_server.h"
#include "race_entry_table.h"
#include "site_data.h"
#include "site_pages.h"
#include "site_publish.h"
#include "synthetic_club.h"

#include <benchmark/benchmark.h>
#include <httplib.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <thread>

namespace {

// 30 races of about 1,667 entries each: the first written by the synthetic club, the
// others copies of it on the following Saturdays.
benchclub::Club& season()
{
    static benchclub::Club club = [] {
        benchclub::ClubPlan plan;
        plan.lofts = 400;
        plan.pigeonsPerLoft = 5;
        plan.entries = 1667;
        plan.liberDate = QDate(2014, 4, 5);
        benchclub::Club c = benchclub::create(plan);
        TdmLCXS& dm = *c.dm;
        DbTransaction tx(dm);
        for (int r = 1; r < 30; ++r) {
            const QDate d = plan.liberDate.addDays(7 * r);
            dm.insertRow("LCX_RaceData", {{"ClubID", plan.clubId}, {"LiberCode", plan.liberCode}, {"LiberSite", "Orleans"},
                                          {"LiberSiteAbbr", "ORL"}, {"LiberDate", d}, {"LiberTime", plan.liberTime},
                                          {"RaceCode", plan.liberCode + d.toString("MMdd")}});
            copyRaceEntries(dm, plan.liberCode, plan.liberDate, d);
        }
        tx.commit();
        return c;
    }();
    return club;
}

benchclub::Club& bigRace()
{
    static benchclub::Club club = [] {
        benchclub::ClubPlan plan;
        plan.lofts = 1000;
        plan.pigeonsPerLoft = 50;
        plan.entries = 50000;
        return benchclub::create(plan);
    }();
    return club;
}

void BM_PublishSeason(benchmark::State& state)
{
    TdmLCXS& dm = *season().dm;
    const QTemporaryDir out;
    int races = 0;
    for (auto _ : state) {
        const club::web::PublishOutcome o = club::web::publishSite(dm, out.filePath("site"));
        if (!o.ok) state.SkipWithError(o.error.toStdString().c_str());
        races = o.races;
    }
    state.counters["races"] = races;
    state.counters["entries"] = countRaceEntries(dm);
}
BENCHMARK(BM_PublishSeason)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LiveResultPage(benchmark::State& state)
{
    ConnectionSettings s = bigRace().dm->settings();
    s.readOnly = true;
    TdmLCXS dm(s);
    const QString path = "/races/" + club::web::siteRaces(dm).first().folder + "/result.html";
    qint64 bytes = 0;
    for (auto _ : state) {
        const club::web::LiveAnswer a = club::web::answerLive(dm, path);
        if (a.status != 200) state.SkipWithError("the page was not made");
        bytes = a.body.size();
    }
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_LiveResultPage)->Unit(benchmark::kMillisecond)->Iterations(10);

// The two halves of a page made anew: the Races page's ranking, and the HTML.
void BM_RankingOnly(benchmark::State& state)
{
    TdmLCXS& dm = *bigRace().dm;
    const club::web::SiteRace race = club::web::siteRaces(dm).first();
    for (auto _ : state) benchmark::DoNotOptimize(club::web::raceResultData(dm, race).result.rows.size());
}
BENCHMARK(BM_RankingOnly)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_HtmlOnly(benchmark::State& state)
{
    TdmLCXS& dm = *bigRace().dm;
    const club::web::RaceResultData data = club::web::raceResultData(dm, club::web::siteRaces(dm).first());
    const club::web::PageContext ctx{club::web::clubInfo(dm), QDateTime::currentDateTime(), true};
    for (auto _ : state) benchmark::DoNotOptimize(club::web::resultPage(ctx, data).size());
}
BENCHMARK(BM_HtmlOnly)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_LiveResultPageOverHttp(benchmark::State& state)
{
    club::web::LiveServer server(bigRace().dm->settings());
    const int port = server.bind("127.0.0.1", 0, nullptr);
    std::thread runner([&server] { server.run(); });
    TdmLCXS dm(bigRace().dm->settings());
    const std::string path =
        ("/races/" + club::web::siteRaces(dm).first().folder + "/result.html").toStdString();
    httplib::Client client("127.0.0.1", port);
    client.set_read_timeout(30, 0);
    // Unchanged database: after the first request the server sends the page it keeps.
    const httplib::Headers identity{{"Accept-Encoding", "identity"}};
    client.Get(path.c_str(), identity);  // the server thread's connection is opened outside the measure
    for (auto _ : state) {
        const auto res = client.Get(path.c_str(), identity);
        if (!res || res->status != 200) state.SkipWithError("no page");
    }
    server.stop();
    runner.join();
}
BENCHMARK(BM_LiveResultPageOverHttp)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
