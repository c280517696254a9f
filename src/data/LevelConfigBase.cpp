/*
 * Holds the level counters and lays out the pages of icon positions that the levels use. The
 * fields are static, so all callers share one state. Run init first to create the page, set
 * total_level, then call SetMapLength, which copies pages through AddToMap until there are enough
 * slots.
 */
#include "data/LevelConfigBase.h"

#include "engine/base/Log.h"
#include "engine/io/Paths.h"

namespace duolink {

int LevelConfigBase::min_level = 20;
int LevelConfigBase::total_level = 0;
int LevelConfigBase::unlock_level = -1;
int LevelConfigBase::before_level = -1;
int LevelConfigBase::current_level = -1;
std::vector<std::vector<std::string>> LevelConfigBase::map;
int LevelConfigBase::mapLength = 0;

namespace {

std::string levelFileOverride;

}  // namespace

void LevelConfigBase::init() {
    map.clear();
    std::vector<std::string> page;
    for (int y : {165, 270, 375})
        for (int k = 0; k < 5; ++k) page.push_back(std::to_string(85 + 120 * k) + "|" + std::to_string(y));
    map.push_back(std::move(page));
}

int LevelConfigBase::GetMapTotalCount() {
    int n = 0;
    for (const auto& page : map) n += int(page.size());
    return n;
}

void LevelConfigBase::AddToMap(int index) {
    if (index < 0 || index >= int(map.size())) return;
    std::vector<std::string> copy = map[std::size_t(index)];
    map.push_back(std::move(copy));
}

void LevelConfigBase::SetMapLength() {
    // A nonzero mapLength marks the map as already extended, so raising total_level afterwards
    // adds no pages until reset sets it back to 0.
    if (mapLength != 0) return;
    if (GetMapTotalCount() == 0 && total_level > 0) {
        // Repeating nothing would never make room.
        engine::Log::warn("level map has no icon positions to repeat");
        return;
    }
    int index = -1;
    for (;;) {
        int pages = int(map.size());
        // Whole pages are added, so the result can exceed total_level: with 15 positions and 40
        // levels the count goes 15, 30, 45, and mapLength becomes 45.
        if (GetMapTotalCount() >= total_level) break;
        ++index;
        if (index >= pages) index = 0;
        AddToMap(index);
    }
    mapLength = GetMapTotalCount();
}

std::string LevelConfigBase::LevelFilePath() {
    if (!levelFileOverride.empty()) return levelFileOverride;
    return engine::Paths::resourceDir() + "/levels.txt";
}

void LevelConfigBase::SetLevelFileOverride(const std::string& path) { levelFileOverride = path; }

void LevelConfigBase::reset() {
    min_level = 20;
    total_level = 0;
    unlock_level = before_level = current_level = -1;
    map.clear();
    mapLength = 0;
    levelFileOverride.clear();
}

}  // namespace duolink
