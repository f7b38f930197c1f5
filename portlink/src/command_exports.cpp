// Command runners and the link's own system commands.
#include <cstring>

#include "common/hex.h"
#include "common/linkframe.h"
#include "exchange.h"
#include "portlink.h"

using namespace portlink;
namespace lf = club::link;

namespace {

// The 8 data bytes that IFD_ActiveIsp sends with command 0x04.
const uint8_t kIspAccessCode[8] = {0x6E, 0x13, 0xA9, 0x54, 0xC1, 0x0B, 0x97, 0xE6};

// Hexadecimal text into exactly n bytes; bytes the text does not supply are 0.
void hex_bytes(const char* text, uint8_t* out, size_t n) {
    // Zeroed first, so bytes the text does not supply stay 0 rather than holding stack leftovers.
    std::memset(out, 0, n);
    club::hex_to_bin(text, out, n);
}

// Plain runner (flags 00) without the exact-flags rule; the answer block is returned.
bool plain_exchange(Port& port, uint8_t command, const uint8_t* data, uint8_t count, uint8_t* answer) {
    // Same layout as an IFD_RunCmd request: unused byte, command, data length, data. The 8 bytes
    // of room cover the longest caller here, IFD_ActiveIsp with 8.
    uint8_t request[3 + 8] = {0, command, count};
    std::memcpy(request + 3, data, count);
    // Receives the answer's flags, which nobody checks; that is what leaves out the exact-flags
    // rule.
    uint8_t flags = 0;
    return exchange(port, 0x00, request, &flags, answer);
}

}  // namespace

extern "C" {

dev_status IFD_RunCmd(uint32_t handle, uint8_t* flags, const uint8_t* request, uint8_t* answer) {
    Port* p = find_port(handle);
    if (!p) return kFailure;
    // With flags null, 00 is sent and the answer's flags are dropped. Otherwise *flags is sent and
    // then replaced by the answer's flags.
    return exchange(*p, flags ? *flags : 0x00, request, flags, answer) ? kSuccess : kFailure;
}

dev_status IFD_RunSysCmd(uint32_t handle, uint32_t command, const uint8_t* data, uint32_t count, uint8_t* out,
                      uint32_t* capacity) {
    Port* p = find_port(handle);
    if (!p) return kFailure;
    // The command is cut to its low byte, so 0x141 is sent as 0x41.
    return run_command(*p, 0x00, lf::kFlagAnswer, static_cast<uint8_t>(command), data, count, out, capacity)
               ? kSuccess
               : kFailure;
}

dev_status IFD_RunUserCmd(uint32_t handle, uint32_t command, const uint8_t* data, uint32_t count, uint8_t* out,
                       uint32_t* capacity) {
    Port* p = find_port(handle);
    if (!p) return kFailure;
    // C1 = 01 user command + 40 encrypted + 80 authenticated. The answer must add exactly the
    // answer bit 02, giving C3.
    return run_command(*p, 0xC1, 0xC3, static_cast<uint8_t>(command), data, count, out, capacity) ? kSuccess
                                                                                                   : kFailure;
}

dev_status IFD_GetState(uint32_t handle, uint32_t* state) {
    Port* p = find_port(handle);
    if (!p) return kFailure;
    // System command 0 with sub-command 0 asks for the state. In the answer block, [2] is the data
    // length and [3] the first data byte.
    const uint8_t sub = 0x00;
    uint8_t answer[kAnswerBlock];
    if (!plain_exchange(*p, 0x00, &sub, 1, answer)) return kFailure;
    if (answer[2] < 1) {
        p->error = lf::kErrMalformed;
        return kFailure;
    }
    if (state) *state = answer[3];
    return kSuccess;
}

dev_status PG_GetDevState(uint32_t handle, uint32_t* state) { return IFD_GetState(handle, state); }

dev_status IFD_GetDevNo(uint32_t handle, char* devno) {
    Port* p = find_port(handle);
    if (!p) return kFailure;
    const uint8_t sub = 0x01;
    uint8_t number[4];
    uint32_t cap = 4;
    // cap goes in as the room in number and comes back as the count copied. A device that answers
    // with fewer than 4 bytes counts as malformed.
    if (!run_command(*p, 0x00, lf::kFlagAnswer, 0x00, &sub, 1, number, &cap)) return kFailure;
    if (cap < 4) {
        p->error = lf::kErrMalformed;
        return kFailure;
    }
    if (devno) club::bin_to_hex(number, 4, devno);
    return kSuccess;
}

dev_status IFD_GetDevAddr(uint32_t handle, const char* devno, char* address) {
    Port* p = find_port(handle);
    if (!p) return kFailure;
    // Sub-command 02 followed by the 4 device-number bytes, sent with command 0.
    uint8_t data[5] = {0x02};
    hex_bytes(devno, data + 1, 4);
    uint8_t addr[2];
    uint32_t cap = 2;
    if (!run_command(*p, 0x00, lf::kFlagAnswer, 0x00, data, sizeof data, addr, &cap)) return kFailure;
    if (cap < 2) {
        p->error = lf::kErrMalformed;
        return kFailure;
    }
    if (address) club::bin_to_hex(addr, 2, address);
    return kSuccess;
}

dev_status IFD_SetDevAddr(uint32_t handle, const char* devno, const char* address) {
    Port* p = find_port(handle);
    if (!p) return kFailure;
    // Sent with command 0x01: sub-command 02, then the 2 new address bytes, then the 4
    // device-number bytes.
    uint8_t data[7] = {0x02};
    hex_bytes(address, data + 1, 2);
    hex_bytes(devno, data + 3, 4);
    return run_command(*p, 0x00, lf::kFlagAnswer, 0x01, data, sizeof data, nullptr, nullptr) ? kSuccess : kFailure;
}

dev_status IFD_ActiveIsp(uint32_t handle) {
    Port* p = find_port(handle);
    if (!p) return kFailure;
    uint8_t answer[kAnswerBlock];
    return plain_exchange(*p, 0x04, kIspAccessCode, 8, answer) ? kSuccess : kFailure;
}

dev_status IFD_SetBaseAddr(uint32_t handle, const char* address) {
    Port* p = find_port(handle);
    if (!p) return kFailure;
    // Only the port's stored address changes; no frame is sent until the next exchange uses it.
    hex_bytes(address, p->base, 2);
    return kSuccess;
}

dev_status IFD_SelectDev(uint32_t handle, const char* address) {
    Port* p = find_port(handle);
    if (!p) return kFailure;
    hex_bytes(address, p->device, 2);
    return kSuccess;
}

}  // extern "C"
