// Speed targets of federation work: the combined ranking of 10 clubs with 5,000 entries
// each under 2 s (opening the other clubs read-only included), and "LoftDistUpdate" for
// 5,000 lofts on the WGS84 ellipsoid under 2 s.
#include "combine_workflow.h"
#include "distance_update.h"
#include "dm_lcxs.h"
#include "synthetic_club.h"
#include "udl_file.h"

#include <QFile>

#include <benchmark/benchmark.h>

#include <vector>

namespace {

benchclub::ClubPlan clubPlan(int i) {
    benchclub::ClubPlan p;
    p.lofts = 250;
    p.pigeonsPerLoft = 20;
    p.entries = 5000;
    p.ringPrefix = QStringLiteral("C%1").arg(i);
    return p;
}

// A club folder: the synthetic club's database with the LCXS.udl naming it.
benchclub::Club clubFolder(int i) {
    benchclub::Club c = benchclub::create(clubPlan(i));
    QFile udl(c.dir->filePath(QStringLiteral("LCXS.udl")));
    if (!udl.open(QIODevice::WriteOnly)) throw std::runtime_error("cannot write LCXS.udl");
    udl.write(udlTextForSqlite(QStringLiteral("Volaro_Europe.mdb")).toUtf8());
    return c;
}

void BM_CombinedRanking10x5k(benchmark::State& state) {
    std::vector<benchclub::Club> clubs;
    for (int i = 0; i < 10; ++i) clubs.push_back(clubFolder(i));
    QStringList others;
    for (int i = 1; i < 10; ++i) others.append(clubs[i].dir->path());
    const benchclub::ClubPlan plan = clubPlan(0);
    for (auto _ : state) {
        const club::federation::CombineOutcome out = club::federation::CombineWithFolders(
            *clubs[0].dm, clubs[0].dir->path(), others, plan.liberCode, plan.liberDate);
        if (!out.ok) state.SkipWithError(out.error.toStdString().c_str());
        state.counters["ranked"] = double(out.result.rows.size());
    }
}
BENCHMARK(BM_CombinedRanking10x5k)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LoftDistUpdateEllipsoid5k(benchmark::State& state) {
    benchclub::ClubPlan plan;
    plan.lofts = 5000;
    plan.pigeonsPerLoft = 0;
    plan.entries = 0;
    benchclub::Club club = benchclub::create(plan);
    club::SetClubDistanceMethod(*club.dm, club::DistanceMethod::Ellipsoid);
    for (auto _ : state) {
        const club::DistanceUpdateReport r =
            club::UpdateLoftDistances(*club.dm, plan.clubId, plan.liberCode, plan.liberDate);
        state.counters["lofts"] = r.loftsWritten;
    }
}
BENCHMARK(BM_LoftDistUpdateEllipsoid5k)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
