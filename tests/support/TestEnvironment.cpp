#include <cstdlib>

namespace {

// Before any test: no test needs a display or a sound device, so SDL gets
// its offscreen and dummy drivers unless the run chose others. This holds
// for a run of the test program from a desktop terminal as for ctest, and
// the games the tests start inherit it.
const bool kDrivers = [] {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    return true;
}();

}  // namespace
