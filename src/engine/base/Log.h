#pragma once

#include <functional>
#include <sstream>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Debug = 0, Info = 1, Warn = 2, Error = 3, Off = 4 };

// The one log facility: lines go to standard error (or to a sink set by
// tests), filtered by level.
class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    static void setLevel(LogLevel level);
    static LogLevel level();
    static bool parseLevel(std::string_view text, LogLevel& out);
    // Replaces the standard-error writer; an empty sink restores it.
    static void setSink(Sink sink);

    static void write(LogLevel level, std::string_view text);
    template <class... A>
    static void debug(const A&... a) { emit(LogLevel::Debug, a...); }
    template <class... A>
    static void info(const A&... a) { emit(LogLevel::Info, a...); }
    template <class... A>
    static void warn(const A&... a) { emit(LogLevel::Warn, a...); }
    template <class... A>
    static void error(const A&... a) { emit(LogLevel::Error, a...); }

private:
    template <class... A>
    static void emit(LogLevel l, const A&... a) {
        if (l < level()) return;
        std::ostringstream s;
        (s << ... << a);
        write(l, s.str());
    }
};

}  // namespace engine
