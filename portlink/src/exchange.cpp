#include "exchange.h"

#include <algorithm>
#include <chrono>
#include <cstring>

#include "common/linkframe.h"

namespace portlink {

namespace lf = club::link;
using linkcore::Clock;

namespace {

// How long one byte of an answer may take.
std::chrono::nanoseconds byte_wait(const Port& port) {
    const auto per_byte = std::max<std::chrono::nanoseconds>(std::chrono::milliseconds(port.timeouts.read_mult),
                                                             port.line.char_time());
    return per_byte + std::chrono::milliseconds(port.timeouts.read_const);
}

}  // namespace

bool send_request(Port& port, uint8_t flags, const uint8_t* request) {
    port.error = lf::kOk;
    if (!port.line.is_open()) {
        port.error = lf::kErrBadHandle;
        return false;
    }
    if (!request) {
        port.error = lf::kErrMalformed;
        return false;
    }
    lf::Header h;
    std::memcpy(h.from, port.base, 2);
    std::memcpy(h.to, port.device, 2);
    h.flags = flags;
    h.mark = port.mark;
    h.code = request[1];
    const lf::Keys keys{&port.data_ks, &port.mac_ks};
    const auto wire = lf::build_frame(h, request + 3, request[2], keys);
    port.line.purge();
    // One write for the whole frame: the bytes on the line are the same as when written
    // one by one, and a failed or short write still ends in 261.
    if (port.line.write(wire.data(), wire.size()) != wire.size()) {
        port.error = lf::kErrWrite;
        return false;
    }
    return true;
}

bool receive_answer(Port& port, uint8_t* flags, uint8_t* answer) {
    port.error = lf::kOk;
    if (!port.line.is_open()) {
        port.error = lf::kErrBadHandle;
        return false;
    }
    // Each byte waits as long as a one-byte read may: the per-byte share (read_mult, or a
    // character's time on slower lines) plus the read constant, counted from the moment the
    // previous byte came, and for the first byte from the moment the request has gone out
    // over the line. The line hands out what one read brought and waits for the rest of a
    // frame at its speed, never past that deadline.
    struct Source {
        SerialLine& line;
        Clock::time_point start;
        std::chrono::nanoseconds wait;
    } source{port.line, std::max(Clock::now(), port.line.sent_at()), byte_wait(port)};
    auto next = [](void* ctx, uint8_t& b) {
        auto* s = static_cast<Source*>(ctx);
        const int v = s->line.next_byte(std::max(s->start, s->line.last_arrival()) + s->wait);
        b = uint8_t(v);
        return v >= 0;
    };
    auto expect = [](void* ctx, size_t n) { static_cast<Source*>(ctx)->line.expect(n); };
    port.error =
        receive_frame(next, &source, port.base, lf::Keys{&port.data_ks, &port.mac_ks}, flags, answer, expect);
    return port.error == lf::kOk;
}

bool exchange(Port& port, uint8_t flags_out, const uint8_t* request, uint8_t* flags_in, uint8_t* answer) {
    return send_request(port, flags_out, request) && receive_answer(port, flags_in, answer);
}

bool run_command(Port& port, uint8_t flags_out, uint8_t flags_expected, uint8_t command, const uint8_t* data,
                 uint32_t count, uint8_t* out, uint32_t* capacity) {
    uint8_t request[3 + lf::kMaxData] = {};
    if (!data) count = 0;
    if (count > lf::kMaxData) count = lf::kMaxData;
    request[1] = command;
    request[2] = static_cast<uint8_t>(count);
    if (count) std::memcpy(request + 3, data, count);
    uint8_t answer[kAnswerBlock];
    uint8_t flags = 0;
    if (!exchange(port, flags_out, request, &flags, answer)) return false;
    if (flags != flags_expected) {
        port.error = lf::kErrMalformed;
        return false;
    }
    if (capacity) {
        const uint32_t n = answer[2] < *capacity ? answer[2] : *capacity;
        *capacity = n;
        if (out) std::memcpy(out, answer + 3, n);
    }
    return true;
}

}  // namespace portlink
