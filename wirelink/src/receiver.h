// The PC side of one answer: frames off the line until the answer to this request, checked
// in the link's order. Kept apart from the port so that it can be driven from any byte
// source (the fuzz target feeds it arbitrary bytes). Internal to wirelink.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>

#include "wireframe.h"

namespace wirelink {

// One byte within `wait_ms`: 0-255, or -1 when none came in time or the read failed.
using ReadByte = int (*)(void *ctx, int wait_ms);
// Told, before each byte is asked for, how many wire bytes the frame still needs at least,
// so that a line can wait for them at its own speed.
using Expect = void (*)(void *ctx, size_t bytes);

// The waits, all counted from the moment the request has gone out over the line:
//  - the answer's first byte within the time-out;
//  - inside a frame, at most 500 ms from one byte to the next;
//  - the whole frame in by the time-out plus one second plus the line time of the frame's
//    bytes (those that came and those it still needs at least), so that a device talking
//    at the line's speed always fits, however slow the line.
struct AnswerWait {
    int timeout_ms = 2000;              // for the answer's first byte
    uint8_t seq = 0;                    // the request's sequence number
    uint8_t cls = 0;                    // the request's class byte
    uint8_t station[2] = {0x00, 0x00};  // the PC's own address
    Expect expect = nullptr;            // may be null
    // When the request has gone out over the line; the clock's epoch (the default) means
    // when receive_answer() is called.
    std::chrono::steady_clock::time_point sent{};
    std::chrono::nanoseconds char_time{0};  // one character on the line; 0: no line time
};

// Returns 0 with `answer` filled, a device status 1-255 (with `answer` filled), or 259,
// 262, 263, 264 or 266. Never waits past the whole-frame limit above, however the device
// talks: the limit is kept by the clock, not by the next byte's arrival.
int32_t receive_answer(ReadByte read, void *ctx, const AnswerWait &wait, wireframe::Frame &answer);

}  // namespace wirelink
