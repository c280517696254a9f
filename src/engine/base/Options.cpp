/*
 * Turns the command line into an Options value by walking the arguments against one table of
 * rules. Each row pairs a name and help text with a function that checks the value and stores it
 * in its field. parse looks up the row, finds the value, and calls that function; the first
 * failure ends the run with a message. usage prints the same table, so the help and the accepted
 * options cannot drift apart. The table is built on first use and never changes after that.
 */
#include "engine/base/Options.h"

#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <chrono>
#include <functional>
#include <sstream>
#include <vector>

#include "engine/base/Url.h"

#ifndef DUOLINK_VERSION
#define DUOLINK_VERSION "0"
#endif

namespace engine {
namespace {

using Apply = std::function<bool(Options&, const std::string& value)>;

// One row of the table. A false result from `apply` makes parse report a bad value and quote
// `arg`, so a flag's `apply` has to return true: its `arg` is null and cannot be put into that
// message.
struct OptionRule {
    const char* name;
    const char* arg;  // null for a flag
    const char* help;
    Apply apply;
};

// The whole text must be the number: "12px" stops before the end and fails, as do "", " 12" and
// "+12". A value too large for T fails too, and so does a minus sign when T is unsigned.
template <class T>
bool parseNumber(const std::string& s, T& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size() && !s.empty();
}

// Splits at the first 'x', so "800x480x2" fails because "480x2" is not a number. `w` and `h` may
// already be overwritten when this returns false; parse then gives up with an error.
bool parseSize(const std::string& s, int& w, int& h) {
    auto x = s.find('x');
    if (x == std::string::npos) return false;
    if (!parseNumber(s.substr(0, x), w) || !parseNumber(s.substr(x + 1), h)) return false;
    return w > 0 && h > 0 && w <= 16384 && h <= 16384;
}

// "P,C,S": three ports, 1 to 65535.
bool parsePorts(const std::string& s, std::array<int, 3>& out) {
    std::array<int, 3> ports{};
    size_t from = 0;
    for (size_t i = 0; i < ports.size(); ++i) {
        // The last port takes all the remaining text, so a fourth one fails: in "1,2,3,4" the
        // third piece is "3,4". With too few, as in "1,2", the search for the second comma finds
        // nothing.
        size_t comma = i + 1 < ports.size() ? s.find(',', from) : s.size();
        if (comma == std::string::npos || !parseNumber(s.substr(from, comma - from), ports[i]) || ports[i] < 1 ||
            ports[i] > 65535)
            return false;
        from = comma + 1;
    }
    // Copied only once all three have passed, so a bad list leaves `out` as it was.
    out = ports;
    return true;
}

// Builds the `apply` of a URL option: `check` decides, and the text is stored unchanged.
Apply url(std::string Options::*field, bool (*check)(std::string_view)) {
    return [field, check](Options& o, const std::string& v) {
        if (!check(v)) return false;
        o.*field = v;
        return true;
    };
}

// Refuses a folder, a missing file or an unreadable one while the command line is parsed, rather
// than when the file is first opened.
Apply readableFile(std::string Options::*field) {
    return [field](Options& o, const std::string& v) {
        struct stat st {};
        if (v.empty() || ::stat(v.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || ::access(v.c_str(), R_OK) != 0)
            return false;
        o.*field = v;
        return true;
    };
}

// Accepts any text but an empty one, so "--script=" is an error and does not silently mean no
// script.
Apply text(std::string Options::*field) {
    return [field](Options& o, const std::string& v) {
        if (v.empty()) return false;
        o.*field = v;
        return true;
    };
}

const std::vector<OptionRule>& table() {
    static const std::vector<OptionRule> rules{
        {"--headless", nullptr, "run without a display (offscreen video, software renderer, no audio device)",
         [](Options& o, const std::string&) { return o.headless = true; }},
        {"--size", "WxH", "window size in pixels (default 1200x720, headless 800x480)",
         [](Options& o, const std::string& v) { return parseSize(v, o.width, o.height); }},
        {"--renderer", "KIND", "auto (default), gpu or software",
         [](Options& o, const std::string& v) {
             if (v == "auto") o.renderer = Options::Renderer::Auto;
             else if (v == "gpu") o.renderer = Options::Renderer::Gpu;
             else if (v == "software") o.renderer = Options::Renderer::Software;
             else return false;
             return true;
         }},
        {"--data-dir", "DIR", "folder for saved progress and the download cache", text(&Options::dataDir)},
        {"--seed", "N", "seed of the random source (default: the clock; scripted runs use 1)",
         [](Options& o, const std::string& v) {
             // Parsed into a local first, so the optional is set only by a valid number.
             std::uint64_t s = 0;
             if (!parseNumber(v, s)) return false;
             o.seed = s;
             return true;
         }},
        {"--script", "FILE", "run the commands in FILE (- for standard input) on a fixed 1/60 s clock",
         text(&Options::script)},
        {"--log-level", "LEVEL", "debug, info, warn, error or off (default info)",
         [](Options& o, const std::string& v) { return Log::parseLevel(v, o.logLevel); }},
        {"--levels", "FILE", "level file to play instead of the shipped one", readableFile(&Options::levels)},
        {"--server", "URL", "base URL of the sync server (http or https, no port: the game adds its own)",
         url(&Options::server, isServerBase)},
        {"--sync-ports", "P,C,S", "progress, configuration and statistics ports of the sync server (default 7538,7539,7540)",
         [](Options& o, const std::string& v) { return parsePorts(v, o.syncPorts); }},
        {"--content-server", "URL", "base URL of the level-file and icon server (http or https)",
         url(&Options::contentServer, isWebUrl)},
        {"--debug", nullptr, "debug log lines and a cleared store (needs --data-dir)",
         [](Options& o, const std::string&) { return o.debug = true; }},
        {"--version", nullptr, "print the version and exit", nullptr},
        {"--help", nullptr, "print this help and exit", nullptr},
    };
    return rules;
}

}  // namespace

std::string Options::usage() {
    std::ostringstream s;
    s << "usage: duolink [options]\n\noptions:\n";
    for (auto& rule : table()) {
        std::string left = std::string("  ") + rule.name + (rule.arg ? std::string(" ") + rule.arg : "");
        // Pads the left column to 26 characters: "  --size WxH" has 12 and gets 14 spaces. A
        // longer one still gets a single space.
        s << left << std::string(left.size() < 26 ? 26 - left.size() : 1, ' ') << rule.help << "\n";
    }
    return s.str();
}

Options::Outcome Options::parse(int argc, const char* const* argv, Options& out, std::string& message) {
    // Starts from defaults, so nothing the caller had in `out` survives. After an error it holds
    // the options applied so far.
    out = Options{};
    message.clear();
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i], value;
        bool inlineValue = false;
        // Splits "--size=800x480" at the first '=', so the value may itself contain one. The value
        // is cut out before `a` is shortened.
        if (auto eq = a.find('='); a.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = a.substr(eq + 1);
            a = a.substr(0, eq);
            inlineValue = true;
        }
        const OptionRule* rule = nullptr;
        for (auto& s : table())
            if (a == s.name) rule = &s;
        if (!rule) {
            message = "duolink: unknown option '" + a + "'\n" + "try 'duolink --help'";
            return Outcome::Error;
        }
        // This and --version must return before `apply` is reached, because their rows have none
        // and calling an empty std::function throws. Options further along are then not looked at.
        if (a == "--help") {
            message = usage();
            return Outcome::Exit;
        }
        if (a == "--version") {
            message = std::string("duolink ") + DUOLINK_VERSION;
            return Outcome::Exit;
        }
        if (rule->arg && !inlineValue) {
            if (i + 1 >= argc) {
                message = "duolink: option '" + a + "' needs a value " + rule->arg;
                return Outcome::Error;
            }
            // Takes the next word whatever it looks like, which lets "--script -" through, and
            // skips it in the loop.
            value = argv[++i];
        } else if (!rule->arg && inlineValue) {
            message = "duolink: option '" + a + "' takes no value";
            return Outcome::Error;
        }
        if (!rule->apply(out, value)) {
            message = "duolink: bad value '" + value + "' for " + a + " (expected " + rule->arg + ": " + rule->help + ")";
            return Outcome::Error;
        }
    }
    // Debug runs start from empty preferences; never on the player's own.
    if (out.debug && out.dataDir.empty()) {
        message = "duolink: --debug clears all saved progress at start-up; give it a --data-dir of its own";
        return Outcome::Error;
    }
    return Outcome::Run;
}

std::uint64_t Options::effectiveSeed() const {
    // Tests presence, not value, so an explicit --seed 0 is used.
    if (seed) return *seed;
    if (scripted()) return 1;
    return static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
}

}  // namespace engine
