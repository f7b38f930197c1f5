// Opening, checking and closing ports; the per-port error code.
#include "port_table.h"

#include "wirelink.h"

namespace wirelink {

linkcore::PortTable<Port> &ports() {
    static linkcore::PortTable<Port> table;
    return table;
}

}  // namespace wirelink

using namespace wirelink;

extern "C" {

uint32_t IFD_OpenPort(const char *name, const char *settings) {
    const uint32_t handle = ports().open(name, settings);
    if (Port *p = find_port(handle)) {
        // A time-out beyond ten minutes is a typing error, not a wish to hang that long.
        const uint32_t t = p->settings.read_timeout_ms;
        p->read_timeout_ms = int(t > 600000 ? 600000 : t);
    }
    return handle;
}

dev_status IFD_IsPortValid(uint32_t handle) { return ports().valid(handle); }

dev_status IFD_ClosePort(uint32_t handle) { return ports().close(handle) ? DEV_OK : DEV_FAIL; }

int32_t IFD_GetErrCode(uint32_t handle) { return ports().error(handle); }

void IFD_SetErrCode(uint32_t handle, int32_t code) { ports().set_error(handle, code); }

}  // extern "C"
