/*
 * Adds the poll function to the current scene once, with a token owned by the hook showing whether
 * that hook still exists.
 */
#include "engine/scene/LazyPollHook.h"

#include "engine/scene/Scene.h"

namespace engine {

void LazyPollHook::ensure() {
    Scene* scene = Scene::current();
    if (!scene) return;
    // Runs before the lookup because a new scene can reuse a dead one's address.
    std::erase_if(hooked_, [](const Hooked& h) { return h.token.expired(); });
    for (auto& h : hooked_)
        if (h.scene == scene) return;
    auto token = std::make_shared<int>(0);
    auto poll = poll_;
    scene->addPollHook([token, poll] { poll(); });
    hooked_.push_back({scene, token});
}

}  // namespace engine
