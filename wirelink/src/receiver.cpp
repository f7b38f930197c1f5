#include "receiver.h"

#include <algorithm>
#include <chrono>

#include "wirelink.h"

namespace wirelink {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kInterByteMs = 500;  // a pause this long inside a frame ends the wait

constexpr club::link::BodyLayout kLayout{wireframe::kHeaderSize, 8, 2, wireframe::kMaxBody};

// Whole milliseconds until `t`, rounded up so that a wait never ends before it; 0 when it
// has passed.
int ms_until(Clock::time_point t) {
    const auto left = t - Clock::now();
    if (left.count() <= 0) return 0;
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(left).count();
    return ms > 0x7FFFFFFF ? 0x7FFFFFFF : int(ms);
}

// One frame off the line: 0 when a body was collected, else the error code. `first_by`
// is the deadline of its first byte, `limit` the whole-frame limit before the frame's own
// line time.
int32_t read_frame(ReadByte read, void *ctx, const AnswerWait &wait, Clock::time_point first_by,
                   Clock::time_point limit, std::vector<uint8_t> &body) {
    if (wait.expect) wait.expect(ctx, club::link::still_needed(nullptr, 0, kLayout) + 1);
    int b = read(ctx, ms_until(first_by));
    if (b < 0) return WL_ERR_NO_ANSWER;
    if (b != club::link::kFrameStart) return WL_ERR_MALFORMED;

    using Step = club::link::Unframer::Step;
    club::link::Unframer unframer(wireframe::kMaxBody);
    Step step = unframer.feed(uint8_t(b));
    size_t wire = 1;  // bytes of this frame on the line so far
    while (step != Step::Complete) {
        const size_t needed = club::link::still_needed(unframer.body().data(), unframer.body().size(), kLayout);
        if (wait.expect) wait.expect(ctx, needed);
        // The next byte within the pause allowed between two bytes, and never past the
        // whole-frame limit; once that has passed, only a byte already there is taken.
        const auto frame_by = limit + wait.char_time * (wire + needed);
        const int ms = std::min(kInterByteMs, ms_until(frame_by));
        b = read(ctx, ms);
        if (b < 0) return WL_ERR_MALFORMED;
        ++wire;
        step = unframer.feed(uint8_t(b));
        if (step == Step::Overflow) return WL_ERR_TOO_LONG;
    }
    body = unframer.body();
    return 0;
}

}  // namespace

int32_t receive_answer(ReadByte read, void *ctx, const AnswerWait &wait, wireframe::Frame &answer) {
    using namespace std::chrono;
    const auto sent = std::max(Clock::now(), wait.sent);
    const auto deadline = sent + milliseconds(wait.timeout_ms);
    const auto limit = deadline + seconds(1);
    for (;;) {
        // Past the time-out one more frame is taken only if it is already on its way: a
        // device that keeps sending stale answers must not hold the caller forever.
        const bool last = Clock::now() >= deadline;
        std::vector<uint8_t> body;
        if (int32_t err = read_frame(read, ctx, wait, deadline, limit, body)) return err;

        switch (wireframe::parse(body, answer)) {
        case wireframe::ParseError::None: break;
        case wireframe::ParseError::Crc: return WL_ERR_CRC;
        case wireframe::ParseError::Short:
        case wireframe::ParseError::Length: return WL_ERR_MALFORMED;
        }
        if (!(answer.flags & wireframe::kFlagAnswer)) return WL_ERR_MALFORMED;
        for (int i = 0; i < 2; ++i)
            if (answer.dest[i] != 0xFF && answer.dest[i] != wait.station[i]) return WL_ERR_ADDRESS;
        // A late answer to an earlier request (one that timed out) is not this answer:
        // it is skipped and the wait goes on.
        if (answer.seq != wait.seq) {
            if (last) return WL_ERR_NO_ANSWER;
            continue;
        }
        // An answer of another device family is not the answer to this request.
        if (answer.cls != wait.cls) return WL_ERR_MALFORMED;
        return answer.code;  // 0, or the device's status
    }
}

}  // namespace wirelink
