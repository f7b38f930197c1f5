// devsim: device emulators on pseudo-terminals, driven by a line protocol on stdin.
//   devsim [--line-speed BAUD] [kind[=link-path]]...
// prints "READY <id> <kind> <path>" for each device started, then answers one reply line
// per command line (see docs/devsim.md).
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "devsim/control.h"
#include "devsim/registry.h"

int main(int argc, char** argv) {
    devsim::Controller ctl;
    long line_speed = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--line-speed") {
            char* end = nullptr;
            // With no value after the flag, end stays null and the check below refuses it, as it
            // does "9600x" or "0".
            line_speed = i + 1 < argc ? std::strtol(argv[++i], &end, 10) : 0;
            if (!end || *end || line_speed <= 0) {
                std::cerr << "devsim: --line-speed needs a baud rate, e.g. 115200" << std::endl;
                return 2;
            }
            continue;
        }
        if (arg == "-h" || arg == "--help") {
            std::cout << "usage: devsim [--line-speed BAUD] [kind[=link-path]]...\n"
                         "  --line-speed BAUD  pace the devices' answers as a serial line of BAUD would\n"
                         "kinds:\n";
            for (const auto& k : devsim::Registry::instance().devices())
                std::cout << "  " << k.name << "  " << k.help << "\n";
            return 0;
        }
        // "kind=path" is split at the first '='; with no '=' the device gets no link.
        const auto eq = arg.find('=');
        const std::string kind = arg.substr(0, eq);
        const std::string link = eq == std::string::npos ? std::string() : arg.substr(eq + 1);
        try {
            const int id = ctl.start(kind, link);
            // The speed is the one parsed so far, so devices listed before --line-speed run
            // unpaced. Devices started later with the start command are not paced by this option
            // either.
            ctl.find(id)->set_line_speed(line_speed);
            std::cout << "READY " << id << " " << kind << " " << ctl.find(id)->path() << std::endl;
        } catch (const std::exception& e) {
            std::cerr << "devsim: " << e.what() << std::endl;
            // A failed start ends the program; devices already started are destroyed along with
            // ctl.
            return 1;
        }
    }
    bool quit = false;
    std::string line;
    // Stops at end of input or after a quit command.
    for (bool too_long = false; !quit && devsim::Controller::read_line(std::cin, line, too_long);) {
        if (too_long) {
            std::cout << "ERR line longer than " << devsim::Controller::kMaxLine << " characters" << std::endl;
            continue;
        }
        // Blank and '#' lines get no reply. A line of only spaces is not empty here, so it is
        // answered "ERR empty command".
        if (line.empty() || line[0] == '#') continue;
        std::cout << ctl.execute(line, quit) << std::endl;
    }
    return 0;
}
