/*
 * Filters messages by a global level and passes the rest to an installed sink, or to stderr when
 * there is none. Writing and replacing the sink take the same mutex, so a sink is not swapped
 * during a call.
 */
#include "engine/base/Log.h"

#include <cstdio>
#include <mutex>

namespace engine {
namespace {
LogLevel g_level = LogLevel::Info;
Log::Sink g_sink;
// Worker threads log too: one line at a time reaches the sink.
std::recursive_mutex& sinkMutex() {
    // Allocated once and not destroyed, so logging from static destructors still finds a mutex. It
    // is recursive so that a sink can log on its own thread without deadlock.
    static auto* m = new std::recursive_mutex;
    return *m;
}
const char* tag(LogLevel l) {
    switch (l) {
        case LogLevel::Debug: return "debug";
        case LogLevel::Info: return "info";
        case LogLevel::Warn: return "warn";
        case LogLevel::Error: return "error";
        default: return "";
    }
}
}  // namespace

void Log::setLevel(LogLevel level) { g_level = level; }
LogLevel Log::level() { return g_level; }
void Log::setSink(Sink sink) {
    std::lock_guard<std::recursive_mutex> lock(sinkMutex());
    g_sink = std::move(sink);
}

// Names must match exactly, in lower case; otherwise out keeps its value.
bool Log::parseLevel(std::string_view t, LogLevel& out) {
    static const std::pair<std::string_view, LogLevel> names[] = {
        {"debug", LogLevel::Debug}, {"info", LogLevel::Info}, {"warn", LogLevel::Warn},
        {"error", LogLevel::Error}, {"off", LogLevel::Off}};
    for (auto& [n, l] : names)
        if (n == t) {
            out = l;
            return true;
        }
    return false;
}

void Log::write(LogLevel l, std::string_view text) {
    if (l < g_level) return;
    std::lock_guard<std::recursive_mutex> lock(sinkMutex());
    if (g_sink) {
        g_sink(l, text);
        return;
    }
    // A string_view need not end in a null, so the length is passed explicitly.
    std::fprintf(stderr, "duolink [%s] %.*s\n", tag(l), static_cast<int>(text.size()), text.data());
}

}  // namespace engine
