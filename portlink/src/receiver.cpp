/*
 * Reads one answer frame from any byte source and checks it. The first byte must be the frame
 * start; each later byte goes into an unframer until it reports a complete body, and the optional
 * callback is told before each read how many wire bytes are still needed at least. The finished
 * body is checked against the base station's address and the data and MAC keys, and only then are
 * its header and data copied into flags and the answer block.
 */
#include "receiver.h"

#include <cstring>

namespace portlink {

namespace lf = club::link;

int32_t receive_frame(NextByte next, void* ctx, const uint8_t base[2], const lf::Keys& keys, uint8_t* flags,
                      uint8_t* answer, Expect need) {
    uint8_t b = 0;
    // Before anything has arrived, the frame's minimum for an empty body plus the start byte.
    if (need) need(ctx, lf::still_needed(nullptr, 0, lf::kPortlinkLayout) + 1);
    // Nothing at all means no answer; a cut later inside the frame counts as malformed instead.
    if (!next(ctx, b)) return lf::kErrNoAnswer;
    if (b != lf::kFrameStart) return lf::kErrMalformed;
    // Bounded at the largest body, so a frame that never ends fails as too long rather than
    // growing.
    lf::Unframer unframer(lf::kMaxBody);
    unframer.feed(b);
    for (;;) {
        if (need) {
            const auto& body = unframer.body();
            need(ctx, lf::still_needed(body.data(), body.size(), lf::kPortlinkLayout));
        }
        if (!next(ctx, b)) return lf::kErrMalformed;  // cut off inside the frame
        const auto step = unframer.feed(b);
        if (step == lf::Unframer::Step::Overflow) return lf::kErrTooLong;
        if (step == lf::Unframer::Step::Complete) break;
    }
    uint8_t body[lf::kMaxBody];
    const size_t len = unframer.body().size();
    std::memcpy(body, unframer.body().data(), len);
    // Only a frame addressed to this base station and marked as an answer passes the check.
    lf::Expect expect;
    std::memcpy(expect.station, base, 2);
    expect.answer = true;
    lf::Parsed parsed;
    if (const int32_t err = lf::check_body(body, len, expect, keys, parsed); err != lf::kOk) return err;
    if (flags) *flags = parsed.header.flags;
    if (answer) {
        answer[0] = parsed.header.mark;
        answer[1] = parsed.header.code;
        answer[2] = parsed.length;
        std::memcpy(answer + 3, parsed.data, parsed.length);  // at most 141: the body is at most 150
    }
    return parsed.header.code;  // 0, or the device's status
}

}  // namespace portlink
