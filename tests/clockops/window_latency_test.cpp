// The window keeps answering while a device waits out its time-out: a 10 ms heartbeat timer
// on the window's thread goes on coming while Matching polls a reader that never answers,
// and while Discover waits for a silent clock. A window held up by those waits would see
// no heartbeat at all during them. How late the heartbeat comes is a figure of the machine
// as much as of the window: it is measured in bench/clockops (BM_WindowLatencyWhileReaderSilent),
// not here.

#include "race_night.h"

#include "clock_discovery.h"
#include "matching_page.h"

#include <QLabel>
#include <QTimer>

#include <functional>

namespace {

// Runs the event loop until `done` with a 10 ms heartbeat on the window's thread; returns
// how many heartbeats came while `waiting` held.
int HeartbeatsWhile(const std::function<bool()> &waiting, const std::function<bool()> &done)
{
    int beats = 0;
    QTimer heartbeat;
    heartbeat.setInterval(10);
    QObject::connect(&heartbeat, &QTimer::timeout, [&] {
        if (waiting())
            ++beats;
    });
    QElapsedTimer guard;
    guard.start();
    heartbeat.start();
    while (!done() && guard.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents); // the heartbeat wakes it
    EXPECT_TRUE(done());
    return beats;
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

    // Ten probes of the silent reader, each waiting out its 250 ms time-out on the worker:
    // about 200 heartbeats while one is out; at least one a probe even on a busy machine.
    const uint64_t base = reader->requests();
    const int beats = HeartbeatsWhile([&] { return window->busy(); }, [&] { return reader->requests() >= base + 10; });
    EXPECT_GE(beats, 10);
    EXPECT_EQ(state->text(), silent);
    EXPECT_TRUE(window->matchingPage()->timer()->isActive());
    EXPECT_TRUE(club->prompter().shown().isEmpty());

    // The reader answers again: the page says nothing about it any more and ties the ring.
    reader->clear_faults();
    putRing(uid(0), eRing(0));
    HeartbeatsWhile([] { return false; }, [&] { return !window->matchingPage()->timer()->isActive(); });
    idle();
    EXPECT_EQ(state->text(), "");
    EXPECT_EQ(value("SELECT UID FROM LCX_PigData WHERE PRingNo = ?", {ring(0)}).toString(), uid(0));
}

TEST_F(RaceNight, WindowAnswersWhileDiscoverWaitsForASilentClock)
{
    clock->arm({devsim::Fault::NoAnswer, -1, -1});
    const uint64_t base = clock->requests();
    members::ClockDiscovery discovery;
    bool finished = false;
    members::DiscoveryResult result;
    discovery.start(club->paths().clubDir, [&](const members::DiscoveryResult &r) {
        result = r;
        finished = true;
    });
    // Once the clock has the question, the worker waits out the 2 s time-out.
    const int beats = HeartbeatsWhile([&] { return !finished && clock->requests() > base; }, [&] { return finished; });
    EXPECT_GE(beats, 10);
    EXPECT_FALSE(result.found);
}
