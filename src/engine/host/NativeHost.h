#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine {

// The bridge to the native host application. The game sends commands
// through onEvent, the one entry point; the host answers by calling a named
// operation with one text on the scene node named "AndroidManager".
class NativeHost {
public:
    using Entry = std::pair<std::string, std::string>;

    NativeHost() = default;
    virtual ~NativeHost() = default;
    NativeHost(const NativeHost&) = delete;
    NativeHost& operator=(const NativeHost&) = delete;

    // Journals the command, then lets the host act on it. Fire and forget.
    void onEvent(const std::string& command, const std::string& argument);
    // Every command received, in order.
    const std::vector<Entry>& journal() const { return journal_; }
    void clearJournal() { journal_.clear(); }

    // The process-wide host; a host that only journals until one is set.
    static NativeHost& current();
    static void setCurrent(std::shared_ptr<NativeHost> host);

    // Calls `name` with `text` on every component of the "AndroidManager"
    // node now. False (with a log line) when there is no such node or
    // nothing on it has the operation.
    static bool deliver(const std::string& name, const std::string& text);
    // The same on the next poll of the frame loop, as a host's answer
    // arrives after the command that asked for it.
    static void post(const std::string& name, const std::string& text);
    static size_t pendingCount();
    // Delivers the posted answers now; the frame loop's poll calls it.
    static void deliverPosted();

    // The "host" key of the automation state (the current host's journal)
    // and the script command `host NAME TEXT` (TEXT: the rest of the line,
    // words joined by one space, may be empty).
    static void registerAutomation();
    // Drops the current host and pending answers.
    static void reset();

    static constexpr const char* kReceiverName = "AndroidManager";

protected:
    virtual void handle(const std::string& command, const std::string& argument);

private:
    std::vector<Entry> journal_;
};

}  // namespace engine
