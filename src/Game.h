#pragma once

#include "engine/base/Options.h"

namespace duolink {

// Builds the game's scene in the current engine scene: the stage, its
// templates and art, wired by content/.
void buildScene(const engine::Options& opts);

}  // namespace duolink
