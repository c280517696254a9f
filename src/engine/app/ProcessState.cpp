/*
 * Walks through the services one at a time, calling each one's own reset or putting a default
 * back, so that what one test left behind does not reach the next.
 */
#include "engine/app/ProcessState.h"

#include "engine/base/Automation.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/base/Time.h"
#include "engine/host/DesktopHost.h"
#include "engine/host/HostToast.h"
#include "engine/host/NativeHost.h"
#include "engine/input/Input.h"
#include "engine/io/ImageCache.h"
#include "engine/io/Paths.h"
#include "engine/io/PlatformInfo.h"
#include "engine/io/Prefs.h"
#include "engine/net/WebRequest.h"
#include "engine/render/Camera.h"
#include "engine/render/Debug.h"
#include "engine/render/Renderer.h"

namespace engine {

void resetProcessState(std::uint64_t seed) {
    Prefs::reset();
    NativeHost::reset();
    HostToast::setTextScale(1);
    DesktopHost::setTranslator(nullptr);
    Automation::reset();
    WebRequest::reset();
    // Mode first, then reset, the order the App constructor uses too.
    Time::useManualClock();
    Time::reset();
    // Callers passing the same seed start from the same random state.
    Random::seed(seed);
    Camera::main().reset();
    Input::reset();
    SortingLayers::setOrder({"Default"});
    Debug::clear();
    Log::setSink({});
    Log::setLevel(LogLevel::Info);
    Paths::reset();
    PlatformInfo::reset();
    ImageCache::reset();
}

}  // namespace engine
