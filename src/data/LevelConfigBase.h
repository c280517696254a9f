#pragma once

#include <string>
#include <vector>

namespace duolink {

// The level counters, the level-select icon map and the level file's path:
// the part of LevelConfig that the data store and the platform read and
// write. It lives in data/ so that they need not see the board; the board's
// LevelConfig derives from it and adds the level file reader, so every
// name stays reachable as LevelConfig::name.
class LevelConfigBase {
public:
    static int min_level;
    static int total_level;
    static int unlock_level;
    static int before_level;
    static int current_level;
    // Pages of icon positions, each "x|y" in design units.
    static std::vector<std::vector<std::string>> map;
    static int mapLength;

    // One built-in page of 15 positions: five columns, three rows.
    static void init();
    static int GetMapTotalCount();
    // Appends a copy of page `index`; an index out of range adds nothing.
    static void AddToMap(int index);
    // Repeats pages until every level has a slot; only the first call works.
    static void SetMapLength();

    // The level file: the --levels override if set, else the shipped one.
    static std::string LevelFilePath();
    static void SetLevelFileOverride(const std::string& path);

    // Start values of every field, no override (tests).
    static void reset();
};

}  // namespace duolink
