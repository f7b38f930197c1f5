/*
 * open_raw_pty opens a pseudo-terminal pair and records the slave's name. It puts the slave into
 * raw mode, makes the master non-blocking, marks the pair close-on-exec, and adds a non-blocking
 * eventfd. If the eventfd cannot be made, both terminal ends are closed before the error is
 * thrown.
 */
#include "raw_pty.h"

#include <fcntl.h>
#include <pty.h>
#include <sys/eventfd.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace devsim {

RawPty open_raw_pty() {
    RawPty p;
    char name[256] = {};
    if (::openpty(&p.master, &p.slave, name, nullptr, nullptr) != 0)
        throw std::runtime_error(std::string("openpty: ") + std::strerror(errno));
    p.path = name;
    termios tio{};
    ::tcgetattr(p.slave, &tio);
    ::cfmakeraw(&tio);
    ::tcsetattr(p.slave, TCSANOW, &tio);
    ::fcntl(p.master, F_SETFL, ::fcntl(p.master, F_GETFL) | O_NONBLOCK);
    ::fcntl(p.master, F_SETFD, FD_CLOEXEC);
    ::fcntl(p.slave, F_SETFD, FD_CLOEXEC);
    // The counter starts at 0, so the descriptor is not readable until a destructor writes to it.
    p.wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (p.wake < 0) {
        const std::runtime_error err(std::string("eventfd: ") + std::strerror(errno));
        ::close(p.master);
        ::close(p.slave);
        throw err;
    }
    return p;
}

}  // namespace devsim
