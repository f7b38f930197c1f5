/*
 * An Emulator owns a pseudo-terminal, an eventfd and one thread. run waits on both descriptors,
 * reads line bytes, and feeds them to the codec under mutex_; each complete request then goes
 * through answer. answer lets the device handle the request, uses up the armed faults, encodes the
 * reply, and may delay it before send writes it, either at once or paced one character at a time.
 * The counters, fault list, last request, link state and device are shared with control calls
 * through mutex_, while the line speed is an atomic that is read without the lock.
 */
#include "devsim/emulator.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/eventfd.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <chrono>
#include <cstring>

#include "devsim/registry.h"
#include "raw_pty.h"

namespace devsim {
namespace {

std::runtime_error sys_error(const std::string& what) { return std::runtime_error(what + ": " + std::strerror(errno)); }

// Writes everything, waiting for room; a reader that went away just loses the bytes.
void write_all(int fd, const uint8_t* p, size_t n) {
    // The master is non-blocking, so EAGAIN means the terminal buffer is full. The loop waits up
    // to one second for room and otherwise drops the rest of the bytes, so a port that never reads
    // cannot hang the device thread.
    while (n > 0) {
        const ssize_t w = ::write(fd, p, n);
        if (w > 0) {
            p += w;
            n -= static_cast<size_t>(w);
        } else if (w < 0 && (errno == EAGAIN || errno == EINTR)) {
            pollfd pfd{fd, POLLOUT, 0};
            if (::poll(&pfd, 1, 1000) <= 0) return;
        } else {
            return;
        }
    }
}

}  // namespace

std::unique_ptr<Emulator> Emulator::start(const std::string& kind, const std::string& link_path) {
    const auto& reg = Registry::instance();
    // Both the device kind and the codec it names are looked up in the registry; either one
    // missing is an error.
    const DeviceKind* k = reg.find_device(kind);
    if (!k) throw std::runtime_error("unknown device kind '" + kind + "'");
    auto codec = reg.make_codec(k->codec);
    if (!codec) throw std::runtime_error("device '" + kind + "' needs the missing codec '" + k->codec + "'");
    return std::make_unique<Emulator>(k->make(), std::move(codec), link_path);
}

Emulator::Emulator(std::unique_ptr<Device> device, std::unique_ptr<LinkCodec> codec, const std::string& link_path)
    : device_(std::move(device)), codec_(std::move(codec)) {
    RawPty pty = open_raw_pty();
    master_ = pty.master;
    slave_ = pty.slave;
    wake_ = pty.wake;
    slave_path_ = pty.path;
    if (!link_path.empty()) {
        struct stat st{};
        // Only an existing symbolic link is replaced. A regular file at that path makes symlink
        // fail, and that failure is thrown.
        if (::lstat(link_path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) ::unlink(link_path.c_str());
        if (::symlink(slave_path_.c_str(), link_path.c_str()) != 0) {
            // The error is built before the closes, so its message carries symlink's errno rather
            // than close's.
            const auto err = sys_error("cannot link " + link_path);
            ::close(master_);
            ::close(slave_);
            ::close(wake_);
            throw err;
        }
        link_path_ = link_path;
    }
    // The thread starts last, once every member is set. A throw before this point leaves no thread
    // to join.
    thread_ = std::thread([this] { run(); });
}

Emulator::~Emulator() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    const uint64_t one = 1;
    // Making the eventfd readable ends run's poll and cuts short any Delay wait in answer, so the
    // join is not held up by an idle line or a long delay.
    [[maybe_unused]] ssize_t w = ::write(wake_, &one, sizeof one);
    cv_.notify_all();
    if (thread_.joinable()) thread_.join();
    if (!link_path_.empty()) {
        struct stat st{};
        // The link is removed only if it is still a symbolic link.
        if (::lstat(link_path_.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) ::unlink(link_path_.c_str());
    }
    ::close(master_);
    ::close(slave_);
    ::close(wake_);
}

// Zero or negative rates both mean unpaced.
void Emulator::set_line_speed(long baud) { line_baud_ = baud > 0 ? baud : 0; }

void Emulator::arm(const FaultSpec& fault) {
    std::lock_guard<std::mutex> lock(mutex_);
    faults_.push_back(fault);
}

void Emulator::clear_faults() {
    std::lock_guard<std::mutex> lock(mutex_);
    faults_.clear();
}

uint64_t Emulator::requests() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
}

uint64_t Emulator::answered() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return answered_;
}

bool Emulator::wait_requests(uint64_t n, int timeout_ms) const {
    std::unique_lock<std::mutex> lock(mutex_);
    // The predicate form returns the predicate's own value, so a count reached just as the time
    // runs out still gives true. answer notifies after every count.
    return cv_.wait_for(lock, std::chrono::milliseconds(timeout_ms), [&] { return requests_ >= n; });
}

Request Emulator::last_request() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return last_request_;
}

Bytes Emulator::last_written() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return last_written_;
}

void Emulator::run() {
    // Paced characters are due every few tens of microseconds; the default timer slack of
    // this thread (50 us) would stretch every one of them.
    ::prctl(PR_SET_TIMERSLACK, 1UL);
    uint8_t buf[512];
    std::vector<Request> requests;
    for (;;) {
        pollfd pfd[2] = {{master_, POLLIN, 0}, {wake_, POLLIN, 0}};
        const int r = ::poll(pfd, 2, -1);
        if (r < 0 && errno == EINTR) continue;
        // A readable eventfd means the emulator is being destroyed; any other poll error also ends
        // the thread.
        if (r < 0 || (pfd[1].revents & POLLIN)) return;
        if (pfd[0].revents & (POLLERR | POLLNVAL)) return;
        // POLLHUP is read as well, so that the read below reports the hang-up as 0 or an error and
        // it is handled there.
        if (!(pfd[0].revents & (POLLIN | POLLHUP))) continue;
        const ssize_t n = ::read(master_, buf, sizeof buf);
        const long baud = line_baud_;
        // On a paced line the bytes just read were still on their way until now + n characters.
        const auto arrived = std::chrono::steady_clock::now() +
                             std::chrono::nanoseconds(baud > 0 && n > 0 ? n * 10'000'000'000LL / baud : 0);
        if (n <= 0) {
            if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
            // EIO: no slave open at all; cannot happen while we hold it, but do not spin.
            pollfd w{wake_, POLLIN, 0};
            // Pauses 10 ms, still waking at once for shutdown, instead of spinning on a line that
            // keeps reporting errors.
            if (::poll(&w, 1, 10) > 0) return;
            continue;
        }
        requests.clear();
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // The codec reads link_, which device system commands and control verbs change under
            // the same lock.
            codec_->feed(buf, static_cast<size_t>(n), link_, requests);
        }
        // Every request decoded from one read shares the same arrival time.
        for (const auto& req : requests) answer(req, arrived);
    }
}

void Emulator::answer(const Request& req, std::chrono::steady_clock::time_point arrived) {
    std::vector<FaultSpec> faults;
    Bytes out;
    bool silent = false;
    int delay_ms = 0;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        last_request_ = req;
        const Answer ans = device_->handle(req, link_);
        // Faults apply to one answer each (or until cleared), once their skipped answers are by.
        for (auto it = faults_.begin(); it != faults_.end();) {
            if (it->skip > 0) {
                --it->skip;
                ++it;
                continue;
            }
            faults.push_back(*it);
            if (it->count > 0 && --it->count == 0)
                it = faults_.erase(it);
            else
                ++it;
        }
        for (const auto& f : faults) {
            if (f.kind == Fault::NoAnswer) silent = true;
            // A Delay without an argument waits 100 ms; when several apply, the last one in the
            // list decides.
            if (f.kind == Fault::Delay) delay_ms = f.arg < 0 ? 100 : f.arg;
        }
        silent = silent || ans.silent;
        if (!silent) out = codec_->encode(req, ans, link_, faults);
    }
    // The delay and the sending happen outside the lock, so control verbs and counter reads are
    // not held up by a slow answer.
    if (delay_ms > 0) {
        // Waits on the wake-up descriptor so that stopping the emulator is not held up.
        pollfd w{wake_, POLLIN, 0};
        // Woken for shutdown: returns without counting the request.
        if (::poll(&w, 1, delay_ms) > 0) return;
    }
    if (!silent) send(out, arrived);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!silent) {
            last_written_ = out;
            ++answered_;
        }
        // A request is counted even when nothing is sent, but only once its answer is on the line,
        // which is why wait_requests is the way to observe it.
        ++requests_;
    }
    cv_.notify_all();
}

}  // namespace devsim

namespace devsim {

void Emulator::send(const Bytes& out, std::chrono::steady_clock::time_point start) {
    const long baud = line_baud_;
    if (baud <= 0) {
        write_all(master_, out.data(), out.size());
        return;
    }
    // Each character is written once it would have come over the line, on its own.
    const auto character = std::chrono::nanoseconds(10'000'000'000LL / baud);
    // Pacing starts at the request's computed arrival, or at now if that has already passed. At
    // 115200 baud a character is 86,805 ns, so the first byte goes out one character after that
    // start.
    auto due = std::max(start, std::chrono::steady_clock::now());
    for (const uint8_t byte : out) {
        due += character;
        const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(due.time_since_epoch()).count();
        // steady_clock's reading is handed to clock_nanosleep as an absolute CLOCK_MONOTONIC time.
        // Absolute deadlines keep a late wake-up for one byte from delaying all the bytes after
        // it.
        const timespec at{time_t(ns / 1'000'000'000), long(ns % 1'000'000'000)};
        // An interrupted sleep is restarted with the same deadline, so signals do not shift the
        // schedule.
        while (::clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr) == EINTR) {
        }
        write_all(master_, &byte, 1);
    }
}

}  // namespace devsim
