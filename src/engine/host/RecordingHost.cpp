/*
 * Answers commands from a table of prepared callbacks, posting them for a later poll, and filters
 * the inherited journal by command.
 */
#include "engine/host/RecordingHost.h"

namespace engine {

std::vector<std::string> RecordingHost::argumentsOf(const std::string& command) const {
    std::vector<std::string> out;
    for (auto& [c, a] : journal())
        if (c == command) out.push_back(a);
    return out;
}

void RecordingHost::handle(const std::string& command, const std::string&) {
    auto it = responses_.find(command);
    if (it != responses_.end()) post(it->second.first, it->second.second);
}

}  // namespace engine
