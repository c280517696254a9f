/*
 * Advances the game clock once per frame, by a fixed step on the manual clock or by the measured
 * steady-clock gap on the real one.
 */
#include "engine/base/Time.h"

#include <algorithm>
#include <chrono>

namespace engine {
namespace {
double monotonicSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}
}  // namespace

double Time::realtimeSinceStartup() {
    if (manual_) return manualReal_;
    if (realStart_ < 0) realStart_ = monotonicSeconds();
    return monotonicSeconds() - realStart_;
}

void Time::useRealClock() {
    manual_ = false;
    // Makes the next real frame's delta 0, so time spent on the manual clock is not counted as a
    // gap.
    lastReal_ = -1;
}

void Time::useManualClock() { manual_ = true; }

void Time::beginFrame() {
    if (manual_) {
        delta_ = step_;
        manualReal_ += step_;
    } else {
        double now = realtimeSinceStartup();
        // A long stall (debugger, suspended laptop) must not jump the game;
        // a sleep of the loop's own is no stall.
        delta_ = lastReal_ < 0 ? 0 : std::min(now - lastReal_, 0.1 + slept_);
        lastReal_ = now;
    }
    slept_ = 0;
    wake_ = 1e300;
    time_ += delta_;
    ++frames_;
}

// The smallest request in a frame wins: 0.5 then 0.2 leaves 0.2. beginFrame clears it.
void Time::wakeWithin(double seconds) { wake_ = std::min(wake_, std::max(0.0, seconds)); }

void Time::reset() {
    time_ = 0;
    delta_ = 0;
    step_ = kManualStep;
    frames_ = 0;
    manualReal_ = 0;
    lastReal_ = -1;
    wake_ = 1e300;
    slept_ = 0;
}

}  // namespace engine
