// A serial device driven with termios and poll(), shared by portlink and wirelink.
//
// Input is read in one call for whatever the driver holds and handed out from a buffer.
// Two ways to take it:
//  - read(): a block of n bytes under the link's time-outs (a read of n bytes gives up
//    after n * read_mult + read_const ms, and ends early when more than `interval` ms pass
//    between two bytes);
//  - next_byte(): one byte for a frame receiver. A receiver that tells the line how many
//    bytes its frame still needs at least (expect()) lets the line wait for them at the
//    line's own speed instead of waking for each byte as it trickles in.
// A write of n bytes gives up after n * write_mult + write_const ms.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <chrono>
#include <vector>

namespace linkcore {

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

    // Discards what waits in both directions.
    void purge();
    // Reads up to n bytes under the time-outs: the number read (0 on time-out), or -1
    // when the read failed.
    long read(uint8_t* buf, size_t n);
    // One byte, waiting up to wait_ms when none is buffered: 0-255, or -1 when none came
    // in time or the read failed.
    int next_byte(int wait_ms);
    // The frame being received needs at least n more bytes (until the next call).
    void expect(size_t n) { expected_ = n; }
    // Writes n bytes under the write time-out; returns how many were written.
    size_t write(const uint8_t* p, size_t n);

    // Poll and read calls made so far (for the benchmark).
    uint64_t wakeups() const { return wakeups_; }

private:
    long fill(int wait_ms);
    long read_available();
    bool pause_for_rest(std::chrono::nanoseconds limit);
    size_t buffered() const { return rx_.size() - rx_pos_; }
    int fd_ = -1;
    Timeouts t_;
    // Bytes the driver already had when we asked for fewer; handed out before new reads.
    std::vector<uint8_t> rx_;
    size_t rx_pos_ = 0;
    size_t expected_ = 0;
    uint64_t byte_ns_ = 0;  // time of one 10-bit character at the configured baud rate
    uint64_t wakeups_ = 0;
    std::chrono::steady_clock::time_point last_rx_{};  // when bytes last arrived
};

// Maps "COMn" to /dev/ttyS(n-1); other names are paths already.
std::string device_path(const char* name);

}  // namespace linkcore
