// A serial device driven with termios and poll(), shared by portlink and wirelink.
//
// Input is read in one call for whatever the driver holds and handed out from a buffer.
// Two ways to take it:
//  - read(): a block of n bytes under the link's time-outs (a read of n bytes gives up
//    after n * per-byte + read_const ms, and ends early when more than `interval` ms pass
//    between two bytes; the per-byte share is read_mult, or a character's time at the
//    line's baud rate when that is longer, since no byte can come faster);
//  - next_byte(): one byte for a frame receiver, by a deadline. A receiver that tells the
//    line how many bytes its frame still needs at least (expect()) lets the line wait for
//    them at the line's own speed instead of waking for each byte as it trickles in.
// No wait goes past its deadline: a pause for the rest of a frame is at most kMaxPause and
// ends at the deadline, and what follows it waits only for the time left.
// A write of n bytes gives up after n * write_mult + write_const ms.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <chrono>
#include <vector>

namespace linkcore {

using Clock = std::chrono::steady_clock;

// The longest sleep for the rest of a frame. Bytes that came during it are stamped with
// the moment it ended, so a wait counted from the last byte is honoured to within this.
// Lines slower than one character in this time are not paused for at all.
constexpr std::chrono::milliseconds kMaxPause{20};

struct Timeouts {
    uint32_t interval = 500;
    uint32_t read_mult = 5;
    uint32_t read_const = 2000;
    uint32_t write_mult = 5;
    uint32_t write_const = 50;
};

class SerialLine {
public:
    SerialLine() = default;
    ~SerialLine();
    SerialLine(const SerialLine&) = delete;
    SerialLine& operator=(const SerialLine&) = delete;

    // Opens the device for exclusive use by this process. False when it does not exist,
    // cannot be opened, or another port holds it.
    bool open(const std::string& path);
    // Applies the link's line settings at `baud`. False when the device is no terminal or
    // the baud rate is not supported.
    bool configure(long baud);
    bool set_timeouts(const Timeouts& t);
    void close();
    bool is_open() const { return fd_ >= 0; }

    // Discards what waits in both directions; the next wait counts from a fresh moment.
    void purge();
    // Reads up to n bytes under the time-outs: the number read (0 on time-out), or -1
    // when the read failed.
    long read(uint8_t* buf, size_t n);
    // One byte, waiting until `deadline` at the latest when none is buffered: 0-255, or
    // -1 when none came in time or the read failed.
    int next_byte(Clock::time_point deadline);
    // The same, waiting at most wait_ms from now.
    int next_byte(int wait_ms);
    // The frame being received needs at least n more bytes (until the next call).
    void expect(size_t n) { expected_ = n; }
    // Writes n bytes under the write time-out; returns how many were written.
    size_t write(const uint8_t* p, size_t n);

    // When bytes last came off the driver (the clock's epoch when none came since the
    // line was opened or purged).
    Clock::time_point last_arrival() const { return last_rx_; }
    // When the bytes of the last write will have gone out over the line: the driver still
    // sends them after write() returns, one character time each.
    Clock::time_point sent_at() const { return sent_at_; }
    // The time of one 10-bit character at the configured baud rate.
    std::chrono::nanoseconds char_time() const { return std::chrono::nanoseconds(byte_ns_); }

    // Poll and read calls made so far (for the benchmark).
    uint64_t wakeups() const { return wakeups_; }

private:
    long fill(Clock::time_point deadline);
    long read_available();
    bool pause_for_rest(Clock::time_point deadline);
    size_t buffered() const { return rx_.size() - rx_pos_; }
    // Whether a character comes quickly enough to be slept for rather than polled for.
    bool pausing() const { return byte_ns_ > 0 && std::chrono::nanoseconds(byte_ns_) <= kMaxPause; }
    int fd_ = -1;
    Timeouts t_;
    // Bytes the driver already had when we asked for fewer; handed out before new reads.
    std::vector<uint8_t> rx_;
    size_t rx_pos_ = 0;
    size_t expected_ = 0;
    uint64_t byte_ns_ = 0;  // time of one 10-bit character at the configured baud rate
    uint64_t wakeups_ = 0;
    Clock::time_point last_rx_{};  // when bytes last arrived
    Clock::time_point sent_at_{};  // when the last write has left the line
};

// Maps "COMn" to /dev/ttyS(n-1); other names are paths already.
std::string device_path(const char* name);

}  // namespace linkcore
