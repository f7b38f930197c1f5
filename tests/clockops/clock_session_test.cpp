// The clock session without a window: what a read-out gives back when the clock is
// unplugged, belongs to another club, holds another race, or answers short or with noise.
// Nothing may come back as readable then, and the clock reads normally afterwards.

#include "clock_keys.h"
#include "clock_session.h"
#include "clock_values.h"
#include "port_finding.h"
#include "settings_file.h"

#include "devsim/emulator.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

using namespace clockops;

namespace {

std::string Control(devsim::Emulator &emu, const std::string &verb, const std::vector<std::string> &args)
{
    return emu.with_device([&](devsim::Device &d, devsim::LinkState &) {
        std::string reply;
        if (!d.control(verb, args, reply))
            throw std::runtime_error("unknown verb " + verb);
        return reply;
    });
}

// Runs a session step and waits for its result on this thread's event loop.
template <class R>
R Await(const std::function<void(std::function<void(R)>)> &start)
{
    std::optional<R> result;
    start([&](R r) { result = std::move(r); });
    QElapsedTimer waited;
    waited.start();
    QTimer wake; // only so the time limit is looked at; the result comes as an event
    wake.start(100);
    while (!result && waited.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    if (!result)
        throw std::runtime_error("the session did not come back");
    return *result;
}

class ClockSessionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        QFile ini(dir.filePath("LCXS.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[Parameter]\nSysID=123\n");
        ini.close();
        SetSettingsFolder(dir.path());
        clock = devsim::Emulator::start("raceclock");
        Control(*clock, "identity", {"123"});
        SetPortOverride(ModuleKind::Clock, QString::fromStdString(clock->path()));
        ClockSession::setSettleMilliseconds(0);
        session = std::make_unique<ClockSession>();
        ASSERT_TRUE(Await<bool>([this](auto done) { session->open(done); }));
    }
    void TearDown() override
    {
        session.reset();
        SetPortOverride(ModuleKind::Clock, QString());
    }

    // Race AB120819 with three tags, loaded and started; two of them arrived.
    void loadRace()
    {
        LoadRequest r;
        r.raceId = "AB120819";
        r.loftNo = "01001";
        for (int i = 0; i < 3; ++i)
            r.tags << LoadTag{QStringLiteral("BE-25-%1").arg(i), TagRecord(QStringLiteral("0A1B2C0%1").arg(i), 0x40 + i).toLatin1(),
                              QStringLiteral("E004010%1").arg(i).toLatin1(), QByteArray("BE 25")};
        const LoadOutcome load = Await<LoadOutcome>([&](auto done) { session->load(r, done); });
        ASSERT_TRUE(load.started()) << load.error.toStdString();
        for (int i = 0; i < 2; ++i)
            Control(*clock, "arrive", {QStringLiteral("0A1B2C0%1").arg(i).toStdString(), "2026-08-19T10:00:00",
                                       std::to_string(0x40 + i), QStringLiteral("E004010%1").arg(i).toStdString()});
    }
    ReadOutcome readOut(const QByteArray &race = "AB120819")
    {
        return Await<ReadOutcome>([&](auto done) { session->readOut(ReadRequest{race, "01001", QString()}, done); });
    }

    QTemporaryDir dir;
    std::unique_ptr<devsim::Emulator> clock;
    std::unique_ptr<ClockSession> session;
};

TEST_F(ClockSessionTest, FaultsGiveNothingToWriteAndTheClockReadsAfterwards)
{
    loadRace();
    const QString port = QString::fromStdString(clock->path());
    struct Case {
        const char *name;
        std::function<void()> arrange, restore;
        QByteArray race;
        ConnectResult connect;
        QString message; // ConnectFailureText, "" when connected
    } cases[] = {
        {"unplugged", [&] { clock->arm({devsim::Fault::NoAnswer, -1, -1}); }, [&] { clock->clear_faults(); },
         "AB120819", ConnectResult::NoClock, "no clock answering on " + port},
        {"other club", [&] { Control(*clock, "identity", {"99999999"}); }, [&] { Control(*clock, "identity", {"123"}); },
         "AB120819", ConnectResult::Refused, "the clock refused this club"},
        {"race mismatch", [] {}, [] {}, "CD340826", ConnectResult::Accepted, ""},
        {"short answer", [&] { clock->arm({devsim::Fault::CutOff, -1, -1}); }, [&] { clock->clear_faults(); },
         "AB120819", ConnectResult::Failed, "IFD_Connect NOT OK !"},
        {"garbage", [&] { clock->arm({devsim::Fault::Garbage, 200, -1}); }, [&] { clock->clear_faults(); },
         "AB120819", ConnectResult::Failed, "IFD_Connect NOT OK !"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        const ReadOutcome read = readOut(c.race);
        c.restore();
        EXPECT_EQ(read.connect, c.connect);
        // The first line; a silent clock also gets a second line on where its port is chosen.
        const QString text = ConnectFailureText(read.connect, session->portName());
        EXPECT_EQ(text.section('\n', 0, 0), c.message);
        EXPECT_EQ(text.contains("\"Clock port :\""), c.connect == ConnectResult::NoClock);
        EXPECT_FALSE(read.readable());
        EXPECT_EQ(read.accepted, 0);
        EXPECT_EQ(read.raceMismatch, c.race != "AB120819");
    }
    EXPECT_EQ(Control(*clock, "status", {}), "race=AB120819 state=3 records=2 tags=3");
    const ReadOutcome read = readOut();
    EXPECT_TRUE(read.readable()) << read.error.toStdString();
    EXPECT_EQ(read.accepted, 2);
    EXPECT_EQ(read.total, 2);
    EXPECT_EQ(read.table[0].ringId, "0A1B2C0040");
}

} // namespace
