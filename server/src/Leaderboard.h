#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace dlserver {

// What the server believes of a leaderboard entry. The game's clients are
// not trusted: a value no real round can reach is refused.
struct Leaderboards {
    static constexpr const char* classic = "classic";  // the classic total, higher first
    static constexpr const char* endless = "endless";  // the endless board reached, higher first
    static constexpr const char* dailyPrefix = "daily-";  // + YYYY-MM-DD: a clear time in ms, lower first

    // The daily deal is 14 x 7 tiles; no player takes a pair in less
    // than this, the pointer has to travel between two tiles.
    static constexpr std::int64_t dailyPairs = 49;
    static constexpr std::int64_t minMsPerPair = 400;
    static constexpr std::int64_t maxDailyMs = 24LL * 3600 * 1000;
    static constexpr std::int64_t maxEndlessBoard = 10000;
    // A classic level's best: every pair of a 14 x 7 board, every second
    // of its limit left, and its win score.
    static constexpr std::int64_t pairsPerLevel = 49;
    // Without a published level file: the level tables' capacity, each
    // level at a generous best.
    static constexpr std::int64_t fallbackClassicCeiling = 1000LL * 20000;
    // Kept in a daily's past: a result kept offline may arrive days late.
    static constexpr int dailyDaysBack = 7;
    static constexpr int maxTop = 50;
    static constexpr size_t maxNameCodePoints = 24;

    struct Kind {
        bool lowerIsBetter = false;
        bool once = false;  // the first official entry counts, no other
        std::int64_t bucketWidth = 1;
    };
    // The kind of a board name, or none with a reason. `todayDays` is the
    // UTC day number (days since 1970-01-01) the daily's date is held to.
    static std::optional<Kind> kindOf(std::string_view board, std::int64_t todayDays, std::string& why);

    // The trimmed name, or none with the reason it is refused.
    static std::optional<std::string> cleanName(std::string_view name, std::string& why);

    // Sum of the level bests a level file allows; none if it is no level file.
    static std::optional<std::int64_t> classicCeiling(const std::string& levelFile);

    static std::int64_t dayNumber(std::int64_t unixSeconds) {
        return unixSeconds >= 0 ? unixSeconds / 86400 : (unixSeconds - 86399) / 86400;
    }
};

}  // namespace dlserver
