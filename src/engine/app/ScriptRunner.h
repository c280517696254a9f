#pragma once

#include <string>
#include <vector>

namespace engine {

// What a script drives: the frame loop, focus changes, screenshots and the
// quit flag. The app implements it, so the runner needs nothing above it.
class ScriptTarget {
public:
    virtual ~ScriptTarget() = default;
    virtual void frame() = 0;
    virtual bool screenshot(const std::string& path) = 0;
    virtual bool quitRequested() const = 0;
    virtual void broadcastFocus(bool gained) = 0;
};

// Drives the game from a line-based script on the manual clock. Lines run
// one at a time as they arrive, so another program can steer the game
// through a pipe; `state` and `screenshot` files are complete on disk
// before the next line is read.
class ScriptRunner {
public:
    explicit ScriptRunner(ScriptTarget& app) : app_(app) {}

    // Reads a file, or standard input for "-". Returns the exit code: 0 at
    // the end of input or `quit`, 2 for a malformed or failing line (its
    // number on standard error), 1 when the source cannot be opened.
    int runSource(const std::string& source);
    int runFd(int fd, const std::string& name);

    // One line; false with `error` filled when it is malformed or fails.
    bool execute(const std::string& line, std::string& error);
    bool finished() const { return finished_; }

    // Design pixels (800x480, origin top-left, y down) to screen pixels.
    static float designToScreenX(float x, float y);
    static float designToScreenY(float x, float y);

private:
    bool runFrames(long long n);
    ScriptTarget& app_;
    bool finished_ = false;
};

}  // namespace engine
