#pragma once

#include <cstdint>

namespace duolink {

// One level record as read from the level file.
struct LevelUO {
    std::int32_t id = 0;
    // Prop counts of the file; no rule reads them.
    std::int32_t findNum = 0;
    std::int32_t riffleNum = 0;
    std::int32_t bombNum = 0;
    std::int32_t gameTime = 0;  // seconds
    std::int32_t winScore = 0;  // level bonus of a classic win
    // Prop-tile pairs dealt: hint (39), shuffle (40), bomb (38).
    std::int32_t findCard = 0;
    std::int32_t reffleCard = 0;
    std::int32_t bombCard = 0;
    // Fruit types dealt are diffNum - 3.
    std::int32_t diffNum = 0;

    bool operator==(const LevelUO&) const = default;
};

}  // namespace duolink
