// The settings text of IFD_OpenPort: ";"-separated items; "baud" followed by one
// character and a number sets the baud rate, "timeout=" and a number the read time-out.
// Letter case is ignored, other items are skipped, and an item without a readable number
// leaves the value as it was.
#pragma once

#include <cstdint>

namespace linkcore {

struct LineSettings {
    long baud = 57600;
    uint32_t read_timeout_ms = 2000;
};

void parse_settings(const char* text, LineSettings& settings);

}  // namespace linkcore
