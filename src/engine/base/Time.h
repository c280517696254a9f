#pragma once

#include <cstdint>

namespace engine {

// Game time, frame delta, real time and frame count. Driven by the real
// clock when playing, or by a manual clock stepped in fixed 1/60 s frames
// in tests and scripts.
class Time {
public:
    static constexpr double kManualStep = 1.0 / 60.0;

    static double time() { return time_; }
    static float deltaTime() { return static_cast<float>(delta_); }
    static double realtimeSinceStartup();
    static std::uint64_t frameCount() { return frames_; }
    static bool manual() { return manual_; }

    static void useRealClock();
    static void useManualClock();
    // Starts a new frame: advances game time by the real elapsed time, or by
    // one manual step.
    static void beginFrame();
    // Manual clock only: the next frame's delta (default one step).
    static void setManualStep(double seconds) { step_ = seconds; }
    static void reset();

private:
    static inline double time_ = 0;
    static inline double delta_ = 0;
    static inline double step_ = kManualStep;
    static inline std::uint64_t frames_ = 0;
    static inline bool manual_ = false;
    static inline double realStart_ = -1;
    static inline double lastReal_ = -1;
    static inline double manualReal_ = 0;
};

}  // namespace engine
