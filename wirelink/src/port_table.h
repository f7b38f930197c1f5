// wirelink's ports: the link core's port with the newer link's own state, kept in one
// port table (handles 1 to 8). Internal to wirelink.
#pragma once

#include <cstdint>

#include "linkcore/port_table.h"

namespace wirelink {

struct Port : linkcore::LinkPort {
    int read_timeout_ms = 2000;  // wait for the first answer byte
    uint8_t sequence = 0;        // number of the last request sent
};

linkcore::PortTable<Port> &ports();
// The open port named by the handle, or null.
inline Port *find_port(uint32_t handle) { return ports().find(handle); }

}  // namespace wirelink
