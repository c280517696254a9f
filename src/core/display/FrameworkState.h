#pragma once

namespace Corvane::Core {

// Puts the framework's process-wide state back to its start: the debug and
// adaptation flags, the coordinate constants, the screen adaptation, the
// display objects' id counter, and the seams a higher layer fills (the
// stage's start-up, service, config and leave sequences and the tween
// buttons' move). Whoever fills a seam does so again after a reset.
// For tests and tools.
void ResetFrameworkState();

}  // namespace Corvane::Core
