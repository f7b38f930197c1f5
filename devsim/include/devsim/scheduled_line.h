// The device end of a pseudo-terminal that writes every byte of an answer at a moment of
// its own, as a device on a slow or imperfect line would: at the line's speed, in a
// trickle, with a pause, after noise, cut off, or not at all. The links' waits are tried
// against it; what it answers comes from a function of the request.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "devsim/device.h"

namespace devsim {

using LineClock = std::chrono::steady_clock;

struct TimedByte {
    uint8_t byte;
    std::chrono::nanoseconds at;  // after the request has come in over the line
};
using Schedule = std::vector<TimedByte>;

// Byte i of `wire` at first + i * gap: at the line's speed when both are one character.
Schedule evenly(const Bytes& wire, std::chrono::nanoseconds first, std::chrono::nanoseconds gap);

// The time of one 10-bit character at `baud`.
inline std::chrono::nanoseconds char_time(long baud) { return std::chrono::nanoseconds(10'000'000'000LL / baud); }

class ScheduledLine {
public:
    // Called with the body of each request frame (unescaped, CRC included); an empty
    // schedule is silence.
    using Answerer = std::function<Schedule(const Bytes& request_body)>;

    // A request counts as in once its bytes had time to come over a line of `baud`.
    // Throws std::runtime_error when no pseudo-terminal can be made.
    ScheduledLine(long baud, Answerer answer);
    ~ScheduledLine();
    ScheduledLine(const ScheduledLine&) = delete;
    ScheduledLine& operator=(const ScheduledLine&) = delete;

    const std::string& path() const { return path_; }

    // For the last request: when it had come in over the line, and the moments at which
    // the bytes of its answer were written (each noted just before its write, so never
    // later than the byte reached the line, and noted by the time a port can read it).
    LineClock::time_point request_in() const;
    std::vector<LineClock::time_point> written() const;

private:
    void run();
    // Sleeps until t; false when the line is being closed.
    bool sleep_until(LineClock::time_point t) const;

    long baud_;
    Answerer answer_;
    int master_ = -1, slave_ = -1, wake_ = -1;
    std::string path_;
    mutable std::mutex mutex_;
    LineClock::time_point request_in_{};
    std::vector<LineClock::time_point> written_;
    std::thread thread_;
};

}  // namespace devsim
