#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "board/LevelUO.h"
#include "data/LevelConfigBase.h"

namespace engine {
class Json;
}

namespace duolink {

// Level-select icon layout, level progress counters (both from the base)
// and the level file's reader.
class LevelConfig : public LevelConfigBase {
public:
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
