/*
 * Runs the factory between beginBuild and endBuild, so queued awake calls go out before the root
 * is returned.
 */
#include "engine/scene/Template.h"

#include "engine/base/Log.h"

namespace engine {

Node* Template::instantiate(Node* parent) const {
    if (!factory_) {
        Log::error("template \"", name_, "\" is empty");
        return nullptr;
    }
    Scene* scene = Scene::current();
    scene->beginBuild();
    Node* n = factory_(parent);
    scene->endBuild();
    return n;
}

}  // namespace engine
