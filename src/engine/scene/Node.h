#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/base/Math.h"
#include "engine/base/Object.h"

namespace engine {

class Scene;

// A scene node: name, active flag, parent, children, local placement in
// scene units (y up, counter-clockwise degrees). Owns its children and its
// components.
class Node : public Object {
public:
    // Creates a node under `parent`, or at the top of the current scene.
    static Node* create(const std::string& name = "Node", Node* parent = nullptr);
    ~Node() override;

    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }

    bool activeSelf() const { return active_; }
    bool activeInHierarchy() const;
    void setActive(bool on);

    Node* parent() const { return parent_; }
    Scene* scene() const { return scene_; }
    const std::vector<std::unique_ptr<Node>>& children() const { return children_; }
    size_t childCount() const { return children_.size(); }
    Node* child(size_t i) const { return i < children_.size() ? children_[i].get() : nullptr; }
    // Moves the node under `parent` (null: scene top level). With
    // `keepWorld` the world placement is kept, else the local one.
    void setParent(Node* parent, bool keepWorld = true);
    // Direct child by name, else null.
    Node* findChild(const std::string& name) const;
    // Depth-first search of the subtree below this node.
    Node* findDescendant(const std::string& name) const;
    bool isDescendantOf(const Node* other) const;

    Vec3 localPosition() const { return pos_; }
    void setLocalPosition(Vec3 p) {
        pos_ = p;
        moved();
    }
    Vec3 localScale() const { return scale_; }
    void setLocalScale(Vec3 s) {
        scale_ = s;
        moved();
    }
    // Euler angles in degrees; each read back in [0, 360).
    Vec3 localEulerAngles() const { return {wrapDegrees(euler_.x), wrapDegrees(euler_.y), wrapDegrees(euler_.z)}; }
    void setLocalEulerAngles(Vec3 e) {
        euler_ = e;
        moved();
    }

    Vec3 worldPosition() const;
    void setWorldPosition(Vec3 p);
    // Accumulated z rotation in degrees (unwrapped) and scale of the chain.
    float worldRotation() const;
    Vec2 worldScale() const;
    // Maps a point in this node's local space to world space and back.
    Vec3 localToWorld(Vec3 p) const;
    Vec3 worldToLocal(Vec3 p) const;

    template <class T, class... A>
    T* addComponent(A&&... args) {
        auto c = std::make_unique<T>(std::forward<A>(args)...);
        T* raw = c.get();
        attach(std::move(c));
        return raw;
    }
    template <class T>
    T* getComponent() const {
        for (auto& c : components_)
            if (!c->destroyed_)
                if (auto t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (!c->destroyed_)
                if (auto t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    // This node's and every descendant's components of type T, depth first.
    template <class T>
    std::vector<T*> getComponentsInChildren() const {
        std::vector<T*> out;
        collect<T>(out);
        return out;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Deferred to the end of the frame: children first, then this node.
    void destroy();
    bool destroyPending() const { return destroyPending_; }

    // Calls `name` on every component of this node that has it. True when
    // at least one had it.
    bool sendMessage(std::string_view name, const Value& arg = {});

private:
    friend class Scene;
    friend class Component;
    explicit Node(std::string name) : name_(std::move(name)) {}
    // Any placement change anywhere makes every kept world transform stale:
    // cheap to note, and a frame's drawing (which moves nothing) then
    // works each transform out once instead of once per question.
    static void moved() { ++placementEpoch_; }
    struct World {
        float a, b, c, d, tx, ty, tz;
    };
    const World& world() const;
    void attach(std::unique_ptr<Component> c);
    void propagateActive(bool wasActive);
    template <class T>
    void collect(std::vector<T*>& out) const {
        for (auto& c : components_)
            if (!c->destroyed_)
                if (auto t = dynamic_cast<T*>(c.get())) out.push_back(t);
        for (auto& ch : children_) ch->collect<T>(out);
    }

    std::string name_;
    bool active_ = true;
    bool destroyPending_ = false;
    Node* parent_ = nullptr;
    Scene* scene_ = nullptr;
    Vec3 pos_{0, 0, 0};
    Vec3 scale_{1, 1, 1};
    Vec3 euler_{0, 0, 0};
    static inline unsigned long long placementEpoch_ = 1;
    mutable unsigned long long worldEpoch_ = 0;  // placementEpoch_ when world_ was worked out
    mutable World world_{};
    // The same for activeInHierarchy, which every frame pass asks of every
    // component's node: bumped by any change of an active flag or a parent.
    static inline unsigned long long activeEpoch_ = 1;
    mutable unsigned long long activeAt_ = 0;
    mutable bool activeHere_ = true;
    std::vector<std::unique_ptr<Node>> children_;
    std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace engine
