/*
 * Reads a script line by line from a file or standard input and drives the app with it, stepping
 * frames itself instead of following a display. The reader hands each line to the command step,
 * which injects input, runs frames or writes files, and looks up names it does not know among the
 * automation commands. A failing line ends the run with exit code 2, a source that cannot be
 * opened or read with 1. Both the frame stepping and the quit command set one finished flag, which
 * the reader checks before the next line.
 */
#include "engine/app/ScriptRunner.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <thread>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/base/Automation.h"
#include "engine/render/Camera.h"
#include "engine/input/Input.h"
#include "engine/io/Files.h"
#include "engine/base/Log.h"
#include "engine/base/Time.h"
#include "engine/net/WebRequest.h"

namespace engine {
namespace {

// Everything from the first '#' is dropped, even inside a word: "state a#b" leaves "state" and
// "a".
std::vector<std::string> words(const std::string& line) {
    std::vector<std::string> out;
    std::istringstream s(line.substr(0, line.find('#')));
    for (std::string w; s >> w;) out.push_back(w);
    return out;
}

// The whole word must be a finite number, so "1.5s", "inf" and an empty word are refused.
bool number(const std::string& s, double& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size() && std::isfinite(out);
}

// A value too large for the type fails the parse, and "-1" parses but is refused by the sign test.
bool count(const std::string& s, long long& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size() && out >= 0;
}

// Script coordinates have y pointing down and 100 units to one world unit: (0, 0) becomes world
// (-4, 2.4), and (400, 240) the world origin. The camera then turns that into screen pixels, so a
// script does not depend on the window size.
Vec2 designPoint(double x, double y) {
    return Camera::main().worldToScreenPoint(
        {static_cast<float>(x / 100 - 4), static_cast<float>(2.4 - y / 100), 0});
}

}  // namespace

float ScriptRunner::designToScreenX(float x, float y) { return designPoint(x, y).x; }
float ScriptRunner::designToScreenY(float x, float y) { return designPoint(x, y).y; }

// A quit request is not an error: the remaining frames are skipped and the finished flag stops the
// reader.
bool ScriptRunner::runFrames(long long n) {
    for (long long i = 0; i < n; ++i) {
        if (app_.quitRequested()) {
            finished_ = true;
            return true;
        }
        app_.frame();
    }
    return true;
}

bool ScriptRunner::execute(const std::string& line, std::string& error) {
    // A NUL would silently cut a path or a text short.
    if (line.find('\0') != std::string::npos) {
        error = "the line contains a NUL byte";
        return false;
    }
    auto w = words(line);
    if (w.empty()) return true;
    const std::string& cmd = w[0];
    auto need = [&](size_t n, const char* form) {
        if (w.size() == n + 1) return true;
        error = std::string("usage: ") + form;
        return false;
    };
    // Reads the second and third words unchecked, so the word count has to be tested first.
    auto point = [&](Vec2& p) {
        double x = 0, y = 0;
        if (!number(w[1], x) || !number(w[2], y)) {
            error = "bad coordinates '" + w[1] + " " + w[2] + "'";
            return false;
        }
        p = designPoint(x, y);
        return true;
    };
    if (cmd == "wait") {
        double s = 0;
        if (!need(1, "wait SECONDS")) return false;
        if (!number(w[1], s) || s < 0) {
            error = "bad seconds '" + w[1] + "'";
            return false;
        }
        // Rounds up to whole frames. The small slack keeps a division that lands just above a
        // whole number, such as 3.0000001, at 3 frames instead of 4.
        double n = std::ceil(s / Time::kManualStep - 1e-6);
        // Compared as a double, because converting a huge value to an integer first would be
        // undefined.
        if (n > static_cast<double>(kMaxFrames)) {
            error = "wait " + w[1] + " is too long (at most " + std::to_string(kMaxFrames) + " frames)";
            return false;
        }
        return runFrames(static_cast<long long>(n));
    }
    if (cmd == "frames") {
        long long n = 0;
        if (!need(1, "frames N")) return false;
        if (!count(w[1], n)) {
            error = "bad frame count '" + w[1] + "'";
            return false;
        }
        if (n > kMaxFrames) {
            error = "too many frames '" + w[1] + "' (at most " + std::to_string(kMaxFrames) + ")";
            return false;
        }
        return runFrames(n);
    }
    if (cmd == "waitnet") {
        // Requests finish in real time while the scripted clock runs
        // ahead, so this paces frames by the wall clock until none is left.
        double s = 0;
        if (!need(1, "waitnet SECONDS")) return false;
        if (!number(w[1], s) || s < 0) {
            error = "bad seconds '" + w[1] + "'";
            return false;
        }
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(s);
        // A quit inside the frame step sets the finished flag and ends the wait without an error.
        // The deadline is tested before each frame, so "waitnet 0" fails at once if a request is
        // active.
        while (WebRequest::activeCount() > 0 && !finished_) {
            if (std::chrono::steady_clock::now() >= end) {
                error = std::to_string(WebRequest::activeCount()) + " request(s) still in flight after " + w[1] + " s";
                return false;
            }
            runFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
    if (cmd == "tap" || cmd == "down" || cmd == "up" || cmd == "drag") {
        Vec2 p;
        if (!need(2, (cmd + " X Y").c_str()) || !point(p)) return false;
        // Press and release fall in separate frames, so a tap takes two frames and the other
        // pointer commands one.
        if (cmd == "tap") {
            Input::pointerDown(p);
            runFrames(1);
            Input::pointerUp(p);
        } else if (cmd == "down") {
            Input::pointerDown(p);
        } else if (cmd == "up") {
            Input::pointerUp(p);
        } else {
            Input::pointerMove(p);
        }
        return runFrames(1);
    }
    if (cmd == "key") {
        if (!need(1, "key NAME")) return false;
        Input::key(w[1]);
        return runFrames(1);
    }
    if (cmd == "type") {
        // The rest of the line, as typed into a text field.
        if (w.size() < 2) {
            error = "usage: type TEXT";
            return false;
        }
        // Taken from the raw line, since the split words have lost their spacing and anything
        // after '#': "type a  b #1" enters "a  b #1". Only the first word must not begin with '#'.
        size_t at = line.find(w[1], line.find(cmd) + cmd.size());
        std::string typed = line.substr(at);
        while (!typed.empty() && (typed.back() == '\r' || typed.back() == ' ')) typed.pop_back();
        Input::text(typed);
        return runFrames(1);
    }
    if (cmd == "focus") {
        if (!need(1, "focus lost|gained")) return false;
        if (w[1] != "lost" && w[1] != "gained") {
            error = "usage: focus lost|gained";
            return false;
        }
        app_.broadcastFocus(w[1] == "gained");
        return true;
    }
    if (cmd == "screenshot") {
        if (!need(1, "screenshot FILE")) return false;
        if (!app_.screenshot(w[1])) {
            error = "cannot write screenshot " + w[1];
            return false;
        }
        return true;
    }
    if (cmd == "state") {
        if (!need(1, "state FILE")) return false;
        nlohmann::json j = nlohmann::json::object();
        j["frame"] = Time::frameCount();
        j["time"] = Time::time();
        Automation::fillState(j);
        // Never throws: a text some state key let through unchecked is
        // written with U+FFFD rather than ending the run.
        std::string text = j.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
        if (!Files::writeText(w[1], text)) {
            error = "cannot write state " + w[1];
            return false;
        }
        return true;
    }
    if (cmd == "quit") {
        if (!need(0, "quit")) return false;
        finished_ = true;
        return true;
    }
    // Looked up last, so a built-in command wins over a registered one of the same name.
    if (const Automation::CommandFn* fn = Automation::command(cmd)) {
        std::vector<std::string> args(w.begin() + 1, w.end());
        // Lent for this one call, so that a command such as "resize" can step frames through this
        // runner; it is taken back before the result is looked at, on failure too.
        Automation::setFrameRunner([this](long long n) { runFrames(n); });
        const bool ok = (*fn)(args, error);
        Automation::setFrameRunner({});
        if (!ok) {
            if (error.empty()) error = cmd + " failed";
            return false;
        }
        return true;
    }
    error = "unknown command '" + cmd + "'";
    return false;
}

int ScriptRunner::runSource(const std::string& source) {
    if (source == "-") return runFd(STDIN_FILENO, "stdin");
    int fd = open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        std::fprintf(stderr, "duolink: cannot open script %s: %s\n", source.c_str(), std::strerror(errno));
        return 1;
    }
    int code = runFd(fd, source);
    close(fd);
    return code;
}

int ScriptRunner::runFd(int fd, const std::string& name) {
    // Own line reader on the descriptor: a line runs as soon as it has
    // arrived, and a signal interrupts a blocked read. Each byte is scanned
    // once, and a line is bounded, so endless input without a line end
    // ends the run instead of filling memory.
    std::string pending;
    // Bytes of the pending text already known to hold no line end, where the next search resumes.
    size_t scanned = 0;
    long lineNo = 0;
    char buf[4096];
    bool eof = false;
    auto tooLong = [&] {
        std::fprintf(stderr, "duolink: script %s:%ld: the line is longer than %zu bytes\n", name.c_str(),
                     lineNo + 1, kMaxLine);
        return 2;
    };
    while (!finished_ && !app_.quitRequested()) {
        auto nl = pending.find('\n', scanned);
        if (nl == std::string::npos) {
            scanned = pending.size();
            // Tested before each read, so the buffer outgrows the limit by at most one read.
            if (pending.size() > kMaxLine) return tooLong();
            if (!eof) {
                ssize_t n = read(fd, buf, sizeof buf);
                if (n > 0) {
                    pending.append(buf, static_cast<size_t>(n));
                    continue;
                }
                // Back to the loop condition, where a signal that asked to quit is noticed.
                if (n < 0 && errno == EINTR) continue;
                if (n < 0) {
                    std::fprintf(stderr, "duolink: cannot read script %s: %s\n", name.c_str(), std::strerror(errno));
                    return 1;
                }
                eof = true;
                continue;
            }
            if (pending.empty()) break;
            // The last line may lack a line end; it runs as if it had one.
            nl = pending.size();
        }
        // A line that arrived together with its line end has not met the limit yet.
        if (nl > kMaxLine) return tooLong();
        std::string line = pending.substr(0, nl);
        // Removes the line end as well, except on an unterminated last line: for "quit" alone, the
        // smaller of 5 and 4 is erased.
        pending.erase(0, std::min(nl + 1, pending.size()));
        // What is left may already hold further lines, so the search starts over.
        scanned = 0;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        ++lineNo;
        std::string error;
        if (!execute(line, error)) {
            std::fprintf(stderr, "duolink: script %s:%ld: %s\n", name.c_str(), lineNo, error.c_str());
            return 2;
        }
    }
    return 0;
}

}  // namespace engine
