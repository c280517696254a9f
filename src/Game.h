#pragma once

#include "engine/base/Options.h"

namespace duolink {

// Starts making what takes long (the sounds, on a worker thread) before
// the window opens; buildScene uses it as it arrives.
void prepareContent();

// Builds the game's scene in the current engine scene: the stage, its
// templates and art, wired by content/.
void buildScene(const engine::Options& opts);

}  // namespace duolink
