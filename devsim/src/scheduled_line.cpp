/*
 * A ScheduledLine runs one thread on a pseudo-terminal. The thread reads request bytes, unframes
 * them, and asks the answerer for a Schedule. It then writes each scheduled byte on its own at its
 * offset from the moment the request finished arriving at the line's speed. That arrival time and
 * each write time are kept under the mutex for callers to read. The destructor signals the
 * eventfd, which ends both the thread's poll and any pending sleep before the join.
 */
#include "devsim/scheduled_line.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/eventfd.h>
#include <sys/prctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "common/linkframe.h"
#include "raw_pty.h"

namespace devsim {

Schedule evenly(const Bytes& wire, std::chrono::nanoseconds first, std::chrono::nanoseconds gap) {
    Schedule s;
    // Example: three bytes with first = 1 ms and gap = 0.5 ms are due at 1, 1.5 and 2 ms after the
    // request is in.
    for (size_t i = 0; i < wire.size(); ++i) s.push_back({wire[i], first + gap * long(i)});
    return s;
}

ScheduledLine::ScheduledLine(long baud, Answerer answer) : baud_(baud), answer_(std::move(answer)) {
    RawPty pty = open_raw_pty();
    master_ = pty.master;
    slave_ = pty.slave;
    wake_ = pty.wake;
    path_ = pty.path;
    thread_ = std::thread([this] { run(); });
}

ScheduledLine::~ScheduledLine() {
    const uint64_t one = 1;
    [[maybe_unused]] ssize_t w = ::write(wake_, &one, sizeof one);
    if (thread_.joinable()) thread_.join();
    ::close(master_);
    ::close(slave_);
    ::close(wake_);
}

LineClock::time_point ScheduledLine::request_in() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return request_in_;
}

std::vector<LineClock::time_point> ScheduledLine::written() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return written_;
}

bool ScheduledLine::sleep_until(LineClock::time_point t) const {
    for (;;) {
        const auto left = t - LineClock::now();
        // A deadline that has already passed returns at once, so late bytes are written without
        // waiting.
        if (left.count() <= 0) return true;
        const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
        const timespec ts{time_t(ns / 1'000'000'000), long(ns % 1'000'000'000)};
        pollfd w{wake_, POLLIN, 0};
        // The remaining time is recomputed on each pass, so an early return, such as EINTR with r
        // < 0, just sleeps the rest. Only a readable eventfd gives false.
        const int r = ::ppoll(&w, 1, &ts, nullptr);
        if (r > 0) return false;
    }
}

void ScheduledLine::run() {
    // The schedule is kept to the microsecond, not to the default 50 us timer slack.
    ::prctl(PR_SET_TIMERSLACK, 1UL);
    club::link::Unframer unframer(512);
    uint8_t buf[512];
    for (;;) {
        pollfd pfd[2] = {{master_, POLLIN, 0}, {wake_, POLLIN, 0}};
        const int r = ::poll(pfd, 2, -1);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0 || (pfd[1].revents & POLLIN)) return;
        const ssize_t n = ::read(master_, buf, sizeof buf);
        if (n <= 0) {
            if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
            // A read of 0 or an error other than EAGAIN pauses 10 ms instead of spinning, and
            // stops if the line is being closed.
            if (!sleep_until(LineClock::now() + std::chrono::milliseconds(10))) return;
            continue;
        }
        // The bytes just read were still on their way over the line until now + n characters.
        const auto in = LineClock::now() + char_time(baud_) * n;
        for (ssize_t i = 0; i < n; ++i) {
            // Bytes after a complete frame in the same read are fed once its answer has been
            // written, and every frame of one read shares the same arrival time.
            if (unframer.feed(buf[i]) != club::link::Unframer::Step::Complete) continue;
            const Schedule schedule = answer_(unframer.body());
            // The body is used before the reset, so the answerer sees the whole frame and the next
            // frame starts from an empty unframer.
            unframer.reset();
            {
                std::lock_guard<std::mutex> lock(mutex_);
                request_in_ = in;
                // Cleared for each request, so written() always describes only the latest answer.
                written_.clear();
            }
            for (const TimedByte& t : schedule) {
                // Offsets count from the request's arrival and not from now, so the time spent
                // unframing and answering does not shift the schedule.
                if (!sleep_until(in + t.at)) return;
                {
                    // Noted before the write: a port may have the byte, and its caller ask
                    // about it, before this thread runs again.
                    std::lock_guard<std::mutex> lock(mutex_);
                    written_.push_back(LineClock::now());
                }
                (void)!::write(master_, &t.byte, 1);  // a port that went away just loses it
            }
        }
    }
}

}  // namespace devsim
