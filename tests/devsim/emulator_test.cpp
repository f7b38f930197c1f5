// The emulator framework seen from the line: a plain file descriptor on the slave side.
#include "devsim/emulator.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <sstream>

#include <gtest/gtest.h>

#include "common/crc.h"
#include "common/hex.h"
#include "common/linkframe.h"
#include "devsim/control.h"

namespace {

namespace lf = club::link;

// Compares bytes as hex text so that failures print readable values.
std::string hexs(const std::vector<uint8_t>& v) { return club::bin_to_hex(v.data(), v.size()); }

// Opens the emulator's slave path as a serial port would be opened. Raw mode stops the terminal
// layer from echoing, editing lines or translating bytes. Non-blocking reads never hang, because
// receive polls first.
struct Line {
    int fd = -1;
    explicit Line(const std::string& path) {
        fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        termios t{};
        ::tcgetattr(fd, &t);
        ::cfmakeraw(&t);
        ::tcsetattr(fd, TCSANOW, &t);
    }
    // Closes the port when the test scope ends, whether the test passed or failed.
    ~Line() { ::close(fd); }
    // An ASSERT inside a void helper fails the test but only returns from send; the caller carries
    // on.
    void send(const std::vector<uint8_t>& b) { ASSERT_EQ(::write(fd, b.data(), b.size()), ssize_t(b.size())); }
    // Reads until a frame end or `ms` of silence.
    std::vector<uint8_t> receive(int ms = 300) {
        // Collects whatever arrives, chunk by chunk.
        std::vector<uint8_t> got;
        for (;;) {
            pollfd p{fd, POLLIN, 0};
            // Returns what has been gathered once the line stays silent for `ms` milliseconds.
            if (::poll(&p, 1, ms) <= 0) return got;
            uint8_t b[256];
            const ssize_t n = ::read(fd, b, sizeof b);
            if (n <= 0) return got;
            got.insert(got.end(), b, b + n);
            // Only the last byte of each chunk is checked. If a frame end falls mid-chunk with
            // more bytes after it, the loop keeps reading until silence.
            if (got.back() == lf::kFrameEnd) return got;
        }
    }
};

// Only flags and the command code differ from the default header, so the request is addressed
// wherever the default header points.
std::vector<uint8_t> request(uint8_t cmd, std::vector<uint8_t> data, uint8_t flags = 0) {
    lf::Header h;
    h.flags = flags;
    h.code = cmd;
    return lf::build_frame(h, data.data(), data.size(), {});
}

TEST(Emulator, AnswersSystemCommandsOnItsPseudoTerminal) {
    auto emu = devsim::Emulator::start("echo");
    Line line(emu->path());
    // System command 0 with one data byte; the expected answer is built by hand below.
    line.send(request(0, {0x01}));
    // Device 12345678 at address 00 01, answering to 00 00 with flags 02.
    std::vector<uint8_t> body = {0x00, 0x01, 0x00, 0x00, 0x02, 0x01, 0x00, 0x04, 0x12, 0x34, 0x56, 0x78};
    // The CRC over the body is appended before framing, as the device does.
    body.push_back(club::crc8_hitag(body.data(), body.size()));
    std::vector<uint8_t> want;
    lf::wrap(body.data(), body.size(), want);
    EXPECT_EQ(hexs(line.receive()), hexs(want));
    EXPECT_EQ(hexs(emu->last_request().raw), "1A0000FFFF0001000101B317");

    // Noise and frames for another address get no answer.
    line.send({0x55, 0x17, 0x00});
    // Differs from the default header only in its target address, so the device must ignore it.
    lf::Header other;
    other.to[1] = 0x09;
    const uint8_t d = 0;
    line.send(lf::build_frame(other, &d, 1, {}));
    // Command 1 with three data bytes: the echo kind sends them back.
    line.send(request(0x01, {1, 2, 3}, 0x01));
    const auto echo = line.receive();
    ASSERT_GT(echo.size(), 12u);
    // Frame bytes 7 to 11 hold a two-byte length of 3 followed by the three bytes sent.
    EXPECT_EQ(hexs({echo.begin() + 7, echo.begin() + 12}), "0003010203");
    // Counted once the answer is written, which can be just after it arrived here.
    EXPECT_TRUE(emu->wait_requests(2, 1000));
    // Exactly two requests count: command 0 and the echo. The noise and the foreign frame are not
    // counted.
    EXPECT_EQ(emu->requests(), 2u);
}

TEST(Emulator, FaultsApplyToTheNextAnswerOnly) {
    devsim::Controller ctl;
    bool quit = false;
    // A successful start replies with the device number, 1 here, and its /dev path.
    const std::string started = ctl.execute("start echo", quit);
    ASSERT_EQ(started.rfind("OK 1 /dev/", 0), 0u) << started;
    auto* emu = ctl.find(1);
    Line line(emu->path());

    // A CRC computed over a body that already ends in its CRC gives zero when the answer is
    // intact.
    auto answer_checks = [&] {
        line.send(request(0, {0x00}));
        lf::Unframer u;
        for (auto b : line.receive()) u.feed(b);
        return club::crc8_hitag(u.body().data(), u.body().size()) == 0;
    };
    EXPECT_EQ(ctl.execute("fault badcrc", quit), "OK");
    // The fault corrupts one answer, and the one after it is correct again.
    EXPECT_FALSE(answer_checks());
    EXPECT_TRUE(answer_checks());
    // Armed with a skip, before the exchanges: the fault waits out the skipped answers.
    EXPECT_EQ(ctl.execute("fault badcrc 0 2 1", quit), "OK");
    // Expected pattern: one good answer, then two corrupted, then good again.
    for (const bool checks : {true, false, false, true})
        EXPECT_EQ(answer_checks(), checks);

    EXPECT_EQ(ctl.execute("fault garbage 2", quit), "OK");
    EXPECT_EQ(ctl.execute("fault silent 0 1", quit), "OK");
    line.send(request(0, {0x00}));
    EXPECT_TRUE(line.receive(100).empty());
    // 2 + 4 exchanges above plus this one make 7 requests. Only 6 answers count, because the
    // silenced one is never written.
    EXPECT_TRUE(emu->wait_requests(7, 1000));
    EXPECT_EQ(ctl.execute("stats", quit), "OK requests=7 answers=6");
    EXPECT_EQ(ctl.execute("fault clear", quit), "OK");
    // An unknown fault kind, a device number that is not running and an unknown command each get
    // an ERR reply.
    EXPECT_EQ(ctl.execute("fault bogus", quit).rfind("ERR", 0), 0u);
    EXPECT_EQ(ctl.execute("@9 stats", quit).rfind("ERR", 0), 0u);
    EXPECT_EQ(ctl.execute("frobnicate", quit).rfind("ERR", 0), 0u);
    EXPECT_EQ(ctl.execute("devno 0A0B0C0D", quit), "OK 0A0B0C0D");
    EXPECT_EQ(ctl.execute("quit", quit), "OK bye");
    EXPECT_TRUE(quit);
}

// Arguments that would make the emulator allocate or wait without end are refused, and
// the device still answers afterwards.
TEST(Emulator, RefusesControlArgumentsOutOfRange) {
    devsim::Controller ctl;
    bool quit = false;
    ASSERT_EQ(ctl.execute("start ringreader5", quit).rfind("OK", 0), 0u);
    // Each of these must be refused rather than clamped or wrapped, including a value past 32 bits
    // and negative counts.
    for (const char* line : {"fault garbage 100000000", "fault garbage 4294967299", "fault delay 86400000",
                             "fault status 256", "fault wrongaddr 0x10000", "fault badcrc 0 -2", "fault badcrc 0 1 -1", "fault delay -5",
                             "reader pad 1000000000"})
        EXPECT_EQ(ctl.execute(line, quit).rfind("ERR", 0), 0u) << line;
    // The same commands with in-range values are accepted.
    EXPECT_EQ(ctl.execute("fault garbage 4096", quit), "OK");
    EXPECT_EQ(ctl.execute("reader pad 255", quit), "OK");
    Line line(ctl.find(1)->path());
    line.send(request(0, {0x00}));
    EXPECT_FALSE(line.receive().empty());
}

// Every device is a pseudo-terminal and a thread: one control connection runs a bounded
// number at once, and a stopped one makes room again. Overlong lines are refused whole.
TEST(Emulator, ControlConnectionRunsABoundedNumberOfDevices) {
    // Allows three devices at once, and link paths are turned off.
    devsim::Controller ctl({.max_devices = 3, .links = false});
    bool quit = false;
    for (int i = 0; i < 3; ++i) ASSERT_EQ(ctl.execute("start echo", quit).rfind("OK", 0), 0u);
    const std::string refused = ctl.execute("start echo", quit);
    EXPECT_EQ(refused, "ERR at most 3 devices run at once on one control connection; stop one first");
    EXPECT_EQ(ctl.execute("@2 stop", quit), "OK");
    // Device numbers are not reused: after device 2 stops, the next start gets 4.
    EXPECT_EQ(ctl.execute("start echo", quit).rfind("OK 4 ", 0), 0u);
    EXPECT_EQ(ctl.execute("stop", quit), "OK");
    EXPECT_EQ(ctl.execute("start echo /tmp/devsim-not-here", quit), "ERR link paths are not allowed here");
    EXPECT_EQ(ctl.execute(std::string(devsim::Controller::kMaxLine + 1, 'x'), quit).rfind("ERR line longer", 0), 0u);

    // read_line cuts an overlong line to kMaxLine and sets too_long. It drops the rest of that
    // line, so the next read yields "quit" even without a final newline, and it returns false at
    // end of input.
    std::istringstream in("stats\n" + std::string(5000, 'y') + "\nquit");
    std::string line;
    bool too_long = false;
    ASSERT_TRUE(devsim::Controller::read_line(in, line, too_long));
    EXPECT_EQ(line, "stats");
    ASSERT_TRUE(devsim::Controller::read_line(in, line, too_long));
    EXPECT_TRUE(too_long);
    EXPECT_EQ(line.size(), devsim::Controller::kMaxLine);
    ASSERT_TRUE(devsim::Controller::read_line(in, line, too_long));
    EXPECT_EQ(line, "quit");
    EXPECT_FALSE(too_long);
    EXPECT_FALSE(devsim::Controller::read_line(in, line, too_long));
}

TEST(Emulator, LinksTheSlaveToAGivenPathAndRemovesItAgain) {
    // The process id in the name keeps concurrent test runs from sharing a link.
    const std::string link = ::testing::TempDir() + "devsim-link-" + std::to_string(::getpid());
    {
        auto emu = devsim::Emulator::start("echo", link);
        EXPECT_EQ(emu->path(), link);
        char target[256] = {};
        ASSERT_GT(::readlink(link.c_str(), target, sizeof target - 1), 0);
        // The link points at the real pseudo-terminal, which path() hides behind the link.
        EXPECT_EQ(emu->slave_path(), target);
    }
    // Destroying the emulator at the end of the scope removes the link.
    EXPECT_NE(::access(link.c_str(), F_OK), 0);
    EXPECT_THROW(devsim::Emulator::start("no-such-kind"), std::runtime_error);
}

}  // namespace
