/*
 * Keeps the node tree: placement, activity, ownership and messages. World transforms and hierarchy
 * activity are worked out lazily, walking up through the parents, and kept together with the value
 * of a global counter; code that changes a placement, parent or active flag must bump the matching
 * counter or stale results are returned. setActive and setParent read the old activity first,
 * change the tree, then let propagateActive deliver the callbacks. New components go through
 * attach to the scene, which decides when they awake.
 */
#include "engine/scene/Node.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Scene.h"

namespace engine {
namespace {

// 2D affine transform (z carried as a plain offset).
struct Affine {
    // A point maps to x' = a*x + c*y + tx and y' = b*x + d*y + ty; the defaults are the identity.
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0, tz = 0;
    Vec3 apply(Vec3 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty, p.z + tz}; }
    // The result applies m first and this second, so a parent's transform stands on the left of
    // its child's.
    Affine operator*(const Affine& m) const {
        Affine r;
        r.a = a * m.a + c * m.b;
        r.b = b * m.a + d * m.b;
        r.c = a * m.c + c * m.d;
        r.d = b * m.c + d * m.d;
        r.tx = a * m.tx + c * m.ty + tx;
        r.ty = b * m.tx + d * m.ty + ty;
        r.tz = tz + m.tz;
        return r;
    }
    Affine inverse() const {
        float det = a * d - b * c;
        Affine r;
        // A zero scale on x or y makes det 0; the identity comes back instead of a division by
        // zero.
        if (det == 0) return r;
        r.a = d / det;
        r.b = -b / det;
        r.c = -c / det;
        r.d = a / det;
        // Undoes the translation through the already inverted 2x2 part: with scale 2, no rotation
        // and tx 10, r.a is 0.5 and r.tx is -5.
        r.tx = -(r.a * tx + r.c * ty);
        r.ty = -(r.b * tx + r.d * ty);
        r.tz = -tz;
        return r;
    }
};

// Scales, then rotates about z, then translates; euler.x, euler.y and scale.z have no effect. At
// 90 degrees with scale (2, 3), local (1, 0) lands at pos + (0, 2).
Affine localMatrix(Vec3 pos, Vec3 euler, Vec3 scale) {
    float rad = euler.z * 3.14159265358979f / 180.f;
    float cs = std::cos(rad), sn = std::sin(rad);
    Affine m;
    m.a = cs * scale.x;
    m.b = sn * scale.x;
    m.c = -sn * scale.y;
    m.d = cs * scale.y;
    m.tx = pos.x;
    m.ty = pos.y;
    m.tz = pos.z;
    return m;
}

}  // namespace

const Node::World& Node::world() const {
    if (worldEpoch_ != placementEpoch_) {
        Affine m = localMatrix(pos_, localEulerAngles(), scale_);
        if (parent_) {
            const World& p = parent_->world();
            m = Affine{p.a, p.b, p.c, p.d, p.tx, p.ty, p.tz} * m;
        }
        world_ = {m.a, m.b, m.c, m.d, m.tx, m.ty, m.tz};
        worldEpoch_ = placementEpoch_;
    }
    return world_;
}

namespace {

template <class World>
Affine asAffine(const World& w) {
    return {w.a, w.b, w.c, w.d, w.tx, w.ty, w.tz};
}

}  // namespace

Node* Node::create(const std::string& name, Node* parent) {
    // A parent's scene wins over the current one, so a subtree stays within one scene. Without a
    // parent there must be a current scene.
    Scene* scene = parent ? parent->scene_ : Scene::current();
    auto owned = std::unique_ptr<Node>(new Node(name));
    Node* n = owned.get();
    n->scene_ = scene;
    n->parent_ = parent;
    if (parent)
        parent->children_.push_back(std::move(owned));
    else
        scene->roots_.push_back(std::move(owned));
    return n;
}

Node::~Node() {
    markDead();
    // Cleared by hand to free the children before the components; the members' own destruction
    // would take components_ first, as it is declared last.
    children_.clear();
    components_.clear();
}

bool Node::activeInHierarchy() const {
    if (activeAt_ != activeEpoch_) {
        activeHere_ = active_ && (!parent_ || parent_->activeInHierarchy());
        activeAt_ = activeEpoch_;
    }
    return activeHere_;
}

void Node::setActive(bool on) {
    if (active_ == on) return;
    // Read before the flag changes, for propagateActive to compare. Under an inactive parent both
    // states are false and no callback runs.
    bool was = activeInHierarchy();
    active_ = on;
    ++activeEpoch_;
    propagateActive(was);
}

// Delivers awake/onEnable/onDisable to the subtree after a change of the
// hierarchy's active state.
void Node::propagateActive(bool wasActive) {
    bool now = activeInHierarchy();
    if (now == wasActive) return;
    std::vector<Node*> stack{this};
    // The subtree is listed before any callback runs, so one that adds or moves nodes does not
    // disturb the walk. Children are pushed in reverse so the first is popped first: parents come
    // before children, siblings in order.
    std::vector<Node*> order;
    while (!stack.empty()) {
        Node* n = stack.back();
        stack.pop_back();
        // A node switched off by its own flag was inactive before and still is, so its whole
        // branch is skipped.
        if (n != this && !n->active_) continue;
        order.push_back(n);
        for (auto it = n->children_.rbegin(); it != n->children_.rend(); ++it) stack.push_back(it->get());
    }
    for (Node* n : order) {
        // Goes by index because awake or onEnable may add a component and reallocate the vector;
        // size() is read again each round.
        for (size_t i = 0; i < n->components_.size(); ++i) {
            Component* c = n->components_[i].get();
            if (c->destroyed_) continue;
            if (now) {
                if (!c->awoken_) scene_->deliverAwake(c);
                if (c->enabled_ && !c->enableCalled_) {
                    c->enableCalled_ = true;
                    c->onEnable();
                }
            } else if (c->enableCalled_) {
                c->enableCalled_ = false;
                c->onDisable();
            }
        }
    }
}

bool Node::isDescendantOf(const Node* other) const {
    for (const Node* n = parent_; n; n = n->parent_)
        if (n == other) return true;
    return false;
}

void Node::setParent(Node* parent, bool keepWorld) {
    if (parent == parent_ || parent == this || (parent && parent->isDescendantOf(this))) {
        if (parent == parent_) return;
        return;  // would make a cycle
    }
    // Taken while the old parent is still linked; after the move these calls would answer for the
    // new one.
    Vec3 wpos = worldPosition();
    float wrot = worldRotation();
    Vec2 wscale = worldScale();
    bool wasActive = activeInHierarchy();

    auto& from = parent_ ? parent_->children_ : scene_->roots_;
    auto it = std::find_if(from.begin(), from.end(), [this](auto& p) { return p.get() == this; });
    // Ownership is taken out of the list before the erase, which would otherwise free this node.
    std::unique_ptr<Node> self = std::move(*it);
    from.erase(it);
    parent_ = parent;
    ++activeEpoch_;
    (parent ? parent->children_ : scene_->roots_).push_back(std::move(self));

    if (keepWorld) {
        float prot = parent ? parent->worldRotation() : 0;
        Vec2 pscale = parent ? parent->worldScale() : Vec2{1, 1};
        euler_.z = wrot - prot;
        // Divides out the new parent's scale: world scale 6 under a parent of scale 2 gives local
        // 3. Under a zero parent scale the world value is used as it is.
        scale_.x = pscale.x != 0 ? wscale.x / pscale.x : wscale.x;
        scale_.y = pscale.y != 0 ? wscale.y / pscale.y : wscale.y;
        // The cycle check keeps parent outside the moved subtree, so its world transform is right
        // even before moved() is called.
        pos_ = parent ? parent->worldToLocal(wpos) : wpos;
    }
    moved();
    propagateActive(wasActive);
}

Node* Node::findChild(const std::string& name) const {
    for (auto& c : children_)
        if (c->name_ == name && !c->destroyPending_) return c.get();
    return nullptr;
}

Node* Node::findDescendant(const std::string& name) const {
    for (auto& c : children_) {
        if (c->name_ == name && !c->destroyPending_) return c.get();
        if (Node* d = c->findDescendant(name)) return d;
    }
    return nullptr;
}

Vec3 Node::worldPosition() const { return parent_ ? asAffine(parent_->world()).apply(pos_) : pos_; }

void Node::setWorldPosition(Vec3 p) {
    pos_ = parent_ ? parent_->worldToLocal(p) : p;
    moved();
}

float Node::worldRotation() const {
    float r = euler_.z;
    for (const Node* n = parent_; n; n = n->parent_) r += n->euler_.z;
    return r;
}

// Multiplies scales along the chain without regard to rotation, so the skew of a rotated child
// under an unevenly scaled parent shows in world() but not here.
Vec2 Node::worldScale() const {
    Vec2 s{scale_.x, scale_.y};
    for (const Node* n = parent_; n; n = n->parent_) {
        s.x *= n->scale_.x;
        s.y *= n->scale_.y;
    }
    return s;
}

Vec3 Node::localToWorld(Vec3 p) const { return asAffine(world()).apply(p); }

Vec3 Node::worldToLocal(Vec3 p) const { return asAffine(world()).inverse().apply(p); }

void Node::attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->node_ = this;
    components_.push_back(std::move(c));
    // Registration comes first because queueAwake may run awake and onEnable at once, before
    // addComponent has returned.
    scene_->registerComponent(raw);
    scene_->queueAwake(raw);
}

void Node::destroy() {
    if (destroyPending_) return;
    destroyPending_ = true;
    scene_->queueDestroy(this);
}

bool Node::sendMessage(std::string_view name, const Value& arg) {
    bool any = false;
    // Handlers may add or free components, so the loop runs over Refs and skips those that have
    // become null or destroyed.
    std::vector<Ref<Component>> snapshot;
    for (auto& c : components_) snapshot.emplace_back(c.get());
    for (auto& r : snapshot) {
        Component* c = r.get();
        if (!c || c->destroyed_) continue;
        if (c->callTable().find(name)) {
            callByName(c, name, arg);
            any = true;
        }
    }
    return any;
}

}  // namespace engine
