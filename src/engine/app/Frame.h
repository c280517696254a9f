#pragma once

#include <functional>

namespace engine {

class Scene;

// What a caller adds to the one frame step: the app pumps the window's
// events after the clock advances and draws before end-of-frame destruction.
// Tests and benchmarks leave both empty.
struct FrameHooks {
    std::function<void()> events;
    std::function<void()> draw;
};

// One frame, in the loop's order: clock → immediate lines cleared →
// events hook → pointer dispatch → starts → fixed, ordinary and late passes
// → poll hooks → draw hook → end-of-frame destruction. The app's loop and
// every test fixture run this, so a pass added here reaches both.
void runFrame(Scene& scene, const FrameHooks& hooks = {});

}  // namespace engine
