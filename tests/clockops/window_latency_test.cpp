// The window keeps answering while a device waits out its time-out: a 10 ms heartbeat
// timer on the window's thread is not held up by 100 ms or more (99th percentile) while
// Matching polls a reader that never answers, or while Discover waits for a silent clock.
// The figure is taken beyond what the same heartbeat shows with no device work just
// before, so a machine busy with other work does not count against the window.

#include "race_night.h"

#include "clock_discovery.h"
#include "matching_page.h"

#include <QLabel>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

// How late a 10 ms heartbeat came, in ms, while the event loop runs until `done`.
std::vector<double> HeartbeatLateness(const std::function<bool()> &done)
{
    std::vector<double> late;
    QElapsedTimer since;
    QTimer heartbeat;
    heartbeat.setTimerType(Qt::PreciseTimer);
    heartbeat.setInterval(10);
    QObject::connect(&heartbeat, &QTimer::timeout, [&] {
        late.push_back(std::max(0.0, since.nsecsElapsed() / 1e6 - 10.0));
        since.restart();
    });
    QElapsedTimer guard;
    guard.start();
    since.start();
    heartbeat.start();
    while (!done() && guard.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents); // the heartbeat wakes it
    EXPECT_TRUE(done());
    std::sort(late.begin(), late.end());
    return late;
}

double P99(const std::vector<double> &sorted)
{
    return sorted.empty() ? 0.0 : sorted[(sorted.size() - 1) * 99 / 100];
}

// The heartbeat's lateness with nothing but the event loop running, for one second.
double BaselineP99()
{
    QElapsedTimer quiet;
    quiet.start();
    return P99(HeartbeatLateness([&] { return quiet.elapsed() >= 1000; }));
}

} // namespace

TEST_F(RaceNight, WindowAnswersWhileMatchingPollsASilentReader)
{
    reader->arm({devsim::Fault::NoAnswer, -1, -1});
    window->selectPage(TfrmClockOP_UTC::Matching);
    idle();
    choose("cbbLoftNo", "Ann Peeters");
    window->matchingPage()->cbbLoftNoClick();
    choose("cbbPRingNo", ring(0));
    window->matchingPage()->cbbPRingNoChosen();
    auto *state = window->findChild<QLabel *>("lblMatchReader");
    const QString silent = "no reader answering on " + QString::fromStdString(reader->path());

    // Ten probes of the silent reader, each waiting out its time-out on the worker.
    const double baseline = BaselineP99();
    const uint64_t base = reader->requests();
    const std::vector<double> late = HeartbeatLateness([&] { return reader->requests() >= base + 10; });
    EXPECT_LT(P99(late), 100.0 + baseline) << "baseline " << baseline << " ms, worst " << (late.empty() ? 0.0 : late.back()) << " ms of "
                                           << late.size();
    EXPECT_EQ(state->text(), silent);
    EXPECT_TRUE(window->matchingPage()->timer()->isActive());
    EXPECT_TRUE(club->prompter().shown().isEmpty());

    // The reader answers again: the page says nothing about it any more and ties the ring.
    reader->clear_faults();
    putRing(uid(0), eRing(0));
    HeartbeatLateness([&] { return !window->matchingPage()->timer()->isActive(); });
    idle();
    EXPECT_EQ(state->text(), "");
    EXPECT_EQ(value("SELECT UID FROM LCX_PigData WHERE PRingNo = ?", {ring(0)}).toString(), uid(0));
}

TEST_F(RaceNight, WindowAnswersWhileDiscoverWaitsForASilentClock)
{
    clock->arm({devsim::Fault::NoAnswer, -1, -1});
    const double baseline = BaselineP99();
    members::ClockDiscovery discovery;
    bool finished = false;
    members::DiscoveryResult result;
    discovery.start(club->paths().clubDir, [&](const members::DiscoveryResult &r) {
        result = r;
        finished = true;
    });
    const std::vector<double> late = HeartbeatLateness([&] { return finished; });
    EXPECT_LT(P99(late), 100.0 + baseline) << "baseline " << baseline << " ms, worst " << (late.empty() ? 0.0 : late.back()) << " ms of "
                                           << late.size();
    EXPECT_FALSE(result.found);
}
