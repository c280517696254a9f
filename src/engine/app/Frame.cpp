/*
 * Advances one frame through the scene's passes and the caller's two hooks.
 */
#include "engine/app/Frame.h"

#include "engine/base/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Debug.h"
#include "engine/scene/Scene.h"

namespace engine {

void runFrame(Scene& scene, const FrameHooks& hooks) {
    Time::beginFrame();
    Debug::clear();
    // Calling an empty std::function throws, so a hook left unset is skipped.
    if (hooks.events) hooks.events();
    Input::dispatch();
    scene.runStarts();
    scene.runFixedUpdate();
    scene.runUpdate();
    scene.runLateUpdate();
    scene.runPollHooks();
    if (hooks.draw) hooks.draw();
    scene.flushDestroyed();
}

}  // namespace engine
