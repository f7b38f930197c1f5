// The clock read-out and the window during device waits.
//
// BM_ReadOut: reading back a clock with 2,000 arrivals and writing their results. Arg 0
// calls the device steps directly on the calling thread; Arg 1 runs them through the clock
// session's worker with progress to the window's thread (the program's way). The emulated
// clock answers after 6 ms, about what a 72-byte exchange takes at 115200 baud, so the
// difference of the two is the worker design's overhead at line speed (goal < 2 %).
//
// BM_WindowLatencyWhileReaderSilent: the Matching poll against a ring reader that never
// answers, with a 10 ms heartbeat timer on the window's thread; the counters are how late
// the heartbeat came (p50, p99, max in ms; goal p99 < 100 ms).
#include "clock_device.h"
#include "clock_keys.h"
#include "clock_load.h"
#include "clock_readout.h"
#include "clock_session.h"
#include "clock_values.h"
#include "clockop_queries.h"
#include "db_backup.h"
#include "db_transaction.h"
#include "dm_lcxs.h"
#include "port_finding.h"
#include "prompter.h"
#include "race_entry_table.h"
#include "race_queries.h"
#include "reader_session.h"
#include "settings_file.h"

#include "devsim/emulator.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>

namespace {

// Gives every prompt a no, an empty file name or nothing, so the read-out never waits on a person.
class QuietPrompter : public Prompter {
public:
    void message(const QString &) override {}
    bool question(const QString &) override { return false; }
    void error(const QString &) override {}
    void information(const QString &, int) override {}
    QString openFileName(const QString &, const QString &) override { return {}; }
    QString saveFileName(const QString &, const QString &) override { return {}; }
};

// Each bird has one entry and one queued arrival. The run is marked as errored unless the last
// read-out accepts all of them.
constexpr int kBirds = 2000;

// Ring, ERing and Uid derive each bird's ids from its index, so entry, arrival and UID always
// match. For i = 255 they give BE-25-100255, 1A0000FF and E00000FF.
QString Ring(int i) { return QStringLiteral("BE-25-%1").arg(100000 + i); }
QString ERing(int i) { return QStringLiteral("1A%1").arg(i, 6, 16, QLatin1Char('0')).toUpper(); }
QString Uid(int i) { return QStringLiteral("E0%1").arg(i, 6, 16, QLatin1Char('0')).toUpper(); }

std::string Control(devsim::Emulator &emu, const std::string &verb, const std::vector<std::string> &args)
{
    // Runs the verb directly on the emulated device and returns its reply text. It is used to set
    // the clock's identity and to queue arrivals.
    return emu.with_device([&](devsim::Device &d, devsim::LinkState &) {
        std::string reply;
        d.control(verb, args, reply);
        return reply;
    });
}

// Runs the event loop until `done` is true, blocking while no event comes (the timer
// only makes sure `done` is looked at now and then).
void WaitFor(const std::function<bool()> &done)
{
    QTimer wake;
    wake.start(100);
    // WaitForMoreEvents blocks until some event arrives, and the 100 ms wake timer guarantees one
    // does.
    while (!done())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

void BM_ReadOut(benchmark::State &state)
{
    const bool viaWorker = state.range(0) == 1;
    // Fixing the process time zone to UTC keeps time conversions of the arrival timestamps
    // independent of the machine.
    setenv("TZ", "UTC0", 1);
    QTemporaryDir dir;
    QString error;
    const QString file = dir.filePath("Volaro_Europe.mdb");
    if (!createSqliteClubDatabase(file, &error)) {
        state.SkipWithError(error.toStdString().c_str());
        return;
    }
    QFile ini(dir.filePath("LCXS.ini"));
    ini.open(QIODevice::WriteOnly);
    // The SysID here is the same value given to the emulated clock as its identity.
    ini.write("[Parameter]\nSysID=00000001\n");
    ini.close();
    clockops::SetSettingsFolder(dir.path());
    ConnectionSettings settings;
    settings.engine = DbEngine::SQLite;
    settings.databaseFile = file;
    TdmLCXS dm(settings);
    const QDate day(2026, 8, 19);
    // The race, the loft, the distance and 4,000 entry rows are committed in one transaction.
    DbTransaction tx(dm);
    dm.insertRow("LCX_LoftData", {{"LoftNo", "01001"}, {"LoftName", "Big Loft"}});
    dm.insertRow("LCX_RaceData", {{"ClubID", "C01"}, {"LiberCode", "AB12"}, {"LiberDate", day},
                                  {"LiberTime", QTime(6, 30)}, {"RaceCode", "AB120819"}});
    dm.insertRow("LCX_LoftLibPointDist", {{"LiberCode", "AB12"}, {"LoftNo", "01001"}, {"Yards", 320000}});
    for (int i = 0; i < kBirds; ++i) {
        dm.insertRow("LCX_PigData", {{"LoftNo", "01001"}, {"PRingNo", Ring(i)}, {"RRegNumber", QString::number(i)},
                                     {"E_Ring", ERing(i)}, {"UID", Uid(i)}, {"RandomCode", i % 256}});
        dm.insertRow("LCX_PigRaceData", {{"ClubID", "C01"}, {"LiberCode", "AB12"}, {"LiberDate", day},
                                         {"PRingNo", Ring(i)}, {"RandomCode", i % 256}});
    }
    tx.commit();

    auto clock = devsim::Emulator::start("raceclock");
    Control(*clock, "identity", {"00000001"});
    // Both the direct ClockDevice and the session's module open the emulator's path through this
    // override.
    clockops::SetPortOverride(clockops::ModuleKind::Clock, QString::fromStdString(clock->path()));
    QuietPrompter prompter;
    clockops::ClockOpShared shared;
    shared.context.dm = &dm;
    shared.context.prompter = &prompter;
    clockops::ClockOpValues &v = shared.values;
    v.CurLoftNo = "01001";
    v.CurLiberCode = "AB12";
    v.CurLiberDate = day;
    v.CurRaceCode = "AB120819";
    const QList<clockq::PigeonListRow> entries = clockq::raceEntryRows(dm, "01001", "AB12", day, true);
    const clockops::LoadRequest load = clockops::RaceRequest(shared, entries);
    const clockops::ReadRequest read{clockops::RaceIdentifier(v.CurRaceCode).toLatin1(), v.CurLoftNo, QString()};

    // Opening the session without a settle delay keeps waiting out of the untimed setup.
    clockops::ClockSession::setSettleMilliseconds(0);
    clockops::ClockSession session;
    clockops::ClockDevice direct;
    direct.open();
    std::atomic<bool> noCancel{false};
    int progressEvents = 0;
    QObject::connect(&session, &clockops::ClockSession::progress, [&](int, int) { ++progressEvents; });

    double readMs = 0;
    int accepted = 0;
    for (auto _ : state) {
        state.PauseTiming();
        clearRaceArrivals(dm, "AB12", day);
        // Each iteration starts from a race with no arrivals and a freshly loaded clock. Bird i is
        // queued as arriving at 09:00:00.250 plus i seconds, so i = 3725 arrives at 10:02:05.250.
        clockops::LoadClock(direct, load, {}, noCancel);
        for (int i = 0; i < kBirds; ++i)
            Control(*clock, "arrive",
                    {ERing(i).toStdString(),
                     QStringLiteral("2026-08-19T%1:%2:%3.250").arg(9 + i / 3600, 2, 10, QLatin1Char('0'))
                         .arg(i / 60 % 60, 2, 10, QLatin1Char('0')).arg(i % 60, 2, 10, QLatin1Char('0')).toStdString(),
                     std::to_string(i % 256), Uid(i).toStdString()});
        // The 6 ms answer delay is armed after loading and queueing, so only the read-out
        // exchanges are slowed.
        clock->arm({devsim::Fault::Delay, 6, -1});
        if (viaWorker) {
            direct.close(); // the session's module takes the port
            bool opened = false;
            session.open([&](bool) { opened = true; });
            WaitFor([&] { return opened; });
        }
        state.ResumeTiming();

        QElapsedTimer timer;
        timer.start();
        clockops::ReadOutcome outcome;
        if (viaWorker) {
            bool done = false;
            session.readOut(read, [&](clockops::ReadOutcome o) {
                outcome = std::move(o);
                done = true;
            });
            WaitFor([&] { return done; });
        } else {
            outcome = clockops::ReadOutClock(direct, read, {}, noCancel);
        }
        // read_ms covers only the read-out. WriteReadOut is still inside the benchmark's own
        // timing.
        readMs += timer.nsecsElapsed() / 1e6;
        v.TimeVari = outcome.timeVari;
        clockops::WriteReadOut(shared, outcome);

        state.PauseTiming();
        clock->clear_faults();
        accepted = outcome.accepted;
        // The session is closed and the loop waits until it is idle, so the port is free again
        // when the direct device reopens.
        if (viaWorker) {
            session.close();
            WaitFor([&] { return !session.busy(); });
            direct.open();
        }
        state.ResumeTiming();
    }
    // accepted holds only the last iteration's count.
    if (accepted != kBirds)
        state.SkipWithError("not every record was accepted");
    // Both counters are averaged over the iterations.
    state.counters["read_ms"] = benchmark::Counter(readMs / state.iterations());
    state.counters["progress_events"] = progressEvents / static_cast<double>(state.iterations());
    // Counts the arrived entries written to the database by the last iteration.
    state.counters["clocked"] = int(raceq::selectArrivedEntries(dm, "AB12", day).size());
    direct.close();
    clockops::SetPortOverride(clockops::ModuleKind::Clock, QString());
}
BENCHMARK(BM_ReadOut)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

void BM_WindowLatencyWhileReaderSilent(benchmark::State &state)
{
    auto reader = devsim::Emulator::start("ringreader5");
    // A reader that never answers makes every probe wait out the session's own timeout, while the
    // window's thread keeps running the heartbeat.
    reader->arm({devsim::Fault::NoAnswer, -1, -1});
    clockops::SetPortOverride(clockops::ModuleKind::Reader, QString::fromStdString(reader->path()));
    clockops::ReaderSession::setSettleMilliseconds(0);
    clockops::ReaderSession session;
    bool opened = false;
    session.open([&](bool) { opened = true; });
    WaitFor([&] { return opened; });

    std::vector<double> lateMs;
    for (auto _ : state) {
        // Polls as the Matching page does (every 300 ms, one at a time) for 3 s.
        QTimer poll;
        poll.setInterval(300);
        bool polling = false;
        int probes = 0;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            // The flag keeps at most one probe in flight; a poll tick that fires while a probe is
            // pending is dropped.
            if (polling)
                return;
            polling = true;
            session.probe(true, QString(), [&](clockops::RingProbe) {
                polling = false;
                ++probes;
            });
        });
        QTimer heartbeat;
        // A precise timer keeps Qt's coarse-timer slack out of the measured lateness.
        heartbeat.setTimerType(Qt::PreciseTimer);
        heartbeat.setInterval(10);
        QElapsedTimer since;
        QObject::connect(&heartbeat, &QTimer::timeout, [&] {
            // Lateness is the gap since the last heartbeat minus 10 ms, floored at 0. A gap of
            // 37.5 ms records 27.5.
            lateMs.push_back(std::max(0.0, since.nsecsElapsed() / 1e6 - 10.0));
            since.restart();
        });
        QElapsedTimer run;
        run.start();
        since.start();
        poll.start();
        heartbeat.start();
        WaitFor([&] { return run.elapsed() >= 3000; });
        poll.stop();
        heartbeat.stop();
        // Waiting for the last probe to finish stops its callback from writing to polling and
        // probes after they go out of scope.
        WaitFor([&] { return !session.busy(); });
        state.counters["probes"] = probes;
    }
    std::sort(lateMs.begin(), lateMs.end());
    // Picks the sample at index floor(q × (n−1)) in the sorted list. With 300 samples, p99 is
    // index 296.
    auto at = [&](double q) { return lateMs.empty() ? 0.0 : lateMs[static_cast<size_t>(q * (lateMs.size() - 1))]; };
    state.counters["late_p50_ms"] = at(0.50);
    state.counters["late_p99_ms"] = at(0.99);
    state.counters["late_max_ms"] = lateMs.empty() ? 0.0 : lateMs.back();
    clockops::SetPortOverride(clockops::ModuleKind::Reader, QString());
}
BENCHMARK(BM_WindowLatencyWhileReaderSilent)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace
