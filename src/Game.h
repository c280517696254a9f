#pragma once

#include <cstdint>

#include "engine/base/Options.h"

namespace duolink {

// Starts making what takes long (the sounds, on a worker thread) before
// the window opens; buildScene uses it as it arrives.
void prepareContent();

// Builds the game's scene in the current engine scene: the stage, its
// templates and art, wired by content/.
void buildScene(const engine::Options& opts);

// The one owner of process-wide state: resets the platform's
// (engine::resetProcessState), the framework's (ResetFrameworkState, with
// the display objects' id counter) and the game's (tween registry, data
// store, configuration tables, level counters, round data, constants,
// clock of the day, current board and board size, window registry, page
// timer) to what a new process finds. State added anywhere is added to its
// layer's reset; ProcessResetTest plays a round twice around a reset and
// finds what was missed. For tests and tools.
void resetProcessState(std::uint64_t seed);

}  // namespace duolink
