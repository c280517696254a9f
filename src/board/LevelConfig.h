#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "board/LevelUO.h"

namespace engine {
class Json;
}

namespace duolink {

// Level-select icon layout, level progress counters and the level file.
class LevelConfig {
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

    // Reads "NORMAL" into GameConfig::levelList and "ENDLESS" into
    // GameConfig::endLesslevelList, replacing what they held. A file with
    // any bad record is refused as a whole with a log line naming the array,
    // index and member; the lists are then left as they were.
    static bool LoadLevelFile(const std::string& path);
    static bool LoadLevelText(std::string_view text, const std::string& source = "levels.txt");
    // The same check and read without touching the lists; `error` says why on failure.
    static bool ParseLevels(std::string_view text, std::vector<LevelUO>& normal,
                            std::vector<LevelUO>& endless, std::string& error);

    static constexpr int minEndlessRecords = 30;

    // Tiles of the board of level (or endless board) n: 60, 84 or 98.
    static int BoardTiles(int level);
    // What makes the record of level (or board) `number` a sound level; the
    // problems found, empty for a legal record.
    static std::vector<std::string> Validate(const LevelUO& level, int number);

    // Start values of every field, no override (tests).
    static void reset();

private:
    static bool ReadArray(const engine::Json& doc, const char* name, std::vector<LevelUO>& out,
                          std::string& error);
};

}  // namespace duolink
