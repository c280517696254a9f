#include "engine/input/Input.h"

#include "engine/render/Camera.h"
#include "engine/scene/Node.h"

namespace engine {
namespace {

template <class F>
void toEveryComponent(BoxCollider2D* c, F&& call) {
    Node* n = c ? c->node() : nullptr;
    if (!n) return;
    // Snapshot: a handler may add or destroy components.
    std::vector<Ref<Component>> comps;
    for (auto& p : n->components())
        if (!p->destroyPending()) comps.emplace_back(p.get());
    // A handler earlier in the list may destroy a later component; its Ref then yields null and it
    // is skipped.
    for (auto& r : comps)
        if (Component* k = r.get()) call(*k);
}

}  // namespace

void Input::pointerDown(Vec2 screen) { queue_.push_back({Kind::Down, screen}); }
void Input::pointerUp(Vec2 screen) { queue_.push_back({Kind::Up, screen}); }
void Input::pointerMove(Vec2 screen) { queue_.push_back({Kind::Move, screen}); }
void Input::key(const std::string& name) { keys_.push_back(name); }

void Input::text(const std::string& utf8) {
    // A paste of a book is not a name: what a frame takes is bounded.
    if (text_.size() + utf8.size() <= 4096) text_ += utf8;
}

void Input::dispatch() {
    keysNow_ = std::move(keys_);
    keys_.clear();
    textNow_ = std::move(text_);
    text_.clear();
    auto events = std::move(queue_);
    queue_.clear();
    bool pressOrRelease = false;
    for (const Pending& e : events) {
        pos_ = e.pos;
        hovering_ = e.kind == Kind::Move && !held_;
        switch (e.kind) {
            case Kind::Down: {
                if (held_) break;  // a second press without a release is the same hold
                held_ = true;
                pressOrRelease = true;
                Vec3 w = Camera::main().screenToWorldPoint(e.pos);
                BoxCollider2D* hit = Physics2D::overlapPoint({w.x, w.y});
                pressed_ = hit;
                toEveryComponent(hit, [](Component& k) { k.onPointerDown(); });
                break;
            }
            case Kind::Up: {
                if (!held_) break;
                held_ = false;
                pressOrRelease = true;
                BoxCollider2D* was = pressed_.get();
                pressed_.reset();
                toEveryComponent(was, [](Component& k) { k.onPointerUp(); });
                break;
            }
            case Kind::Move:
                break;
        }
    }
    // Like engines do, the hold step runs on frames between press and
    // release, not on the frames that carried them.
    if (held_ && !pressOrRelease) toEveryComponent(pressed_.get(), [](Component& k) { k.onPointerDrag(); });
}

void Input::reset() {
    pos_ = {};
    held_ = false;
    hovering_ = false;
    pressed_.reset();
    queue_.clear();
    keys_.clear();
    keysNow_.clear();
    text_.clear();
    textNow_.clear();
    textEntry_ = false;
}

}  // namespace engine
