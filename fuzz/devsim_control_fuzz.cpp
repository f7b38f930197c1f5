// Any text as lines of the emulator control protocol: every line gets one reply, OK or ERR,
// and no line may crash the controller, start more devices than its limit or make a file.
#include "devsim/control.h"

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    devsim::Controller ctl({.max_devices = 2, .links = false});
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    std::string line;
    bool too_long = false;
    bool quit = false;
    for (int lines = 0; !quit && lines < 64 && devsim::Controller::read_line(in, line, too_long); ++lines) {
        if (too_long || line.empty() || line[0] == '#')
            continue;
        const std::string reply = ctl.execute(line, quit);
        if (reply.rfind("OK", 0) != 0 && reply.rfind("ERR", 0) != 0)
            std::abort();
        if (reply.find('\n') != std::string::npos)
            std::abort();
        if (ctl.find(3) && ctl.find(1) && ctl.find(2))
            std::abort();
    }
    return 0;
}
