// Ports, line settings and raw transfers.
#include "portlink.h"

#include "common/linkframe.h"
#include "port.h"

using namespace portlink;
namespace lf = club::link;

extern "C" {

uint32_t IFD_OpenPort(const char* name, const char* settings) {
    // The handle is checked with find_port before use, so a failed open returns its code untouched
    // and never has its time-outs set.
    const uint32_t handle = ports().open(name, settings);  // 257 or 258 are lost with the port
    if (Port* p = find_port(handle)) {
        // The open settings' read time-out seeds the read constant; IFD_SetInterval later
        // overwrites only this share and keeps read_mult.
        p->timeouts.read_const = p->settings.read_timeout_ms;
        p->line.set_timeouts(p->timeouts);
    }
    return handle;
}

dev_status IFD_IsPortValid(uint32_t handle) { return ports().valid(handle); }

dev_status IFD_ClosePort(uint32_t handle) { return ports().close(handle) ? kSuccess : kFailure; }

dev_status IFD_SetInterval(uint32_t handle, uint32_t ms) {
    Port* p = find_port(handle);
    if (!p) return kFailure;
    p->timeouts.read_const = ms;
    // On refusal the port keeps the new read_const in its own time-outs and records the settings
    // error.
    if (!p->line.set_timeouts(p->timeouts)) {
        p->error = lf::kErrSettings;
        return kFailure;
    }
    return kSuccess;
}

dev_status IFD_CommClear(uint32_t handle) {
    Port* p = find_port(handle);
    if (!p) return kFailure;
    p->line.purge();
    return kSuccess;
}

dev_status IFD_SendRaw(uint32_t handle, const uint8_t* bytes, uint32_t count) {
    Port* p = find_port(handle);
    if (!p) return kFailure;
    // A zero count succeeds without touching the line, even when bytes is null.
    if (count == 0) return kSuccess;
    if (!bytes || p->line.write(bytes, count) != count) {
        p->error = lf::kErrWrite;
        return kFailure;
    }
    return kSuccess;
}

dev_status IFD_GetRaw(uint32_t handle, uint8_t* buffer, uint32_t* count) {
    Port* p = find_port(handle);
    if (!p) return kFailure;
    // With no count pointer nothing is read and the call still succeeds.
    if (!count) return kSuccess;
    if (*count == 0) return kSuccess;
    if (!buffer) {
        *count = 0;
        p->error = lf::kErrNoAnswer;
        return kFailure;
    }
    // The read may bring fewer bytes than asked for; *count is reduced to the number actually
    // stored.
    const long n = p->line.read(buffer, *count);
    if (n < 0) {
        *count = 0;
        p->error = lf::kErrNoAnswer;
        return kFailure;
    }
    *count = static_cast<uint32_t>(n);
    return kSuccess;
}

// Error codes live in the port table and are reached by handle.
int32_t IFD_GetErrCode(uint32_t handle) { return ports().error(handle); }

void IFD_SetErrCode(uint32_t handle, int32_t code) { ports().set_error(handle, code); }

}  // extern "C"
