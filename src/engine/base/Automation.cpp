/*
 * Keeps the named state providers, the named commands and one frame-running callback in
 * process-wide registries. Each registry is a static built on first use, so registering during
 * another file's static initialisation finds it constructed. There is no locking, so calls must
 * not overlap across threads.
 */
#include "engine/base/Automation.h"

#include <algorithm>
#include <utility>

namespace engine {
namespace {
// A vector rather than a map, to keep registration order; lookups scan it.
std::vector<std::pair<std::string, Automation::StateFn>>& stateKeys() {
    static std::vector<std::pair<std::string, Automation::StateFn>> keys;
    return keys;
}
std::vector<std::pair<std::string, Automation::CommandFn>>& commands() {
    static std::vector<std::pair<std::string, Automation::CommandFn>> cmds;
    return cmds;
}
Automation::FramesFn& frameRunner() {
    static Automation::FramesFn fn;
    return fn;
}
template <class V>
auto findKey(V& v, const std::string& k) {
    return std::find_if(v.begin(), v.end(), [&](auto& p) { return p.first == k; });
}
}  // namespace

void Automation::addStateKey(const std::string& key, StateFn fn) {
    auto& keys = stateKeys();
    auto it = findKey(keys, key);
    if (it != keys.end())
        it->second = std::move(fn);
    else
        keys.emplace_back(key, std::move(fn));
}

void Automation::removeStateKey(const std::string& key) {
    auto& keys = stateKeys();
    auto it = findKey(keys, key);
    if (it != keys.end()) keys.erase(it);
}

void Automation::addCommand(const std::string& name, CommandFn fn) {
    auto& cmds = commands();
    auto it = findKey(cmds, name);
    if (it != cmds.end())
        it->second = std::move(fn);
    else
        cmds.emplace_back(name, std::move(fn));
}

void Automation::removeCommand(const std::string& name) {
    auto& cmds = commands();
    auto it = findKey(cmds, name);
    if (it != cmds.end()) cmds.erase(it);
}

// The pointer refers into the registry's vector: adding or removing commands, or reset, can
// invalidate it, so look the name up again afterwards.
const Automation::CommandFn* Automation::command(const std::string& name) {
    auto& cmds = commands();
    auto it = findKey(cmds, name);
    return it == cmds.end() ? nullptr : &it->second;
}

void Automation::fillState(nlohmann::json& out) {
    // A provider must not add or remove state keys while this loop runs. A key already in `out` is
    // overwritten.
    for (auto& [k, fn] : stateKeys()) out[k] = fn();
}

void Automation::setFrameRunner(FramesFn fn) { frameRunner() = std::move(fn); }

void Automation::runFrames(long long n) {
    if (frameRunner()) frameRunner()(n);
}

void Automation::reset() {
    stateKeys().clear();
    commands().clear();
    frameRunner() = {};
}

}  // namespace engine
