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

    // Whether `interval` seconds have passed in `elapsed`. Intervals are kept
    // as floats (0.1f lies just above 0.1, 1.3f just below 1.3) and the clock
    // as a sum of frame steps, so both are compared in double with a margin
    // far below any frame: an interval of a whole number of frames ends on
    // that frame, not one frame early or late.
    static constexpr double kIntervalMargin = 1e-4;
    static bool reached(double elapsed, double interval) { return elapsed >= interval - kIntervalMargin; }

    // Playing, the loop sleeps while the picture holds still. What moves on
    // by itself without showing it yet (a running timer, a delayed tween, a
    // frame-counted task) asks here for a frame within `seconds` of game
    // time (0: the next one). Cleared at every frame's start.
    static void wakeWithin(double seconds);
    // Seconds until the earliest frame asked for since this frame began;
    // infinity when nothing asked.
    static double wakeDue() { return wake_; }
    // The loop slept `seconds` on purpose: the next frame's delta may span
    // the sleep instead of being cut short like a stall.
    static void slept(double seconds) { slept_ += seconds; }

private:
    static inline double time_ = 0;
    static inline double delta_ = 0;
    static inline double step_ = kManualStep;
    static inline std::uint64_t frames_ = 0;
    static inline bool manual_ = false;
    static inline double realStart_ = -1;
    static inline double lastReal_ = -1;
    static inline double manualReal_ = 0;
    static inline double wake_ = 1e300;
    static inline double slept_ = 0;
};

}  // namespace engine
