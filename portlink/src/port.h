// portlink's ports: the link core's port with the older link's own state (time-outs,
// frame mark, secure-channel values), kept in one port table.
#pragma once

#include <cstdint>

#include "common/des.h"
#include "devstatus.h"
#include "linkcore/port_table.h"

namespace portlink {

constexpr dev_status kSuccess = DEV_OK;
constexpr dev_status kFailure = DEV_FAIL;

using linkcore::SerialLine;
using linkcore::Timeouts;

struct Port : linkcore::LinkPort {
    Timeouts timeouts;
    uint8_t mark = 0x01;  // frame byte 5 of every request
    // Secure channel (drawn from the system's random source).
    uint8_t session[4] = {};
    uint8_t data_key[8] = {};
    uint8_t mac_key[8] = {};
    club::DesKeySchedule data_ks{};
    club::DesKeySchedule mac_ks{};

    Port();
    void draw_session_values();
};

linkcore::PortTable<Port>& ports();
// The open port named by a handle, or null (handle 0, above 8, empty slot, closed device).
inline Port* find_port(uint32_t handle) { return ports().find(handle); }

}  // namespace portlink
