/*
 * Packs the options, statistics and current round into one JSON text under kPrefsKey and reads
 * them back. load checks each part separately, so a bad one does not cost the others. The saved
 * round counts only if Round::fromJson can rebuild it and it is not yet cleared.
 */
#include "freeplay/Store.h"

#include "engine/base/Log.h"
#include "engine/io/Prefs.h"

namespace duolink::freeplay {

namespace {

// Gives -1 for a missing, non-integer or out-of-range value, and the caller then keeps its
// default. contains comes first because operator[] on a const json needs the key to exist.
int index(const nlohmann::json& j, const char* key, int count) {
    if (!j.contains(key) || !j[key].is_number_integer()) return -1;
    const int v = j[key].get<int>();
    return v >= 0 && v < count ? v : -1;
}

}  // namespace

Saved load(const engine::Prefs& prefs) {
    Saved out;
    if (!prefs.has(kPrefsKey)) return out;
    // With exceptions turned off, text that does not parse yields a discarded value, which the
    // is_object test refuses.
    const nlohmann::json j = nlohmann::json::parse(prefs.getString(kPrefsKey), nullptr, false);
    if (!j.is_object()) {
        engine::Log::warn("free play: the saved record cannot be read; starting afresh");
        return out;
    }
    if (j.contains("options") && j["options"].is_object()) {
        const nlohmann::json& o = j["options"];
        if (const int v = index(o, "size", static_cast<int>(boardSizes().size())); v >= 0)
            out.options.size = v;
        if (const int v = index(o, "set", kTileSets); v >= 0) out.options.tileSet = v;
        if (const int v = index(o, "rule", static_cast<int>(slideRules().size())); v >= 0)
            out.options.rule = v;
    }
    if (j.contains("stats")) out.stats = Stats::fromJson(j["stats"]);
    if (j.contains("round") && !j["round"].is_null()) {
        out.round = Round::fromJson(j["round"]);
        if (!out.round)
            engine::Log::warn("free play: the saved round does not replay; it is dropped");
        else if (out.round->cleared())
            out.round.reset();
    }
    return out;
}

// A round that is null, not dealt, not begun or already cleared is written as null, which load
// skips.
void save(engine::Prefs& prefs, const Options& options, const Stats& stats, const Round* round) {
    nlohmann::json j = {
        {"options", {{"size", options.size}, {"set", options.tileSet}, {"rule", options.rule}}},
        {"stats", stats.toJson()},
        {"round", round && round->dealt() && round->begun() && !round->cleared() ? round->toJson() : nullptr},
    };
    prefs.setString(kPrefsKey, j.dump());
}

}  // namespace duolink::freeplay
