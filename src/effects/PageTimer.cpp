/*
 * Counts game time in milliseconds less the time spent paused.
 */
#include "effects/PageTimer.h"

#include "engine/base/Time.h"

namespace duolink {

namespace {
double now() { return engine::Time::time() * 1000.0; }
}  // namespace

PageTimer& PageTimer::getInstance() {
    static PageTimer instance;
    return instance;
}

// Stands still while paused: stopped at 5000 after 1000 of earlier pauses, it reads 4000 until
// unpause.
double PageTimer::getTimer() const { return paused ? pauseTime - totalPausedTime : now() - totalPausedTime; }

double PageTimer::getRunTimer() const { return now(); }

void PageTimer::pause() {
    if (paused) return;
    paused = true;
    pauseTime = now();
}

void PageTimer::unpause() {
    if (!paused) return;
    paused = false;
    totalPausedTime += now() - pauseTime;
}

// Drops the pause total, not the time: getTimer then equals getRunTimer.
void PageTimer::reset() {
    paused = false;
    totalPausedTime = 0;
}

}  // namespace duolink
