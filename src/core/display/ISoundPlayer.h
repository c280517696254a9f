#pragma once

#include <cstdint>

namespace Corvane::Core::Display {

// The stage's sound-effect player as code below the sound area sees it
// (fireworks, the banner): a request by clip id, volume, wait and delay.
class ISoundPlayer {
public:
    virtual void PlaySound(std::int32_t SoundId, float v, float wait, float delay) = 0;

protected:
    ~ISoundPlayer() = default;
};

}  // namespace Corvane::Core::Display
