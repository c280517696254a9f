/*
 * Moves a keyboard focus among named controls and turns a key press into a pointer press.
 * setTargets keeps the controls that would receive a pointer at their centre, and move, press and
 * show then work on that list. The focus is held as a name, so it survives the list being rebuilt.
 * Centres are those of the last setTargets call, so it has to run again after controls move or
 * change state.
 */
#include "core/display/KeyFocus.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/display/InteractiveObject.h"
#include "core/display/SimpleButton.h"
#include "engine/input/Collider.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Debug.h"
#include "engine/scene/Node.h"

namespace Corvane::Core::Display {

// Beyond the state checks, the topmost collider at the centre must belong to the control or a
// descendant, so a control covered there is refused. centreWorld is written before that last test
// and can change even when the result is false.
bool takesPointerInput(const DisplayObject* control, engine::Vec2& centreWorld) {
    auto* io = dynamic_cast<const InteractiveObject*>(control);
    if (!io || io->deleted() || !io->node() || !io->node()->activeInHierarchy() || !io->mouseEnabled()) return false;
    const engine::BoxCollider2D* c = io->collider2D();
    if (!c || !c->enabled()) return false;
    centreWorld = c->worldCenter();
    const engine::BoxCollider2D* top = engine::Physics2D::overlapPoint(centreWorld);
    return top && top->node() && (top->node() == io->node() || top->node()->isDescendantOf(io->node()));
}

void drawFocusFrame(const engine::BoxCollider2D& box, engine::Color color, float w) {
    const engine::Vec2 c = box.worldCenter(), s = box.worldSize();
    // Pushing each side out by half a width keeps the line off the box: with centre 0, size 2 and
    // w 0.1, x0 is -1.05 and the line spans -1.1 to -1.
    const float x0 = c.x - s.x / 2 - w / 2, x1 = c.x + s.x / 2 + w / 2;
    const float y0 = c.y - s.y / 2 - w / 2, y1 = c.y + s.y / 2 + w / 2;
    // Each side runs half a width past the corners, so the corners are closed.
    const float e = w / 2;
    engine::Debug::drawLine({x0 - e, y0, 0}, {x1 + e, y0, 0}, color, w);
    engine::Debug::drawLine({x0 - e, y1, 0}, {x1 + e, y1, 0}, color, w);
    engine::Debug::drawLine({x0, y0, 0}, {x0, y1, 0}, color, w);
    engine::Debug::drawLine({x1, y0, 0}, {x1, y1, 0}, color, w);
}

void pressAtWorld(engine::Vec2 world) {
    const engine::Vec2 screen = engine::Camera::main().worldToScreenPoint({world.x, world.y, 0});
    engine::Input::pointerDown(screen);
    engine::Input::pointerUp(screen);
}

void KeyFocus::setTargets(const DisplayObjectContainer::NamedControlList& controls, const std::string& preferred) {
    targets_.clear();
    for (const auto& [name, control] : controls) {
        engine::Vec2 c;
        if (control && takesPointerInput(control, c)) targets_.push_back({name, control, c});
    }
    // Reading order; rows are told apart by a tenth of a unit (10 design px).
    std::stable_sort(targets_.begin(), targets_.end(), [](const Target& a, const Target& b) {
        if (std::fabs(a.centre.y - b.centre.y) > 0.1f) return a.centre.y > b.centre.y;
        return a.centre.x < b.centre.x;
    });
    // A focused name that is still a target wins over `preferred`.
    if (index() >= 0) return;
    // A button busy with its own press (a page that stays, like settings)
    // keeps the focus until it takes input again.
    for (const auto& [name, control] : controls)
        if (name == focused_ && control && !control->deleted() && control->node() &&
            control->node()->activeInHierarchy())
            return;
    focused_.clear();
    for (const Target& t : targets_)
        if (t.name == preferred) focused_ = t.name;
    if (focused_.empty() && !targets_.empty()) focused_ = targets_.front().name;
}

int KeyFocus::index() const {
    for (size_t i = 0; i < targets_.size(); ++i)
        if (targets_[i].name == focused_) return static_cast<int>(i);
    return -1;
}

DisplayObject* KeyFocus::focusedControl() const {
    const int i = index();
    return i < 0 ? nullptr : targets_[static_cast<size_t>(i)].control;
}

bool KeyFocus::move(Move m) {
    if (targets_.empty()) return false;
    const int n = static_cast<int>(targets_.size()), i = index();
    // The focused name can be missing from the targets while its button is busy; any move then
    // goes to the first target.
    if (i < 0) {
        focused_ = targets_.front().name;
        return true;
    }
    if (m == Move::Next || m == Move::Previous) {
        // Adding n - 1 steps back without going negative: with n = 3 and i = 0, Previous gives 2.
        focused_ = targets_[static_cast<size_t>((i + (m == Move::Next ? 1 : n - 1)) % n)].name;
        return n > 1;
    }
    // The nearest control whose centre lies that way, the ones most nearly
    // in line first.
    const engine::Vec2 from = targets_[static_cast<size_t>(i)].centre;
    const engine::Vec2 dir = m == Move::Left ? engine::Vec2{-1, 0}
                             : m == Move::Right ? engine::Vec2{1, 0}
                             : m == Move::Up    ? engine::Vec2{0, 1}
                                                : engine::Vec2{0, -1};
    float best = std::numeric_limits<float>::max();
    int pick = -1;
    for (int j = 0; j < n; ++j) {
        if (j == i) continue;
        const float dx = targets_[static_cast<size_t>(j)].centre.x - from.x;
        const float dy = targets_[static_cast<size_t>(j)].centre.y - from.y;
        // `along` is the distance in the chosen direction, `across` the sideways offset from it.
        const float along = dx * dir.x + dy * dir.y, across = std::fabs(dx * dir.y - dy * dir.x);
        if (along <= 0.01f) continue;
        // Sideways offset counts double: a control 3 ahead and in line scores 3 and beats one 2
        // ahead and 1 aside, which scores 4. On a tie the earlier in reading order stays.
        const float score = along + 2 * across;
        if (score < best) best = score, pick = j;
    }
    if (pick < 0) return false;
    focused_ = targets_[static_cast<size_t>(pick)].name;
    return true;
}

bool KeyFocus::press() const {
    const int i = index();
    if (i < 0) return false;
    // True means only that the press was sent, not that the control reacted.
    pressAtWorld(targets_[static_cast<size_t>(i)].centre);
    return true;
}

void KeyFocus::show(bool shown, engine::Color color) const {
    DisplayObject* f = shown ? focusedControl() : nullptr;
    // The flag is taken off the old button before lit_ moves on, so one button at most is left
    // marked by this object.
    if (lit_.get() != f) {
        if (auto* b = dynamic_cast<SimpleButton*>(lit_.get())) b->keyFocused = false;
        lit_ = f;
    }
    if (!f) return;
    if (auto* b = dynamic_cast<SimpleButton*>(f)) b->keyFocused = true;
    if (const engine::BoxCollider2D* box = f->collider2D()) drawFocusFrame(*box, color);
}

void KeyFocus::clear() {
    // Runs first to unmark the lit button; the empty colour is never used, since show returns
    // before drawing.
    show(false, {});
    targets_.clear();
    focused_.clear();
}

}  // namespace Corvane::Core::Display
