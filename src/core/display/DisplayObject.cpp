/*
 * Ties an object's position, scale, rotation, visibility and events to a scene node that may be
 * absent. Position setters store a value in display units and write the converted one to the node,
 * while several getters read the node itself, so the two can differ until a ReSet method brings
 * them together. SetParent and SetRoot keep the links through which stage, sound and music are
 * found. Adding an ENTER_FRAME listener switches on update, which sends frame events at the set
 * interval until the listener is removed. Dispose cuts the links and ends the events.
 */
#include "core/display/DisplayObject.h"

#include <cmath>
#include <sstream>

#include "core/display/DisplayObjectContainer.h"
#include "core/display/ISoundPlayer.h"
#include "core/display/ScreenAdaptation.h"
#include "core/display/Stage.h"
#include "core/utils/CoordinateSystem.h"
#include "core/utils/FrameworkFlags.h"
#include "engine/render/Camera.h"
#include "engine/input/Collider.h"
#include "engine/input/Input.h"
#include "engine/scene/Node.h"
#include "engine/render/Renderer.h"
#include "engine/base/Time.h"

namespace Corvane::Core::Display {

using Utils::Geom::CoordinateSystem;
using Utils::Geom::Point;

void DisplayObject::x(float v) {
    // The comparison is with the stored x, not the node's. If the node was moved directly, setting
    // the same x again does nothing until ReSetPostion(false) has read the new place.
    if (v == display_mc_x) return;
    SetFlashPostion(v, display_mc_y);
}

void DisplayObject::y(float v) {
    if (v == display_mc_y) return;
    SetFlashPostion(display_mc_x, v);
}

void DisplayObject::SetFlashPostion(float x, float y) {
    // The values are stored before the conversion and even without a node, so ReSetPostion(true)
    // can apply them later. The conversion takes the parent into account, so the same x and y can
    // need applying again after the parent changes.
    display_mc_x = x;
    display_mc_y = y;
    const DisplayObject* p = parent();
    SetPostion(CoordinateSystem::FlashXToSceneX(p, x), CoordinateSystem::FlashYToSceneY(p, y));
}

void DisplayObject::SetPostion(float x, float y) {
    if (!node()) return;
    // A scene unit is 100 display units, so 250 becomes 2.5. The node's z is kept, as z has its
    // own setter and is not divided.
    node()->setLocalPosition({x / 100, y / 100, node()->localPosition().z});
}

void DisplayObject::z(float v) {
    display_mc_z = v;
    if (!node()) return;
    engine::Vec3 p = node()->localPosition();
    node()->setLocalPosition({p.x, p.y, v});
}

// With true the stored position is pushed to the node; with false the node's position is read back
// into the stored one, which is needed after code has moved the node directly.
void DisplayObject::ReSetPostion(bool reset) {
    if (reset) {
        SetFlashPostion(display_mc_x, display_mc_y);
        return;
    }
    if (!node()) return;
    engine::Vec3 p = node()->localPosition();
    const DisplayObject* par = parent();
    display_mc_x = CoordinateSystem::SceneXToFlashX(par, p.x * 100);
    display_mc_y = CoordinateSystem::SceneYToFlashY(par, p.y * 100);
}

void DisplayObject::ReSetScaleX() {
    if (node()) display_mc_scalex = node()->localScale().x;
}

void DisplayObject::ReSetScaleY() {
    if (node()) display_mc_scaley = node()->localScale().y;
}

float DisplayObject::worldX() const {
    return node() ? CoordinateSystem::SceneXToFlashX(node()->worldPosition().x * 100) : 0;
}

float DisplayObject::worldY() const {
    return node() ? CoordinateSystem::SceneYToFlashY(node()->worldPosition().y * 100) : 0;
}

// Shifts the point by the object's world position; its rotation and scale play no part.
// globalToLocal applies the opposite shift.
void DisplayObject::localToGlobal(Point& p) const { p.offset(worldX(), worldY()); }

void DisplayObject::globalToLocal(Point& p) const { p.offset(-worldX(), -worldY()); }

float DisplayObject::worldMouseX() const {
    engine::Vec3 p = engine::Camera::main().screenToWorldPoint(engine::Input::mousePosition());
    // Scene x counts from the centre and the result from the left edge, hence the half width. For
    // a map 800 wide, scene x -4 gives -400 + 400 = 0.
    return p.x * 100 + CoordinateSystem::MapWidth() / 2;
}

float DisplayObject::worldMouseY() const {
    engine::Vec3 p = engine::Camera::main().screenToWorldPoint(engine::Input::mousePosition());
    // The subtraction also flips the axis, since scene y grows upwards: for a map 600 high, scene
    // y 3 gives 300 - 300 = 0, the top edge.
    return CoordinateSystem::MapHeight() / 2 - p.y * 100;
}

// A source size of 0 counts as not set. The size getters then return 0 and the setters leave the
// scale alone, which keeps them from dividing by zero.
bool DisplayObject::sourceSet(float size, const char* which) {
    if (size != 0) return true;
    Stage::Trace(std::string("error:not set mc source ") + which, true);
    return false;
}

float DisplayObject::width() const {
    return sourceSet(display_mc_width, "width") ? display_mc_width * scaleX() : 0;
}

void DisplayObject::width(float v) {
    // Size is source size times scale: with a source width of 200, setting 50 gives a scale of
    // 0.25, and width() then returns 50.
    if (sourceSet(display_mc_width, "width")) scaleX(v / display_mc_width);
}

float DisplayObject::height() const {
    return sourceSet(display_mc_height, "height") ? display_mc_height * scaleY() : 0;
}

void DisplayObject::height(float v) {
    if (sourceSet(display_mc_height, "height")) scaleY(v / display_mc_height);
}

float DisplayObject::scaleX() const { return node() ? node()->localScale().x : display_mc_scalex; }

float DisplayObject::scaleY() const { return node() ? node()->localScale().y : display_mc_scaley; }

void DisplayObject::scaleX(float v) {
    display_mc_scalex = v;
    // Both axes are written from the stored pair. If the node was scaled directly or through
    // scale(), run ReSetScaleY first, or the older stored y replaces the node's; scaleY likewise
    // depends on ReSetScaleX.
    if (node()) node()->setLocalScale({display_mc_scalex, display_mc_scaley, 1});
}

void DisplayObject::scaleY(float v) {
    display_mc_scaley = v;
    if (node()) node()->setLocalScale({display_mc_scalex, display_mc_scaley, 1});
}

float DisplayObject::scale() const {
    if (!node()) return display_mc_scalex;
    engine::Vec3 s = node()->localScale();
    // Unequal axes are only reported; the x scale is still returned.
    if (s.x != s.y) Stage::Trace("error:transform.localScale.x!=transform.localScale.y", true);
    return s.x;
}

void DisplayObject::scale(float v) {
    if (node()) node()->setLocalScale({v, v, v});
}

float DisplayObject::rotation() {
    if (!node()) return display_mc_rotation;
    float r = node()->localEulerAngles().z;
    // Node angles run the opposite way, so a node at 30 degrees reads as -30. The stored value is
    // brought into line when the node was turned directly.
    if (display_mc_rotation != -r) display_mc_rotation = -r;
    return display_mc_rotation;
}

void DisplayObject::rotation(float v) {
    display_mc_rotation = v;
    // A NaN is reported and kept from the node. The stored NaN lasts until the next rotation()
    // with a node, because NaN compares unequal to the node's angle and is replaced by it.
    if (std::isnan(v)) {
        std::ostringstream s;
        s << "error:is Nan============" << v;
        Stage::Trace(s.str(), true);
        return;
    }
    if (node()) node()->setLocalEulerAngles({0, 0, CoordinateSystem::RotationFlashToScene(v)});
}

namespace {

void paintRenderer(engine::Renderer& r, engine::Color c) {
    // With an empty material list the colour goes to the renderer's own material() instead, so the
    // renderer is still painted.
    if (r.materials().empty()) {
        r.material().color = c;
        return;
    }
    for (auto& m : r.materials()) {
        if (!m) continue;
        // Only one target per material is painted, and the order decides which: _TintColor wins
        // over _Color, and the plain colour is used when the material has neither.
        if (m->hasColor("_TintColor"))
            m->setColor("_TintColor", c);
        else if (m->hasColor("_Color"))
            m->setColor("_Color", c);
        else
            m->color = c;
    }
}

// Children first, then the node itself.
void paintNode(engine::Node& n, engine::Color c) {
    for (auto& child : n.children()) paintNode(*child, c);
    for (engine::Renderer* r : n.getComponents<engine::Renderer>()) paintRenderer(*r, c);
}

}  // namespace

void DisplayObject::paintSubtree(engine::Color c) {
    if (node()) paintNode(*node(), c);
}

void DisplayObject::alpha(float v) {
    display_mc_alpha = v;
    // The colour is replaced by white at this opacity throughout the subtree, so a tint set
    // earlier with color() has to be set again afterwards.
    paintSubtree({1, 1, 1, v});
}

void DisplayObject::color(engine::Color c) { paintSubtree(c); }

// Unlike color(), this paints just the node's own renderer and leaves the children as they are.
void DisplayObject::colorEffect(engine::Color c) {
    if (!node()) return;
    if (auto r = node()->getComponent<engine::Renderer>()) r->material().color = c;
}

void DisplayObject::rendererLayer(const std::string& layerName, int layerId) {
    if (!node()) return;
    if (auto r = node()->getComponent<engine::Renderer>()) {
        r->sortingLayerName = layerName;
        r->sortingOrder = layerId;
    }
}

// Asking for the mask creates it: a node without a RectMask gets one here, and later calls return
// the remembered component. The result is null without a node.
engine::RectMask* DisplayObject::mask() {
    if (auto m = display_mc_mask.get()) return m;
    if (!node()) return nullptr;
    engine::RectMask* m = node()->getComponent<engine::RectMask>();
    if (!m) m = node()->addComponent<engine::RectMask>();
    display_mc_mask = m;
    return m;
}

// This is the node's own flag, so it can be true while an inactive ancestor hides the object.
bool DisplayObject::Enable() const { return node() && node()->activeSelf(); }

void DisplayObject::Enable(bool on) {
    if (node()) node()->setActive(on);
}

void DisplayObject::visible(bool on) {
    // When the state already matches, the collider is not touched either, so a collider switched
    // off through colliderEnable stays off on a repeated visible(true).
    if (!node() || on == Enable()) return;
    node()->setActive(on);
    if (auto c = collider2D()) c->setEnabled(on);
}

engine::BoxCollider2D* DisplayObject::collider2D() const {
    return node() ? node()->getComponent<engine::BoxCollider2D>() : nullptr;
}

bool DisplayObject::colliderEnable() const {
    auto c = collider2D();
    // An object without a collider reports true here, yet hitTest still fails for it.
    return c ? c->enabled() : true;
}

void DisplayObject::colliderEnable(bool on) {
    if (auto c = collider2D()) c->setEnabled(on);
}

std::string DisplayObject::name() const { return node() ? node()->name() : std::string(); }

void DisplayObject::name(const std::string& n) {
    if (!node()) return;
    // The old name must be read before the change, because the parent's child list is given both
    // names to update its entry.
    std::string old = node()->name();
    node()->setName(n);
    if (auto p = parent()) p->SyncChildsList(old, n, this);
}

bool DisplayObject::hitTest(const Point& p) const {
    if (!collider2D()) return false;
    engine::Vec3 s = CoordinateSystem::FlsahVerToScene({p.x, p.y, 0});
    return hitPointTest({s.x / 100, s.y / 100});
}

bool DisplayObject::hitPointTest(engine::Vec2 scene) const {
    auto own = collider2D();
    // overlapPoint returns a single collider, so where several overlap, the hit counts only for
    // the object whose collider is returned.
    return own && engine::Physics2D::overlapPoint(scene) == own;
}

// The object's own stage link comes first, then those of its roots. A stage found on the way is
// returned but not stored; SetRoot does the storing.
Stage* DisplayObject::stage() const {
    if (auto s = display_mc_stage.get()) return s;
    // Bounded walk: a root chain that loops ends without a stage.
    const DisplayObject* at = display_mc_root.get();
    for (int guard = 0; at && guard < 64; ++guard) {
        if (auto s = at->display_mc_stage.get()) return s;
        at = at->display_mc_root.get();
    }
    return nullptr;
}

DisplayObjectContainer* DisplayObject::root() const { return display_mc_root.get(); }

void DisplayObject::root(DisplayObjectContainer* r) { display_mc_root = r; }

DisplayObjectContainer* DisplayObject::parent() const { return display_mc_parent.get(); }

engine::Component* DisplayObject::Sound() const {
    Stage* s = stage();
    return s ? s->Sound.get() : nullptr;
}

// Null when there is no stage, when the stage has no sound component, or when that component is
// not an ISoundPlayer.
ISoundPlayer* DisplayObject::SoundPlayer() const { return dynamic_cast<ISoundPlayer*>(Sound()); }

engine::Component* DisplayObject::Music() const {
    Stage* s = stage();
    return s ? s->Music.get() : nullptr;
}

void DisplayObject::SetParent(DisplayObjectContainer* p) {
    if (!p) {
        visible(false);
        dispatchEvent(Events::Event::REMOVED_FROM_STAGE);
    } else {
        // The node is switched on before ADDED_TO_STAGE goes out, so handlers find it active; on
        // removal it is switched off before REMOVED_FROM_STAGE.
        if (!Enable()) visible(true);
        dispatchEvent(Events::Event::ADDED_TO_STAGE);
    }
    // The link changes last, so during either event parent() still gives the previous parent.
    display_mc_parent = p;
}

void DisplayObject::SetRoot(DisplayObjectContainer* r) {
    display_mc_root = r;
    // A stage is taken from the new root only if none is held; an existing link is kept even when
    // the root changes.
    if (!display_mc_stage && r)
        if (Stage* s = r->stage()) display_mc_stage = s;
}

Utils::DynamicObject& DisplayObject::store() {
    // The key and handler store is created on the first write. Reads and removals check for it
    // instead, so they create nothing and an absent store yields an empty value or false.
    if (!display_has_obejcts) display_has_obejcts = std::make_unique<Utils::DynamicObject>();
    return *display_has_obejcts;
}

engine::Value DisplayObject::get(const std::string& key) const {
    return display_has_obejcts ? display_has_obejcts->get(key) : engine::Value{};
}

void DisplayObject::set(const std::string& key, engine::Value value) { store().set(key, std::move(value)); }

void DisplayObject::RemoveByKey(const std::string& key) {
    if (display_has_obejcts) display_has_obejcts->RemoveByKey(key);
}

void DisplayObject::clearKeyValue() {
    if (display_has_obejcts) display_has_obejcts->clearKeyValue();
}

void DisplayObject::addDynamicHandle(const std::string& name,
                                     const Utils::DynamicObjectHandlerFunction& handler) {
    // Names are turned into ids by keyOf, so a handler added by name can also be run or removed by
    // that id.
    addDynamicHandle(Events::Event::keyOf(name), handler);
}

void DisplayObject::addDynamicHandle(std::int32_t doId, const Utils::DynamicObjectHandlerFunction& handler) {
    store().addDynamicHandle(doId, handler);
}

void DisplayObject::doDynamicHandle(const std::string& name) { doDynamicHandle(Events::Event::keyOf(name)); }

void DisplayObject::doDynamicHandle(std::int32_t doId) {
    if (display_has_obejcts) display_has_obejcts->doDynamicHandle(doId);
}

void DisplayObject::removeDynamicHandle(const std::string& name) {
    removeDynamicHandle(Events::Event::keyOf(name));
}

void DisplayObject::removeDynamicHandle(std::int32_t doId) {
    if (display_has_obejcts) display_has_obejcts->removeDynamicHandle(doId);
}

bool DisplayObject::hadDynamicHandle(const std::string& name) const {
    return hadDynamicHandle(Events::Event::keyOf(name));
}

bool DisplayObject::hadDynamicHandle(std::int32_t doId) const {
    return display_has_obejcts && display_has_obejcts->hadDynamicHandle(doId);
}

void DisplayObject::clearDynamicHandle() {
    if (display_has_obejcts) display_has_obejcts->clearDynamicHandle();
}

void DisplayObject::framerate(std::int32_t v) {
    if (v == display_mc_framerate) return;
    display_mc_framerate = v;
    // A rate is passed on as an interval: 50 becomes 0.02 seconds.
    framespeed(1.0f / static_cast<float>(v));
}

template <class H>
void DisplayObject::addListener(const std::string& eventName, const H& handler) {
    if (eventName == Events::Event::ENTER_FRAME) {
        // One ENTER_FRAME listener is accepted at a time. While one is running a further one is
        // dropped, so remove the old listener before adding another.
        if (display_mc_runing) return;
        EventDispatcher::addEventListener(eventName, handler);
        // Zero makes the next update start a fresh interval instead of measuring from an earlier
        // run.
        display_mc_lastTime = 0;
        display_mc_runing = true;
        return;
    }
    EventDispatcher::addEventListener(eventName, handler);
}

void DisplayObject::addEventListener(const std::string& eventName,
                                     const Events::EventHandlerFunction& handler) {
    addListener(eventName, handler);
}

void DisplayObject::addEventListener(const std::string& eventName,
                                     const Events::DataEventHandlerFunction& handler) {
    addListener(eventName, handler);
}

void DisplayObject::removeEventListener(const std::string& eventName,
                                        const Events::EventHandlerFunction& handler) {
    // The frame clock stops whichever handler is passed, which also lets a new ENTER_FRAME
    // listener be added.
    if (eventName == Events::Event::ENTER_FRAME) display_mc_runing = false;
    EventDispatcher::removeEventListener(eventName, handler);
}

void DisplayObject::removeEventListener(const std::string& eventName,
                                        const Events::DataEventHandlerFunction& handler) {
    if (eventName == Events::Event::ENTER_FRAME) display_mc_runing = false;
    EventDispatcher::removeEventListener(eventName, handler);
}

void DisplayObject::clearEvents() {
    display_mc_runing = false;
    EventDispatcher::clearEvents();
}

// Shifts the stored position by the clipped margin, along y in portrait and along x otherwise. The
// result is stored, so each further call shifts it again.
void DisplayObject::Adapte() {
    if (Utils::FrameworkFlags::IsPortrait) {
        float ny = display_mc_y - ScreenAdaptation::clip_flash_height;
        if (ny != display_mc_y) SetFlashPostion(display_mc_x, ny);
        return;
    }
    float nx = display_mc_x - ScreenAdaptation::clip_flash_width;
    // Objects still in the right half after one margin are moved by two. With a margin of 50 and a
    // clip width of 800, x 100 becomes 50, while x 700 gives 650, which is over 400, and so
    // becomes 600.
    if (nx > CoordinateSystem::Flash_Clip_width / 2)
        nx = display_mc_x - 2 * ScreenAdaptation::clip_flash_width;
    if (nx != display_mc_x) SetFlashPostion(nx, display_mc_y);
}

void DisplayObject::update() {
    if (!display_mc_runing) return;
    double now = engine::Time::time();
    if (display_mc_lastTime == 0) display_mc_lastTime = now;
    if (engine::Time::reached(now - display_mc_lastTime, display_mc_speed)) {
        display_mc_lastTime = now;
        // The flag is cleared for this dispatch, its outcome kept in frameQuiet_, and the earlier
        // value put back, so an update nested in another frame handler does not disturb the outer
        // one.
        const bool outer = quietFrame_;
        quietFrame_ = false;
        dispatchEvent(Events::Event::ENTER_FRAME);
        frameQuiet_ = quietFrame_;
        quietFrame_ = outer;
    }
    // The running flag is tested again because a handler may have removed the listener. Otherwise
    // a wake-up is requested for the rest of the interval: 0.015 s when 0.005 of 0.02 has passed.
    if (display_mc_runing && !frameQuiet_)
        engine::Time::wakeWithin(display_mc_speed - (engine::Time::time() - display_mc_lastTime));
}

void DisplayObject::Dispose() {
    // The guard also stops a REMOVED handler that disposes this object
    // again from recursing.
    if (display_mc_deleted || disposing_) return;
    disposing_ = true;
    // The parent has to be told first, while the link to it still exists.
    if (auto p = parent()) p->removeChild(this, false);
    // REMOVED goes out before the remaining links are reset and the dispatcher is disposed, as its
    // listeners could not be relied on afterwards.
    dispatchEvent(Events::Event::REMOVED);
    display_mc_stage.reset();
    display_mc_parent.reset();
    display_mc_root.reset();
    display_mc_deleted = true;
    clearHasObejcts();
    display_mc_runing = false;
    EventDispatcher::Dispose();
}

void DisplayObject::onDestroy() {
    // Destroying the node without an earlier Dispose still runs the full clean-up; after one, only
    // the base step is left.
    if (!display_mc_deleted) Dispose();
    EventDispatcher::onDestroy();
}

}  // namespace Corvane::Core::Display
