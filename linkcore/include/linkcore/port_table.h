// The table of open ports of one link library: eight slots, handle = slot number, each
// owning one open serial line with its settings, addresses and last error code. portlink
// and wirelink each keep one table of their own port type (derived from LinkPort).
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "devstatus.h"
#include "linkcore/serial_line.h"
#include "linkcore/settings_text.h"

namespace linkcore {

struct LinkPort {
    SerialLine line;
    LineSettings settings;
    int32_t error = 0;
    uint8_t base[2] = {0x00, 0x00};    // this station's address
    uint8_t device[2] = {0xFF, 0xFF};  // the device frames go to
};

template <class P>
class PortTable {
public:
    static constexpr uint32_t kSlots = 8;

    // The open port named by a handle, or null (handle 0, above 8, empty slot, closed line).
    P* find(uint32_t handle) const {
        if (handle < 1 || handle > kSlots) return nullptr;
        P* p = slots_[handle - 1].get();
        return p && p->line.is_open() ? p : nullptr;
    }

    // Opens the serial device `name` ("COMn" means /dev/ttyS(n-1)) with the settings text
    // into the lowest free slot. The handle, or 0 when no slot is free, the device cannot
    // be opened (or another port holds it) or the line settings cannot be applied.
    uint32_t open(const char* name, const char* settings) {
        if (!name) return 0;
        uint32_t slot = 0;
        while (slot < kSlots && slots_[slot]) ++slot;
        if (slot == kSlots) return 0;
        auto port = std::make_unique<P>();
        parse_settings(settings, port->settings);
        if (!port->line.open(device_path(name)) || !port->line.configure(port->settings.baud)) return 0;
        slots_[slot] = std::move(port);
        return slot + 1;
    }

    // Closes the port; its handle may be handed out again. False for no open port.
    bool close(uint32_t handle) {
        if (!find(handle)) return false;
        slots_[handle - 1].reset();
        return true;
    }

    dev_status valid(uint32_t handle) const { return find(handle) ? DEV_OK : DEV_FAIL; }
    int32_t error(uint32_t handle) const {
        const P* p = find(handle);
        return p ? p->error : DEV_ERR_BAD_HANDLE;
    }
    void set_error(uint32_t handle, int32_t code) {
        if (P* p = find(handle)) p->error = code;
    }

private:
    std::array<std::unique_ptr<P>, kSlots> slots_;
};

}  // namespace linkcore
