#pragma once

#include <cstdint>

namespace engine {

// Puts every piece of process-wide state the platform layer keeps back to
// where a new process finds it: preferences, host, requests and their
// defaults, automation hooks, the clock (manual), the random seed, pointer
// and keys, camera, drawing layers, immediate lines, log level and sink, the
// data-folder override and the device id. A service that adds such state
// adds it here. For tests and tools; the game itself never resets.
void resetProcessState(std::uint64_t seed);

}  // namespace engine
