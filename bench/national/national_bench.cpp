// A national race (50,000 entries, 45,000 clocked) on the road a secretary takes after the
// last clock is read: the Races page opens the result, recalculates it from a liberation
// moment and shows it again, prints it to a PDF (1,047 pages), and the club publishes its
// result site. BM_NationalRoad runs the whole road through the page's own buttons and
// reports each step's seconds as counters; the other benchmarks run one step each.
//
// Seconds on the 2-core machine, before (the measure that set the goals) and now:
//   step                          SQLite before   goal
//   open the result (page)             1.1
//   recalculate + show again           4.8        recalculation < 0.5
//   result PDF                         3.85       < 1
//   publish                            1.83       < 0.5 (one race 2.39)
//   whole road                        11.5        < 3 (PostgreSQL < 6)
// The figures of this code are in docs/performance.md.
#include "club_copy.h"
#include "db_admin.h"
#include "db_connect.h"
#include "dm_lcxs.h"
#include "prompter.h"
#include "race_result.h"
#include "report_form.h"
#include "result_panel.h"
#include "site_publish.h"
#include "synthetic_club.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTemporaryDir>
#include <QTimeEdit>

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <stdexcept>

namespace {

enum Engine { kSQLite = 0, kPostgreSQL = 1 };

benchclub::ClubPlan nationalRace()
{
    benchclub::ClubPlan s;
    s.lofts = 1000;
    s.pigeonsPerLoft = 50;
    s.entries = 50000;
    return s;
}

class SilentPrompter : public Prompter {
public:
    void message(const QString&) override {}
    bool question(const QString&) override { return false; }
    void error(const QString& text) override { errors << text; }
    void information(const QString&, int) override {}
    QString openFileName(const QString&, const QString& = {}) override { return {}; }
    QString saveFileName(const QString&, const QString& = {}) override { return {}; }
    QStringList errors;
};

// The race's club on one engine; the PostgreSQL one lives in a schema dropped when it goes.
struct EngineClub {
    benchclub::Club sqlite;
    std::unique_ptr<benchclub::PostgresCopy> pg;
    TdmLCXS& dm() { return pg ? *pg->dm : *sqlite.dm; }
};

EngineClub& club(Engine engine)
{
    static std::map<int, std::unique_ptr<EngineClub>> clubs;
    auto& slot = clubs[engine];
    if (slot)
        return *slot;
    slot = std::make_unique<EngineClub>();
    slot->sqlite = benchclub::create(nationalRace());
    if (engine == kSQLite)
        return *slot;
    slot->pg = benchclub::copyToPostgres(*slot->sqlite.dm,
                                         QString("bench_national_%1").arg(QCoreApplication::applicationPid()));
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

club::SelectedRace theRace()
{
    const benchclub::ClubPlan plan = nationalRace();
    return {true, plan.clubId, plan.liberCode, QStringLiteral("ORL"), QStringLiteral("Orleans"), plan.liberDate,
            plan.liberTime};
}

template <class T> T* child(QWidget& w, const char* name)
{
    T* c = w.findChild<T*>(QString::fromLatin1(name));
    if (!c)
        throw std::runtime_error(std::string("no ") + name);
    return c;
}

// Every iteration liberates a minute later than the one before, so every flying time changes.
QTime liberationOf(int iteration) { return QTime(6, 31 + iteration % 20); }

void BM_NationalRoad(benchmark::State& state)
{
    if (skipped(state))
        return;
    EngineClub& c = club(Engine(state.range(0)));
    SilentPrompter prompter;
    ClubContext context{&c.dm(), &prompter, ClubPaths{c.sqlite.dir->path()}, [] {}, {}};
    QString sortText;
    club::ResultPanel panel(context, &sortText);
    QTemporaryDir out;
    int pages = 0;
    panel.setReportViewer([&](const club::reports::TReportForm& report, QWidget*) {
        pages = report.pageCount();
        return report.writePdf(out.filePath("result.pdf"));
    });
    panel.resize(1100, 660);
    panel.show();
    QApplication::processEvents();
    double open = 0, recalc = 0, print = 0, publish = 0;
    int iteration = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        panel.open(theRace());
        QApplication::processEvents();
        open += t.nsecsElapsed() / 1e9;

        t.restart();
        child<QPushButton>(panel, "btnRecaculate")->click();
        child<QTimeEdit>(panel, "dtpRecTime")->setTime(liberationOf(iteration++));
        child<QPushButton>(panel, "btnRecacute")->click();
        QApplication::processEvents();
        recalc += t.nsecsElapsed() / 1e9;

        t.restart();
        child<QPushButton>(panel, "btnResultPrint")->click();
        print += t.nsecsElapsed() / 1e9;

        t.restart();
        const club::web::PublishOutcome o = club::web::publishSite(c.dm(), out.filePath("site"));
        publish += t.nsecsElapsed() / 1e9;
        if (!o.ok)
            state.SkipWithError(o.error.toStdString().c_str());
    }
    if (!prompter.errors.isEmpty())
        state.SkipWithError(prompter.errors.first().toStdString().c_str());
    if (panel.grid().proxy->rowCount() != c.sqlite.arrived)
        state.SkipWithError("not every arrival shown");
    const double n = double(state.iterations());
    state.counters["open_s"] = open / n;
    state.counters["recalc_s"] = recalc / n;
    state.counters["pdf_s"] = print / n;
    state.counters["publish_s"] = publish / n;
    state.counters["pages"] = pages;
}
BENCHMARK(BM_NationalRoad)->Arg(kSQLite)->Arg(kPostgreSQL)->Unit(benchmark::kMillisecond)->Iterations(3);

// The steps alone.

void BM_Recalculate(benchmark::State& state)
{
    if (skipped(state))
        return;
    const benchclub::ClubPlan plan = nationalRace();
    TdmLCXS& dm = club(Engine(state.range(0))).dm();
    int iteration = 0;
    for (auto _ : state) {
        const club::RecalculationReport r = club::RecalculateRace(
            dm, plan.liberCode, plan.liberDate, QDateTime(plan.liberDate, liberationOf(iteration++)));
        state.counters["entries"] = r.entries;
    }
}
BENCHMARK(BM_Recalculate)->Arg(kSQLite)->Arg(kPostgreSQL)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RankedResult(benchmark::State& state)
{
    if (skipped(state))
        return;
    const benchclub::ClubPlan plan = nationalRace();
    TdmLCXS& dm = club(Engine(state.range(0))).dm();
    for (auto _ : state) {
        const club::RaceResult r = club::LoadRaceResult(dm, plan.liberCode, plan.liberDate);
        state.counters["clocked"] = r.clocked();
    }
}
BENCHMARK(BM_RankedResult)->Arg(kSQLite)->Arg(kPostgreSQL)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Publish(benchmark::State& state)
{
    if (skipped(state))
        return;
    TdmLCXS& dm = club(Engine(state.range(0))).dm();
    QTemporaryDir out;
    for (auto _ : state) {
        const club::web::PublishOutcome o = club::web::publishSite(dm, out.filePath("site"));
        if (!o.ok)
            state.SkipWithError(o.error.toStdString().c_str());
    }
}
BENCHMARK(BM_Publish)->Arg(kSQLite)->Arg(kPostgreSQL)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
