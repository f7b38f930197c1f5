// The device end of an emulated serial line: a pseudo-terminal in raw mode, and an
// eventfd that wakes the device's thread. Shared by the emulators and the scheduled line.
#pragma once

#include <string>

namespace devsim {

struct RawPty {
    int master = -1;    // non-blocking; the device reads and writes here
    int slave = -1;     // kept open, so the master never reads EIO between two port opens
    int wake = -1;      // eventfd
    std::string path;   // the slave's path, for the port to open
};

// Raw from the start, so nothing is echoed or translated before a port opens it; every
// descriptor close-on-exec. Throws std::runtime_error naming the failed call (nothing left open).
RawPty open_raw_pty();

}  // namespace devsim
