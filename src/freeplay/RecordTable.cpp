/*
 * Turns the stored statistics into the texts of the high-score page. recordTable() walks the rules
 * and sizes by index, builds each key with recordKeyFor() and looks up its best time, the same key
 * Round::recordKey() gives for a finished round. clockText() formats every time shown.
 */
#include "freeplay/RecordTable.h"

#include <cmath>
#include <cstdio>

#include "freeplay/Rules.h"
#include "i18n/Language.h"

namespace duolink::freeplay {

std::string recordKeyFor(int size, int rule) {
    const BoardSize& s = sizeAt(size);
    // Columns come first: 8 lines by 12 columns under digit 0 gives "12x8/0". Changing this format
    // would leave times already stored under the old keys unfound.
    return std::to_string(s.cols) + "x" + std::to_string(s.lines) + "/" + std::to_string(ruleAt(rule).digit);
}

std::string clockText(double seconds) {
    if (!std::isfinite(seconds) || seconds < 0) seconds = 0;
    char buf[32];
    // Tenths are rounded before splitting, so 59.96 reads 1:00.0 and not 0:60.0.
    const long long tenths = std::llround(seconds * 10);
    const long long whole = tenths / 10;
    // The hour form drops the tenths: 3725.4 seconds reads 1:02:05. The choice is made on the
    // rounded value, so 3599.96 already reads 1:00:00.
    if (whole >= 3600)
        std::snprintf(buf, sizeof buf, "%lld:%02lld:%02lld", whole / 3600, whole / 60 % 60, whole % 60);
    else
        std::snprintf(buf, sizeof buf, "%lld:%02lld.%lld", whole / 60, whole % 60, tenths % 10);
    return buf;
}

RecordTable recordTable(const Stats& stats) {
    RecordTable t;
    const auto sizes = boardSizes();
    for (const BoardSize& s : sizes)
        t.sizes.push_back(std::string(s.name) + " " + std::to_string(s.cols) + " x " +
                          std::to_string(s.lines));
    const auto rules = slideRules();
    for (int r = 0; r < static_cast<int>(rules.size()); ++r) {
        RecordTable::Row row{std::string(rules[static_cast<size_t>(r)].name), {}};
        for (int s = 0; s < static_cast<int>(sizes.size()); ++s) {
            // The size index goes first, though the outer loop runs over the rules.
            const auto best = stats.bestFor(recordKeyFor(s, r));
            row.times.push_back(best ? clockText(*best) : "-");
        }
        t.rows.push_back(std::move(row));
    }
    std::optional<double> fastest;
    // Runs over every stored time, whether or not its key belongs to a cell of the table.
    for (const auto& [key, seconds] : stats.best)
        if (!fastest || seconds < *fastest) fastest = seconds;
    const auto average = stats.averageClear();
    t.stats = {{i18n::mark("Rounds"), std::to_string(stats.rounds)},
               {i18n::mark("Clears"), std::to_string(stats.clears)},
               {i18n::mark("Best time"), fastest ? clockText(*fastest) : "-"},
               {i18n::mark("Average time"), average ? clockText(*average) : "-"},
               {i18n::mark("Current streak"), std::to_string(stats.streak)},
               {i18n::mark("Best streak"), std::to_string(stats.bestStreak)}};
    return t;
}

}  // namespace duolink::freeplay
