/*
 * Tracks a component's enabled flag, using enableCalled_ to pair onEnable with onDisable, and
 * hands destruction to the scene's queue.
 */
#include "engine/scene/Component.h"

#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace engine {

Component::~Component() { markDead(); }

void Component::setEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    ++enabledEpoch_;
    // Before awake or on an inactive node just the flag changes; queueAwake or propagateActive
    // delivers onEnable later.
    if (!node_ || destroyed_ || !node_->activeInHierarchy() || !awoken_) return;
    if (on && !enableCalled_) {
        enableCalled_ = true;
        onEnable();
    } else if (!on && enableCalled_) {
        enableCalled_ = false;
        onDisable();
    }
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && !destroyed_ && node_ && node_->activeInHierarchy();
}

void Component::destroy() {
    if (destroyPending_ || !node_) return;
    destroyPending_ = true;
    node_->scene_->queueDestroy(this);
}

}  // namespace engine
