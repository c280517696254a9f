#include "engine/input/Collider.h"

#include <cmath>
#include <optional>
#include <vector>

#include "engine/scene/Node.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"

namespace engine {
namespace {

// The drawing position that decides which collider is on top: the node's
// renderer, else its nearest ancestor's; none sorts below everything drawn.
std::optional<DrawKey> stackingKey(const Node* n) {
    for (; n; n = n->parent())
        for (Renderer* r : n->getComponents<Renderer>())
            if (r->enabled()) return r->drawKey();
    return std::nullopt;
}

bool below(const std::optional<DrawKey>& a, const std::optional<DrawKey>& b) {
    // A missing key is below a present one, and two missing keys are equal, so neither is below
    // the other.
    if (!a || !b) return !a && b;
    return drawnBefore(*a, *b);
}

// The scene's colliders, looked for again only when its components changed:
// every button asks under the pointer each frame, and the type test per
// component was most of each query.
const std::vector<BoxCollider2D*>& collidersOf(const Scene& scene) {
    static const Scene* listed = nullptr;
    static unsigned long long version = 0;
    static std::vector<BoxCollider2D*> list;
    if (&scene != listed || scene.componentsVersion() != version) {
        listed = &scene;
        version = scene.componentsVersion();
        list = scene.findObjectsOfType<BoxCollider2D>();
    }
    return list;
}

}  // namespace

Vec2 BoxCollider2D::worldCenter() const {
    Vec3 c = node()->localToWorld({offset.x, offset.y, 0});
    return {c.x, c.y};
}

Vec2 BoxCollider2D::worldSize() const {
    Vec2 s = node()->worldScale();
    // A negative scale mirrors the node, and the size must stay positive for the half-width test
    // to work.
    return {std::abs(size.x * s.x), std::abs(size.y * s.y)};
}

bool BoxCollider2D::containsWorldPoint(Vec2 p) const {
    Vec2 c = worldCenter(), s = worldSize();
    // Edges count as inside: a centre of 2 and a width of 4 accept x from 0 to 4.
    return std::abs(p.x - c.x) <= s.x / 2 && std::abs(p.y - c.y) <= s.y / 2;
}

BoxCollider2D* Physics2D::overlapPoint(Vec2 world) {
    Scene* scene = Scene::current();
    if (!scene) return nullptr;
    BoxCollider2D* best = nullptr;
    std::optional<DrawKey> bestKey;
    for (BoxCollider2D* c : collidersOf(*scene)) {
        if (!c->node() || !c->isActiveAndEnabled() || c->destroyPending() ||
            !(c->cover || c->containsWorldPoint(world)))
            continue;
        auto key = stackingKey(c->node());
        // Later in creation order wins ties, so `>=` on equal keys.
        if (!best || below(bestKey, key) ||
            (!below(key, bestKey) && c->creationIndex() > best->creationIndex())) {
            best = c;
            bestKey = key;
        }
    }
    return best;
}

}  // namespace engine

namespace engine {

BoxCollider2D* Physics2D::overlapScreenPoint(Vec2 screen) {
    Vec3 w = Camera::main().screenToWorldPoint(screen);
    return overlapPoint({w.x, w.y});
}

}  // namespace engine
