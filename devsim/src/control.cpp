/*
 * Controller turns each command line into exactly one reply line. execute splits the line into
 * words, takes an optional "@id" prefix to choose the device, and otherwise uses current_, which
 * is the device started last or, after the current one stops, the highest id still running. The
 * verbs quit, kinds and start need no device. Every other verb needs a running device: fault verbs
 * are checked and armed here, and unknown verbs go to the device's own control under the
 * emulator's lock. Exceptions from number parsing, starting or device verbs come back as "ERR
 * <message>", so one bad line never ends the connection.
 */
#include "devsim/control.h"

#include <climits>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "devsim/registry.h"

namespace devsim {
namespace {

// Splits on runs of whitespace, so leading, trailing or repeated blanks give no empty words: "
// stats   now " gives {"stats", "now"}.
std::vector<std::string> split(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

int to_int(const std::string& s) {
    size_t used = 0;
    // Base 0 takes "0x1F" as 31, and a leading 0 as octal. stol throws invalid_argument when there
    // are no digits and out_of_range on overflow; execute turns both into ERR replies.
    const long v = std::stol(s, &used, 0);  // decimal, 0x.. hexadecimal
    // used != size rejects trailing junk such as "12ab", which stol alone would read as 12.
    if (used != s.size() || v < INT_MIN || v > INT_MAX) throw std::invalid_argument("not a number: " + s);
    return static_cast<int>(v);
}

// The largest argument each fault takes: larger ones are typing errors that would make the
// emulator allocate or wait without end.
long max_fault_arg(Fault f) {
    switch (f) {
    case Fault::Delay: return 600000;  // ms
    case Fault::WrongAddress: return 0xFFFF;
    case Fault::Status: return 0xFF;
    case Fault::Garbage: return 4096;  // bytes
    // Faults that take no argument still accept one from 0 to 0xFFFF, so a stray number is not an
    // error.
    default: return 0xFFFF;            // not used by the fault
    }
}

}  // namespace

int Controller::start(const std::string& kind, const std::string& link_path) {
    // The limit is checked before anything is created, so a refused start uses no id and leaves
    // the running devices as they were.
    if (emulators_.size() >= limits_.max_devices)
        throw std::runtime_error("at most " + std::to_string(limits_.max_devices) +
                                 " devices run at once on one control connection; stop one first");
    if (!link_path.empty() && !limits_.links) throw std::runtime_error("link paths are not allowed here");
    // Throws on an unknown kind or when the terminal cannot be made; next_id_ is only advanced
    // after this succeeds.
    auto emu = Emulator::start(kind, link_path);
    // Ids only ever grow, so a stopped device's id is never given to a new one. The new device
    // becomes the default for lines without "@id".
    const int id = next_id_++;
    emulators_[id] = std::move(emu);
    current_ = id;
    return id;
}

Emulator* Controller::find(int id) {
    const auto it = emulators_.find(id);
    return it == emulators_.end() ? nullptr : it->second.get();
}

bool Controller::read_line(std::istream& in, std::string& line, bool& too_long) {
    line.clear();
    too_long = false;
    bool any = false;
    // Reads one character at a time, so nothing past the newline is consumed. A carriage return is
    // kept as part of the line.
    for (int c; (c = in.get()) != std::char_traits<char>::eof();) {
        any = true;
        if (c == '\n') return true;
        if (line.size() < kMaxLine)
            line.push_back(static_cast<char>(c));
        else
            too_long = true;
    }
    // Tells a final line without a newline apart from plain end of input. "ab" then EOF gives "ab"
    // and true; the next call gives false. A 5000-character line keeps its first 4096 characters
    // and sets too_long.
    return any;
}

std::string Controller::execute(const std::string& line, bool& quit) {
    // Guards callers that pass lines not bounded by read_line.
    if (line.size() > kMaxLine) return "ERR line longer than " + std::to_string(kMaxLine) + " characters";
    auto words = split(line);
    if (words.empty()) return "ERR empty command";
    int id = current_;
    try {
        // A lone "@" is not an id prefix; it stays the verb and ends in the device's control or
        // "unknown command". "@2 stats" runs stats on device 2.
        if (words[0].size() > 1 && words[0][0] == '@') {
            id = to_int(words[0].substr(1));
            words.erase(words.begin());
            if (words.empty()) return "ERR command missing after device id";
        }
        const std::string verb = words[0];
        const std::vector<std::string> args(words.begin() + 1, words.end());

        if (verb == "quit") {
            quit = true;
            return "OK bye";
        }
        if (verb == "kinds") {
            std::string out = "OK";
            for (const auto& k : Registry::instance().devices()) out += " " + k.name;
            return out;
        }
        if (verb == "start") {
            if (args.empty()) return "ERR usage: start <kind> [link-path]";
            const int nid = start(args[0], args.size() > 1 ? args[1] : std::string());
            // find cannot return null here, because start has just stored this id.
            return "OK " + std::to_string(nid) + " " + find(nid)->path();
        }
        // Only checked after quit, kinds and start, so those work with no device. The initial
        // current_ of 0 never matches, since ids start at 1.
        Emulator* emu = find(id);
        if (!emu) return "ERR no device " + std::to_string(id);
        if (verb == "stop") {
            // Erasing destroys the Emulator, whose destructor joins its thread, so "OK" is sent
            // only after the device has stopped.
            emulators_.erase(id);
            // The new default is the highest remaining id: with devices 1, 3 and 4 running,
            // stopping 4 makes 3 current. Stopping a device that is not current leaves current_
            // unchanged.
            if (current_ == id) current_ = emulators_.empty() ? 0 : emulators_.rbegin()->first;
            return "OK";
        }
        if (verb == "path") return "OK " + emu->path();
        if (verb == "stats")
            return "OK requests=" + std::to_string(emu->requests()) + " answers=" + std::to_string(emu->answered());
        if (verb == "fault") {
            if (args.empty()) return "ERR usage: fault <name> [arg] [count] [skip] | fault clear";
            if (args[0] == "clear") {
                emu->clear_faults();
                return "OK";
            }
            // NoAnswer is only a placeholder; fault_from_name writes the kind, or the line is
            // refused.
            FaultSpec wanted{Fault::NoAnswer};
            if (!fault_from_name(args[0], wanted.kind)) return "ERR unknown fault '" + args[0] + "'";
            if (args.size() > 1) wanted.arg = to_int(args[1]);
            if (args.size() > 2) wanted.count = to_int(args[2]);
            if (args.size() > 3) wanted.skip = to_int(args[3]);
            // -1 means until cleared; 0 and other negative counts are refused.
            if (wanted.count == 0 || wanted.count < -1) return "ERR count must be positive, or -1 for until cleared";
            if (wanted.skip < 0) return "ERR skip must be 0 or more";
            // The argument is range-checked only when it is given, so the default -1 still reaches
            // the emulator. "fault delay 700000" is refused, because the limit is 600000.
            if (args.size() > 1 && (wanted.arg < 0 || wanted.arg > max_fault_arg(wanted.kind)))
                return "ERR " + args[0] + ": argument from 0 to " + std::to_string(max_fault_arg(wanted.kind));
            emu->arm(wanted);
            return "OK";
        }
        std::string reply;
        // with_device holds the emulator's mutex, so the verb never runs while the device thread
        // is handling a request.
        const bool known = emu->with_device([&](Device& d, LinkState&) { return d.control(verb, args, reply); });
        if (!known) return "ERR unknown command '" + verb + "'";
        return reply.empty() ? "OK" : "OK " + reply;
    } catch (const std::exception& e) {
        return std::string("ERR ") + e.what();
    }
}

}  // namespace devsim
