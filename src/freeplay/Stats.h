#pragma once

#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace duolink::freeplay {

// Free play's record: the best time for each board size and rule, and how
// the player's rounds went.
struct Stats {
    std::map<std::string, double> best;  // Round::recordKey() -> seconds
    int rounds = 0;                      // rounds begun
    int clears = 0;
    double clearSeconds = 0;  // the clears' times added up
    int streak = 0, bestStreak = 0;

    // A round counts from its first move.
    void begun() { ++rounds; }
    // True when the time beats the best for its key.
    bool cleared(const std::string& key, double seconds);
    // A begun round left for another deal or a restart ends the streak.
    void abandoned() { streak = 0; }

    std::optional<double> bestFor(const std::string& key) const;
    std::optional<double> averageClear() const;

    nlohmann::json toJson() const;
    // Takes what it can read from a record and keeps the counts sane.
    static Stats fromJson(const nlohmann::json& j);
};

}  // namespace duolink::freeplay
