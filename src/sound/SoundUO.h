#pragma once

#include <cstdint>

namespace duolink {

// One pending sound request of a player's table.
struct SoundUO {
    std::int32_t id = 0;
    float vol = 1;
    // Game time of registration; 0 means not yet stamped.
    double lastTime = 0;
    float waitTime = 0;
    // 0 once played.
    float delayTime = 0;
};

}  // namespace duolink
