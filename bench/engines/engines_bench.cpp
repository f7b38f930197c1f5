// The club's heavy reads and writes on both engines, in one run:
//   BM_HomeList/<engine>         the Home page's clock list of 5,000 lofts with a clock each
//   BM_ResultList50k/<engine>    the ranked result of a 50,000-entry race
//   BM_LoftDistUpdate5k/<engine> "LoftDistUpdate" for 5,000 lofts
// PostgreSQL runs when CLUB_TEST_PG names a server; each club gets a schema of its own
// there, filled by copying the SQLite club (the copy used by --copy-to), dropped at the end.
#include "club_copy.h"
#include "club_queries.h"
#include "db_admin.h"
#include "db_connect.h"
#include "db_transaction.h"
#include "distance_update.h"
#include "dm_lcxs.h"
#include "race_result.h"
#include "synthetic_club.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <stdexcept>

namespace {

enum Engine { kSQLite = 0, kPostgreSQL = 1 };

benchclub::ClubPlan bigRace()
{
    benchclub::ClubPlan s;
    s.lofts = 1000;
    s.pigeonsPerLoft = 50;
    s.entries = 50000;
    return s;
}

benchclub::ClubPlan fiveThousandLofts()
{
    benchclub::ClubPlan s;
    s.lofts = 5000;
    s.pigeonsPerLoft = 0;
    s.entries = 0;
    s.mode = 1;
    return s;
}

// A club on one engine; the PostgreSQL one lives in a schema dropped when it goes.
struct EngineClub {
    benchclub::Club sqlite;
    std::unique_ptr<benchclub::PostgresCopy> pg;
    TdmLCXS& dm() { return pg ? *pg->dm : *sqlite.dm; }
};

std::unique_ptr<EngineClub> makeClub(const benchclub::ClubPlan& plan, bool clocks, Engine engine)
{
    auto c = std::make_unique<EngineClub>();
    c->sqlite = benchclub::create(plan);
    if (clocks) {
        TdmLCXS& dm = *c->sqlite.dm;
        DbTransaction tx(dm);
        for (int l = 0; l < plan.lofts; ++l)
            dm.insertRow("LCX_LoftClocks", {{"LoftNo", QString("L%1").arg(l, 5, 10, QChar('0'))},
                                            {"ClockID", QString("CLK%1").arg(l)},
                                            {"LastSynchDate", QDateTime(QDate(2026, 4, 1), QTime(9, 0))}});
        tx.commit();
    }
    if (engine == kSQLite)
        return c;
    static int n = 0;
    c->pg = benchclub::copyToPostgres(*c->sqlite.dm,
                                      QString("bench_%1_%2").arg(QCoreApplication::applicationPid()).arg(++n));
    return c;
}

// Clubs are made once per engine and kind, and kept for the run.
EngineClub& club(const char* kind, Engine engine)
{
    static std::map<std::pair<std::string, int>, std::unique_ptr<EngineClub>> clubs;
    auto& slot = clubs[{kind, engine}];
    if (!slot) {
        const std::string k = kind;
        if (k == "home")
            slot = makeClub(fiveThousandLofts(), true, engine);
        else if (k == "race")
            slot = makeClub(bigRace(), false, engine);
        else
            slot = makeClub(fiveThousandLofts(), false, engine);
    }
    return *slot;
}

bool skipped(benchmark::State& state)
{
    if (state.range(0) == kPostgreSQL && qEnvironmentVariableIsEmpty("CLUB_TEST_PG")) {
        state.SkipWithError("CLUB_TEST_PG is not set (scripts/pg-server.sh start)");
        return true;
    }
    state.SetLabel(state.range(0) == kSQLite ? "SQLite" : "PostgreSQL");
    return false;
}

void BM_HomeList(benchmark::State& state)
{
    if (skipped(state))
        return;
    TdmLCXS& dm = club("home", Engine(state.range(0))).dm();
    for (auto _ : state) {
        const QList<HomeClockRow> rows = selectHomeClocks(dm);
        state.counters["rows"] = rows.size();
    }
}
BENCHMARK(BM_HomeList)->Arg(kSQLite)->Arg(kPostgreSQL)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ResultList50k(benchmark::State& state)
{
    if (skipped(state))
        return;
    const benchclub::ClubPlan plan = bigRace();
    TdmLCXS& dm = club("race", Engine(state.range(0))).dm();
    for (auto _ : state) {
        const club::RaceResult r = club::LoadRaceResult(dm, plan.liberCode, plan.liberDate);
        state.counters["clocked"] = r.clocked();
    }
}
BENCHMARK(BM_ResultList50k)->Arg(kSQLite)->Arg(kPostgreSQL)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LoftDistUpdate5k(benchmark::State& state)
{
    if (skipped(state))
        return;
    const benchclub::ClubPlan plan = fiveThousandLofts();
    TdmLCXS& dm = club("dist", Engine(state.range(0))).dm();
    for (auto _ : state) {
        const club::DistanceUpdateReport r = club::UpdateLoftDistances(dm, plan.clubId, plan.liberCode, plan.liberDate);
        state.counters["lofts"] = r.loftsWritten;
    }
}
BENCHMARK(BM_LoftDistUpdate5k)->Arg(kSQLite)->Arg(kPostgreSQL)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
