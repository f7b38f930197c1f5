/*
 * Sends one request frame and waits for its answer on the port's line. The request takes the
 * port's next sequence number, is encoded, and is written after the line is purged. receive_answer
 * then reads bytes through callbacks, counting its time-out from the moment the request was sent,
 * and matches the answer by sequence, class and station. Any failure stores its code in port.error
 * and returns false.
 */
#include "exchange.h"

#include "receiver.h"
#include "wirelink.h"

namespace wirelink {
namespace {

bool fail(Port &port, int32_t code) {
    port.error = code;
    return false;
}

// The line hands out what one read brought, and waits for the rest of a frame at its speed.
int read_port_byte(void *ctx, int wait_ms) { return static_cast<Port *>(ctx)->line.next_byte(wait_ms); }
void expect_bytes(void *ctx, size_t n) { static_cast<Port *>(ctx)->line.expect(n); }

}  // namespace

bool exchange(Port &port, wireframe::Frame request, wireframe::Frame &answer) {
    port.error = 0;
    request.seq = ++port.sequence;
    const std::vector<uint8_t> wire = wireframe::encode(request);
    // Drops unread bytes before writing, so that leftovers from an earlier exchange are not read
    // as part of this answer.
    port.line.purge();
    if (port.line.write(wire.data(), wire.size()) != wire.size()) return fail(port, WL_ERR_WRITE);

    AnswerWait wait;
    wait.timeout_ms = port.read_timeout_ms;
    wait.sent = port.line.sent_at();
    wait.char_time = port.line.char_time();
    wait.seq = request.seq;
    wait.expect = expect_bytes;
    wait.cls = request.cls;
    wait.station[0] = port.base[0];
    wait.station[1] = port.base[1];
    // A nonzero result is the error code.
    if (const int32_t code = receive_answer(read_port_byte, &port, wait, answer)) return fail(port, code);
    return true;
}

}  // namespace wirelink
