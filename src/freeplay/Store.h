#pragma once

#include <optional>

#include "freeplay/Round.h"
#include "freeplay/Stats.h"

namespace engine {
class Prefs;
}

namespace duolink::freeplay {

// Free play's choices, statistics and the round to resume, kept in the
// preference store under one key, so that one write (committed before it
// returns) changes them together and a killed process never counts a clear
// without also leaving the cleared round behind.
inline constexpr const char* kPrefsKey = "freeplay";

struct Saved {
    Options options;
    Stats stats;
    std::optional<Round> round;  // a round begun and not cleared
};

// What the store holds; a part that cannot be read is left at its default
// (a broken round is dropped, the choices and statistics are kept).
Saved load(const engine::Prefs& prefs);
// Keeps the round only if there is something to resume.
void save(engine::Prefs& prefs, const Options& options, const Stats& stats, const Round* round);

}  // namespace duolink::freeplay
