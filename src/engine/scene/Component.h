#pragma once

#include "engine/base/CallTable.h"
#include "engine/base/Object.h"

namespace engine {

class Node;

// A behaviour or service attached to a node. The engine calls the virtual
// hooks below; a node owns its components.
class Component : public Object, public Callable {
public:
    Component() = default;
    ~Component() override;

    Node* node() const { return node_; }
    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    // Enabled and on an active-in-hierarchy node.
    bool isActiveAndEnabled() const;
    // Deferred to the end of the frame; onDestroy runs once then.
    void destroy();
    bool destroyPending() const { return destroyPending_; }
    // Position of this component in creation order (unique, increasing).
    unsigned long long creationIndex() const { return creationIndex_; }

    virtual void awake() {}
    virtual void start() {}
    virtual void update() {}
    virtual void lateUpdate() {}
    virtual void fixedUpdate() {}
    virtual void onEnable() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}
    virtual void onApplicationQuit() {}
    virtual void onApplicationFocus(bool /*focused*/) {}
    virtual void onPointerDown() {}
    virtual void onPointerUp() {}
    virtual void onPointerDrag() {}

private:
    friend class Node;
    friend class Scene;
    Node* node_ = nullptr;
    unsigned long long creationIndex_ = 0;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enableCalled_ = false;  // onEnable delivered, onDisable owed
    bool destroyPending_ = false;
    bool destroyed_ = false;
    static inline unsigned long long enabledEpoch_ = 0;  // any component's enabled flag changed
};

}  // namespace engine
