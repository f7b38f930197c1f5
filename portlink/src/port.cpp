#include "port.h"

#include <sys/random.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <algorithm>

namespace portlink {
namespace {

void secure_random(uint8_t* out, size_t n) {
    size_t got = 0;
    while (got < n) {
        const ssize_t r = ::getrandom(out + got, n - got, 0);
        if (r > 0) {
            got += size_t(r);
        } else if (r < 0 && errno != EINTR) {
            // No getrandom(): the kernel's pool through the device instead.
            if (FILE* f = std::fopen("/dev/urandom", "rb")) {
                got += std::fread(out + got, 1, n - got, f);
                std::fclose(f);
            }
            if (got < n) std::abort();  // never hand out predictable keys
        }
    }
}

}  // namespace

Port::Port() { draw_session_values(); }

void Port::draw_session_values() {
    uint8_t r[20];
    secure_random(r, sizeof r);
    std::copy(r, r + 4, session);
    std::copy(r + 4, r + 12, data_key);
    std::copy(r + 12, r + 20, mac_key);
    club::des_set_key(data_ks, data_key);
    club::des_set_key(mac_ks, mac_key);
}

linkcore::PortTable<Port>& ports() {
    // Its destructor closes every port still open when the library is unloaded.
    static linkcore::PortTable<Port> table;
    return table;
}

}  // namespace portlink
