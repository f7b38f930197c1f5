// The emulator's line control protocol (docs/devsim.md), shared by the devsim program and
// by tests that want to drive emulators the same way.
#pragma once

#include <istream>
#include <map>
#include <memory>
#include <string>

#include "devsim/emulator.h"

namespace devsim {

// What one control connection may do: every device is a pseudo-terminal and a thread, so
// a connection runs a bounded number at once; link paths can be refused where the
// controller must create no files.
struct ControlLimits {
    size_t max_devices = 16;
    bool links = true;
};

class Controller {
public:
    explicit Controller(ControlLimits limits = {}) : limits_(limits) {}

    // Longest command line; longer ones are answered with ERR and not executed.
    static constexpr size_t kMaxLine = 4096;

    // Executes one command line; returns the reply line ("OK ..." or "ERR ...").
    // Sets `quit` when the line asked to end.
    std::string execute(const std::string& line, bool& quit);
    // Starts a device kind; returns its id. Throws std::runtime_error, also when the
    // connection already runs max_devices devices.
    int start(const std::string& kind, const std::string& link_path = {});
    Emulator* find(int id);

    // Reads one line of at most kMaxLine characters (without its newline) from `in`; the
    // rest of a longer line is read and dropped, and `too_long` set. false at end of input.
    static bool read_line(std::istream& in, std::string& line, bool& too_long);

private:
    ControlLimits limits_;
    std::map<int, std::unique_ptr<Emulator>> emulators_;
    int next_id_ = 1;
    int current_ = 0;
};

}  // namespace devsim
