// wirelink's waits on slow and imperfect lines, 50 to 115200 baud: a device end writes each
// byte of its answer on a schedule, and every failure must come when its time-out says,
// counted from the request as docs/wirelink.md has it, while every good answer is read.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <vector>

#include "common/crc.h"
#include "common/linkframe.h"
#include "devsim/scheduled_line.h"
#include "wirelink.h"

namespace {

using namespace std::chrono;
using devsim::Bytes;
using devsim::LineClock;
using devsim::Schedule;
using devsim::TimedByte;

// How late a failure may come after its deadline: the caller's thread waking on a loaded
// two-core machine. The faults this catches are larger: a frame limit looked at only when
// the next byte comes is late by a whole gap (here 420 ms), and a limit counted from the
// first answer byte instead of the request is late by when that byte came (450 ms).
constexpr milliseconds kLate{250};
constexpr milliseconds kTimeOut{600};
constexpr milliseconds kInterByte{500};
// A late trickle's gaps: under the pause that ends a frame by more than a busy device
// thread may slip, then, past the limit, long enough that a limit kept only by the next
// byte shows.
constexpr milliseconds kLeadGap{350};
constexpr milliseconds kGap{450};
constexpr size_t kRequestWire = 13;      // 1A, 11 body bytes, 17: a command without data

// The answer to a request body: done, no data, with its sequence number and class byte,
// from a source address that keeps every byte free of escapes.
Bytes answer_to(const Bytes& request) {
    for (uint8_t source = 1;; ++source) {
        Bytes body = {0x00, source, 0x00, 0x00, uint8_t(request[4] | 0x02), request[5], request[6], 0x00, 0x00, 0x00};
        body.push_back(club::crc8_hitag(body.data(), body.size()));
        Bytes wire;
        club::link::wrap(body.data(), body.size(), wire);
        if (wire.size() == kRequestWire) return wire;
    }
}

Bytes cat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Bytes of `wire` from `first` on, evenly and at most `lead` apart until one lands at
// `target`, then `gap` apart.
Schedule arriving_at(const Bytes& wire, nanoseconds first, nanoseconds target, nanoseconds lead, nanoseconds gap) {
    const long steps = long((target - first + lead - nanoseconds(1)) / lead);
    const nanoseconds even = (target - first) / steps;
    Schedule s;
    nanoseconds at = first;
    for (size_t i = 0; i < wire.size(); ++i) {
        s.push_back({wire[i], at});
        at += long(i) < steps ? even : gap;
    }
    return s;
}

enum class From {
    Request,  // the request has gone out over the line
    Byte,     // the answer byte with index `byte` was written
};

struct Case {
    const char* what;
    // What the device sends for a request body, one per exchange; all but the last are
    // good answers read in full.
    std::vector<std::function<Schedule(const Bytes&)>> answers;
    int32_t code;  // of the last exchange
    From from;
    size_t byte;
    nanoseconds after;
};

struct WirelinkSlowLine : ::testing::TestWithParam<long> {};

TEST_P(WirelinkSlowLine, FirstByteFramePauseAndWholeFrameLimitsFromTheRequest) {
    const long baud = GetParam();
    const nanoseconds c = devsim::char_time(baud);
    // The whole frame in by the time-out, one second and the frame's own line time.
    const nanoseconds limit = kTimeOut + seconds(1) + c * long(kRequestWire);
    const auto paced = [c](const Bytes& wire) { return devsim::evenly(wire, c, c); };
    const Case cases[] = {
        {"silent after a partial answer",
         {[&](const Bytes& r) {
             const Bytes a = answer_to(r);
             return paced(Bytes(a.begin(), a.begin() + 4));
         }},
         WL_ERR_MALFORMED, From::Byte, 3, kInterByte},
        {"a trickle just under the frame limit",
         {[&](const Bytes& r) { return devsim::evenly(answer_to(r), c, (limit - kLate - c) / 12); }}, 0, From::Byte,
         12, nanoseconds(0)},
        // Its first byte comes 450 ms after the request, and one comes 30 ms before the
        // limit: counted from that first byte, or looked at only when the next byte comes,
        // the end would be 450 or 420 ms late.
        {"a late trickle just over the frame limit",
         {[&](const Bytes& r) {
             return arriving_at(answer_to(r), kTimeOut - milliseconds(150), limit - milliseconds(30), kLeadGap, kGap);
         }},
         WL_ERR_MALFORMED, From::Request, 0, limit},
        {"noise, then a good answer", {[&](const Bytes& r) { return paced(cat({0x55, 0x00, 0xAA}, answer_to(r))); }},
         WL_ERR_MALFORMED, From::Byte, 0, nanoseconds(0)},
        {"silent right after an answer (the purge forgets its last byte)",
         {[&](const Bytes& r) { return paced(answer_to(r)); }, [](const Bytes&) { return Schedule{}; }},
         WL_ERR_NO_ANSWER, From::Request, 0, kTimeOut},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(baud) + " baud: " + k.what);
        size_t asked = 0;
        devsim::ScheduledLine line(baud, [&](const Bytes& request) {
            return k.answers[std::min(asked++, k.answers.size() - 1)](request);
        });
        const std::string settings = "baud=" + std::to_string(baud) + ";timeout=" + std::to_string(kTimeOut.count());
        const uint32_t h = IFD_OpenPort(line.path().c_str(), settings.c_str());
        ASSERT_NE(h, 0u);
        const uint8_t request[WL_BLOCK_SIZE] = {0x46, 0x21, 0x00, 0x00};
        uint8_t block[WL_BLOCK_SIZE];
        for (size_t i = 0; i + 1 < k.answers.size(); ++i)
            ASSERT_EQ(IFD_RunCmd(h, request, block), DEV_OK) << IFD_GetErrCode(h);
        const auto t0 = LineClock::now();
        const dev_status ok = IFD_RunCmd(h, request, block);
        const auto t1 = LineClock::now();
        EXPECT_EQ(IFD_GetErrCode(h), k.code);
        EXPECT_EQ(ok, k.code == 0 ? DEV_OK : DEV_FAIL);
        // The deadline lies between what the caller and what the device saw: the request
        // left the line no sooner than its line time after the call, and no later than the
        // device had it; a byte reached the line after its write began.
        LineClock::time_point earliest, latest;
        if (k.from == From::Request) {
            earliest = t0 + c * long(kRequestWire) + k.after;
            latest = line.request_in() + k.after;
        } else {
            const auto written = line.written();
            ASSERT_GT(written.size(), k.byte);
            earliest = latest = written[k.byte] + k.after;
        }
        EXPECT_GE(t1, earliest) << duration_cast<milliseconds>(earliest - t1).count() << " ms early";
        EXPECT_LE(t1, latest + kLate) << duration_cast<milliseconds>(t1 - latest).count() << " ms late";
        IFD_ClosePort(h);
    }
}

// One test per baud rate, so that the slow ones can run beside the others.
INSTANTIATE_TEST_SUITE_P(Baud, WirelinkSlowLine, ::testing::Values(50L, 300L, 1200L, 9600L, 115200L),
                         [](const ::testing::TestParamInfo<long>& p) { return std::to_string(p.param); });

}  // namespace
