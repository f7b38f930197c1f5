// The grids of the pages, each filled with 5,000 and 50,000 rows the way the page fills
// it: the result list, the distances, the ring list, the loft list and a clock-operation
// grid. Each iteration includes the page's query, the fill and the layout and painting
// of the shown rows.
#include "synthetic_club.h"

#include "clock_grid.h"
#include "distance_panel.h"
#include "dm_lcxs.h"
#include "member_page.h"
#include "prompter.h"
#include "result_panel.h"
#include "ring_panel.h"

#include <QSortFilterProxyModel>
#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// Answers every prompt without showing anything: questions get false, file dialogs an empty name
// and errors are dropped, so a page that would ask or warn still runs unattended and a failure
// shows only through the row checks after each loop.
class SilentPrompter : public Prompter {
public:
    void message(const QString&) override {}
    bool question(const QString&) override { return false; }
    void error(const QString&) override {}
    void information(const QString&, int) override {}
    QString openFileName(const QString&, const QString& = {}) override { return {}; }
    QString saveFileName(const QString&, const QString& = {}) override { return {}; }
};

// Members are built in declaration order, so plan and club exist before the body fills context
// with the club's data module, the prompter and the club's folder. Since context holds the address
// of prompter, a ClubPages must not be copied or moved once built.
struct ClubPages {
    benchclub::ClubPlan plan;
    benchclub::Club club;
    SilentPrompter prompter;
    ClubContext context;
    QString sortText;

    explicit ClubPages(const benchclub::ClubPlan& p) : plan(p), club(benchclub::create(p))
    {
        context = ClubContext{club.dm.get(), &prompter, ClubPaths{club.dir->path()}, [] {}, {}};
    }
    // Built from the same plan fields that fill wrote into the race row, so the page finds that
    // race.
    club::SelectedRace race() const
    {
        return {true, plan.clubId, plan.liberCode, QStringLiteral("ORL"), QStringLiteral("Orleans"), plan.liberDate,
                plan.liberTime};
    }
};

// Runs outside the timing, so the first show and layout happen before the loop and each iteration
// measures only the refill.
template <class W> void showSized(W& w)
{
    w.resize(1100, 660);
    w.show();
    QApplication::processEvents();
}

// The argument is the entry count: ten pigeons per loft and a tenth as many lofts make exactly
// that many pigeons, all entered, so 5,000 gives 500 lofts. Processing events inside the loop
// keeps the layout and painting of the reopened list in the measure.
void BM_ResultList(benchmark::State& state)
{
    benchclub::ClubPlan plan;
    plan.lofts = int(state.range(0)) / 10;
    plan.pigeonsPerLoft = 10;
    plan.entries = int(state.range(0));
    ClubPages club(plan);
    club::ResultPanel panel(club.context, &club.sortText);
    showSized(panel);
    for (auto _ : state) {
        panel.open(club.race());
        QApplication::processEvents();
    }
    // The result list shows the arrived entries.
    if (panel.grid().proxy->rowCount() != club.club.arrived) state.SkipWithError("not every arrival shown");
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ResultList)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond)->Iterations(3);

// Lofts without pigeons or entries, but distanceRows keeps its default, so fill writes one
// distance row per loft and the panel must show as many rows as the argument.
void BM_DistanceList(benchmark::State& state)
{
    benchclub::ClubPlan plan;
    plan.lofts = int(state.range(0));
    plan.pigeonsPerLoft = 0;
    plan.entries = 0;
    ClubPages club(plan);
    club::DistancePanel panel(club.context, &club.sortText);
    showSized(panel);
    for (auto _ : state) {
        panel.open(club.race());
        QApplication::processEvents();
    }
    if (panel.grid().proxy->rowCount() != state.range(0)) state.SkipWithError("not every loft shown");
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_DistanceList)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond)->Iterations(3);

// All pigeons sit in one loft, so that loft's ring list holds the whole argument; the loft number
// passed to open is the text fill makes for loft 0.
void BM_RingList(benchmark::State& state)
{
    benchclub::ClubPlan plan;
    plan.lofts = 1;
    plan.pigeonsPerLoft = int(state.range(0));
    plan.entries = 0;
    ClubPages club(plan);
    TfrmMember page(club.context);
    showSized(page);
    for (auto _ : state) {
        page.ringPanel()->open(QStringLiteral("L00000"), QStringLiteral("Member 0"));
        page.ringPanel()->show();
        QApplication::processEvents();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RingList)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond)->Iterations(3);

// distanceRows is off, so the club holds only the loft rows that each refresh reloads.
void BM_LoftList(benchmark::State& state)
{
    benchclub::ClubPlan plan;
    plan.lofts = int(state.range(0));
    plan.pigeonsPerLoft = 0;
    plan.entries = 0;
    plan.distanceRows = false;
    ClubPages club(plan);
    TfrmMember page(club.context);
    showSized(page);
    for (auto _ : state) {
        page.refresh();
        QApplication::processEvents();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_LoftList)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond)->Iterations(3);

// The Marking grid's shape: member, ring, sex, colour, code, date.
void BM_ClockOperationGrid(benchmark::State& state)
{
    // Rows are built once before timing, twenty to a member with alternating sex, so only setRows
    // and the repaint are measured.
    QList<QStringList> rows;
    for (int i = 0; i < state.range(0); ++i)
        rows << QStringList{QStringLiteral("L%1").arg(i / 20, 5, 10, QLatin1Char('0')),
                            QStringLiteral("BE-14-%1-%2").arg(i / 20).arg(i % 20), i % 2 ? "Hen" : "Cock", "Blue Bar",
                            "1A03", "2026/08/19"};
    QString sortText = QStringLiteral("PRingNo DESC");
    clockops::ClockGrid grid("dbgrdMarking",
                             {{"Member", "LoftNo"}, {"PRingNo", "PRingNo"}, {"Sex", "Sex"}, {"Color", "ColorType"},
                              {"LiberCode", "LiberCode"}, {"LiberDate", "LiberDate"}},
                             &sortText);
    showSized(grid);
    for (auto _ : state) {
        grid.setRows(rows);
        QApplication::processEvents();
    }
    // Checked after the last fill, so a fill that drops rows ends the run with an error rather
    // than a fast time.
    if (grid.rowCount() != state.range(0)) state.SkipWithError("not every row shown");
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ClockOperationGrid)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
