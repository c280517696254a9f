/*
 * Keeps the round counts, clear times and best times, and turns them to and from JSON. begun has
 * to be called for a round as well as cleared, because cleared leaves rounds alone and fromJson
 * caps clears at rounds. The streak grows with each clear until abandoned resets it.
 */
#include "freeplay/Stats.h"

#include <algorithm>
#include <cmath>

namespace duolink::freeplay {

bool Stats::cleared(const std::string& key, double seconds) {
    ++clears;
    clearSeconds += seconds;
    bestStreak = std::max(bestStreak, ++streak);
    auto it = best.find(key);
    // An equal time is not a new best, while the first time for a key is.
    if (it != best.end() && it->second <= seconds) return false;
    best[key] = seconds;
    return true;
}

std::optional<double> Stats::bestFor(const std::string& key) const {
    auto it = best.find(key);
    if (it == best.end()) return std::nullopt;
    return it->second;
}

std::optional<double> Stats::averageClear() const {
    if (clears <= 0) return std::nullopt;
    return clearSeconds / clears;
}

nlohmann::json Stats::toJson() const {
    nlohmann::json b = nlohmann::json::object();
    for (const auto& [k, v] : best) b[k] = v;
    return {{"best", b},        {"rounds", rounds},        {"clears", clears}, {"clearSeconds", clearSeconds},
            {"streak", streak}, {"bestStreak", bestStreak}};
}

Stats Stats::fromJson(const nlohmann::json& j) {
    Stats s;
    if (!j.is_object()) return s;
    auto count = [&](const char* k) {
        return j.contains(k) && j[k].is_number_integer() ? std::max(0, j[k].get<int>()) : 0;
    };
    s.rounds = count("rounds");
    // Each cap relies on the counts read before it, so the order matters: rounds 5, clears 9,
    // streak 7 and bestStreak 2 load as 5, 5, 5 and 5.
    s.clears = std::min(count("clears"), s.rounds);
    s.streak = std::min(count("streak"), s.clears);
    s.bestStreak = std::clamp(count("bestStreak"), s.streak, std::max(s.streak, s.clears));
    if (j.contains("clearSeconds") && j["clearSeconds"].is_number()) {
        const double t = j["clearSeconds"].get<double>();
        if (std::isfinite(t) && t >= 0) s.clearSeconds = t;
    }
    if (j.contains("best") && j["best"].is_object())
        for (const auto& [k, v] : j["best"].items())
            if (v.is_number() && std::isfinite(v.get<double>()) && v.get<double>() > 0)
                s.best[k] = v.get<double>();
    return s;
}

}  // namespace duolink::freeplay
