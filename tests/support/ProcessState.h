#pragma once

#include <cstdint>

#include "Game.h"

namespace testsupport {

// Everything the platform, the framework and the game keep process-wide,
// back to where a new process finds it (one owner: duolink::resetProcessState).
inline void resetProcessState(std::uint64_t seed) { duolink::resetProcessState(seed); }

}  // namespace testsupport
