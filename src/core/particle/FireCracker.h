#pragma once

#include <cstdint>
#include <vector>

#include "core/display/DisplayObjectContainer.h"
#include "engine/scene/Template.h"

namespace Corvane::Core::Utils {
class Timer;
}

namespace Corvane::Core::Particle {

// One firework: after a delay, a burst at a random place on the screen with
// a sound; it removes itself two seconds later.
class FireCracker : public Display::DisplayObjectContainer {
public:
    static constexpr const char* kBurstLayer = "GroundLayer";
    static constexpr int kBurstOrder = 9;

    // Arming again keeps the first delay.
    void init(float delay, std::int32_t soundId);
    void DoEvent();
    void Dispose() override;

    std::vector<engine::Template> Bombs;
    engine::Ref<Utils::Timer> Time;
    std::int32_t soundId = 3;

private:
    void playSound();
};

}  // namespace Corvane::Core::Particle
