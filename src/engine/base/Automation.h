#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace engine {

// Registration points of the script runner: later layers add keys to the
// `state` snapshot and commands to the script language without touching the
// runner.
class Automation {
public:
    using StateFn = std::function<nlohmann::json()>;
    // A command gets its arguments (words after the name); it returns false
    // and fills `error` for a malformed or failing line.
    using CommandFn = std::function<bool(const std::vector<std::string>& args, std::string& error)>;

    static void addStateKey(const std::string& key, StateFn fn);
    static void removeStateKey(const std::string& key);
    static void addCommand(const std::string& name, CommandFn fn);
    static void removeCommand(const std::string& name);
    static const CommandFn* command(const std::string& name);
    // Every registered key, in registration order, into `out`.
    static void fillState(nlohmann::json& out);
    // Lets a command run frames, as `tap` does between press and release:
    // the runner installs this while a registered command executes. Without
    // one, runFrames does nothing.
    using FramesFn = std::function<void(long long n)>;
    static void setFrameRunner(FramesFn fn);
    static void runFrames(long long n);
    static void reset();
};

}  // namespace engine
