#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/host/NativeHost.h"

namespace engine {

// A host for tests: records every command (journal()) and answers only
// with what the test injects or asks it to answer.
class RecordingHost : public NativeHost {
public:
    // Delivers a callback to "AndroidManager" now.
    bool inject(const std::string& callback, const std::string& text) { return deliver(callback, text); }
    // From now on `command` is answered with `callback` (`text`) on the
    // next poll, as a host would.
    void respond(const std::string& command, const std::string& callback, const std::string& text) {
        responses_[command] = {callback, text};
    }
    // The arguments `command` was sent with, in order.
    std::vector<std::string> argumentsOf(const std::string& command) const;

protected:
    void handle(const std::string& command, const std::string& argument) override;

private:
    std::map<std::string, std::pair<std::string, std::string>> responses_;
};

}  // namespace engine
