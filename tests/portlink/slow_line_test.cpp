// portlink's waits on slow and imperfect lines, 50 to 115200 baud: a device end writes each
// byte of its answer on a schedule, and every failure must come when its time-out says,
// counted from the moment docs/portlink.md names, while every good answer is read.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <vector>

#include "common/linkframe.h"
#include "devsim/scheduled_line.h"
#include "portlink.h"

namespace {

using namespace std::chrono;
using devsim::Bytes;
using devsim::LineClock;
using devsim::Schedule;

// How late a failure may come after its deadline: the caller's thread waking on a loaded
// two-core machine. The faults this catches are larger: a wait that polls the whole wait
// again after a pause, or that counts from the last byte of the previous exchange, comes
// a read constant (400 ms) late.
constexpr milliseconds kLate{250};
// What a good trickle keeps below a wait, for the device thread's own scheduling.
constexpr milliseconds kUnder{150};
constexpr milliseconds kReadConst{400};
constexpr size_t kRequestWire = 11;  // 1A, 9 body bytes, 17: command 12, no data

// The answer to every request: done, no data, addressed to this station.
Bytes answer_wire() {
    club::link::Header h;
    h.from[1] = 0x01;
    h.to[0] = h.to[1] = 0x00;
    h.flags = 0x03;
    const uint8_t none = 0;
    return club::link::build_frame(h, &none, 0, {});
}

Bytes cat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// When a case's last exchange must end.
enum class From {
    Request,   // the request has gone out over the line (silence from the start)
    Byte,      // the answer byte with index `byte` was written
};

struct Case {
    const char* what;
    // One schedule per exchange; all but the last are good answers read in full.
    std::function<std::vector<Schedule>()> answers;
    int32_t code;  // of the last exchange
    From from;
    size_t byte;                 // with From::Byte
    nanoseconds after;           // the deadline after that moment
};

struct PortlinkSlowLine : ::testing::TestWithParam<long> {};

TEST_P(PortlinkSlowLine, AnswerBytesWithinOneByteWaitEachFromTheRequest) {
    {
        const long baud = GetParam();
        const nanoseconds c = devsim::char_time(baud);
        // One byte may take the per-byte share (5 ms, or a character when that is longer)
        // plus the read constant.
        const nanoseconds wait = std::max<nanoseconds>(milliseconds(5), c) + kReadConst;
        const Bytes answer = answer_wire();
        ASSERT_EQ(answer.size(), 11u);  // no byte needed escaping
        const Bytes partial(answer.begin(), answer.begin() + 4);
        const Case cases[] = {
            {"silent after a partial answer", [&] { return std::vector<Schedule>{devsim::evenly(partial, c, c)}; },
             PL_ERR_MALFORMED, From::Byte, 3, wait},
            {"a trickle just under the byte wait",
             [&] { return std::vector<Schedule>{devsim::evenly(answer, c, wait - kUnder)}; }, 0, From::Byte, 10,
             nanoseconds(0)},
            {"a trickle just over the byte wait",
             [&] { return std::vector<Schedule>{devsim::evenly(answer, c, wait + kLate)}; }, PL_ERR_MALFORMED,
             From::Byte, 0, wait},
            {"noise, then a good answer",
             [&] { return std::vector<Schedule>{devsim::evenly(cat({0x55, 0x00, 0xAA}, answer), c, c)}; },
             PL_ERR_MALFORMED, From::Byte, 0, nanoseconds(0)},
            {"silent right after an answer (the purge forgets its last byte)",
             [&] { return std::vector<Schedule>{devsim::evenly(answer, c, c), {}}; }, PL_ERR_NO_ANSWER,
             From::Request, 0, wait},
        };
        for (const Case& k : cases) {
            SCOPED_TRACE(std::to_string(baud) + " baud: " + k.what);
            const std::vector<Schedule> answers = k.answers();
            size_t asked = 0;
            devsim::ScheduledLine line(baud, [&](const Bytes&) { return answers[std::min(asked++, answers.size() - 1)]; });
            const std::string settings = "baud=" + std::to_string(baud) + ";timeout=" + std::to_string(kReadConst.count());
            const uint32_t h = IFD_OpenPort(line.path().c_str(), settings.c_str());
            ASSERT_NE(h, 0u);
            uint8_t request[3] = {0x00, 0x12, 0x00};
            uint8_t block[PL_ANSWER_BLOCK_SIZE];
            for (size_t i = 0; i + 1 < answers.size(); ++i) {
                uint8_t flags = 0x01;
                ASSERT_EQ(IFD_RunCmd(h, &flags, request, block), DEV_OK) << IFD_GetErrCode(h);
            }
            uint8_t flags = 0x01;
            const auto t0 = LineClock::now();
            const dev_status ok = IFD_RunCmd(h, &flags, request, block);
            const auto t1 = LineClock::now();
            const int32_t code = IFD_GetErrCode(h);
            EXPECT_EQ(code, k.code);
            EXPECT_EQ(ok, k.code == 0 ? DEV_OK : DEV_FAIL);
            // The deadline lies between what the caller and what the device saw: the
            // request left the line no sooner than its line time after the call, and no
            // later than the device had it; a byte reached the line after its write began.
            LineClock::time_point earliest, latest;
            if (k.from == From::Request) {
                earliest = t0 + c * long(kRequestWire) + k.after;
                latest = line.request_in() + k.after;
            } else {
                const auto written = line.written();
                ASSERT_GT(written.size(), k.byte);
                earliest = written[k.byte] + k.after;
                latest = earliest;
            }
        EXPECT_GE(t1, earliest) << duration_cast<milliseconds>(earliest - t1).count() << " ms early";
            EXPECT_LE(t1, latest + kLate) << duration_cast<milliseconds>(t1 - latest).count() << " ms late";
            IFD_ClosePort(h);
        }
    }
}

// One test per baud rate, so that the slow ones can run beside the others.
INSTANTIATE_TEST_SUITE_P(Baud, PortlinkSlowLine, ::testing::Values(50L, 300L, 1200L, 9600L, 115200L),
                         [](const ::testing::TestParamInfo<long>& p) { return std::to_string(p.param); });

}  // namespace
