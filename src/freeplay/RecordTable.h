#pragma once

#include <string>
#include <utility>
#include <vector>

#include "freeplay/Stats.h"

namespace duolink::freeplay {

// The key best times are kept under: the board's size and the rule's digit,
// so a record stays with its rule if the list of names is reordered.
std::string recordKeyFor(int size, int rule);

// A clock reading as the player sees it: "m:ss.t", or "h:mm:ss" from an hour.
std::string clockText(double seconds);

// Free play's record as the high-score page shows it: the best time of
// every rule (rows) on every board size (columns), "-" where there is none
// yet, then the statistics as label and value.
struct RecordTable {
    std::vector<std::string> sizes;  // column headings
    struct Row {
        std::string rule;
        std::vector<std::string> times;  // one per size
    };
    std::vector<Row> rows;
    std::vector<std::pair<std::string, std::string>> stats;
};
RecordTable recordTable(const Stats& stats);

}  // namespace duolink::freeplay
