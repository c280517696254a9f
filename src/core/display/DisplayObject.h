#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/display/IAdapte.h"
#include "core/events/EventDispatcher.h"
#include "core/utils/DynamicObject.h"
#include "core/utils/Point.h"
#include "engine/base/Math.h"
#include "engine/base/Object.h"

namespace engine {
class RectMask;
class BoxCollider2D;
}  // namespace engine

namespace Corvane::Core::Display {

class DisplayObjectContainer;
class ISoundPlayer;
class Stage;

// A component that keeps Flash-style state (design px, y down, clockwise
// degrees) in step with its node (scene units of 100 px, y up,
// counter-clockwise). Properties are accessor pairs: `x()` reads, `x(v)`
// writes.
class DisplayObject : public Events::EventDispatcher, public IAdapte {
public:
    enum class GraphicsLineType { graphicscolorLine = 0, graphicsbitmapLine = 1 };

    // Adoption counter shared by all display objects.
    static inline std::int32_t OBEJCT_ID = 0;

    float x() const { return display_mc_x; }
    void x(float v);
    float y() const { return display_mc_y; }
    void y(float v);
    // Stores both and places the node through the parent-relative mapping.
    void SetFlashPostion(float x, float y);
    // Local scene position (x / 100, y / 100), no mapping.
    void SetPostion(float x, float y);
    Utils::Geom::Point Postion() const { return {display_mc_x, display_mc_y}; }
    void Postion(const Utils::Geom::Point& p) { SetFlashPostion(p.x, p.y); }
    float z() const { return display_mc_z; }
    void z(float v);
    // True: re-apply the stored x, y. False: read them back from the node.
    void ReSetPostion(bool reset);
    void ReSetScaleX();
    void ReSetScaleY();

    // Global design coordinates of the node.
    float worldX() const;
    float worldY() const;
    void localToGlobal(Utils::Geom::Point& p) const;
    void globalToLocal(Utils::Geom::Point& p) const;
    float localXToGlobalX(float v) const { return v + worldX(); }
    float localYToGlobalY(float v) const { return v + worldY(); }
    float globalXToLocalX(float v) const { return v - worldX(); }
    float globalYToLocalY(float v) const { return v - worldY(); }
    // The pointer in global design coordinates, and relative to the node.
    float worldMouseX() const;
    float worldMouseY() const;
    float mouseX() const { return worldMouseX() - worldX(); }
    float mouseY() const { return worldMouseY() - worldY(); }

    void SetSourceWidth(float w) { display_mc_width = w; }
    void SetSourceHeight(float h) { display_mc_height = h; }
    float width() const;
    void width(float v);
    float height() const;
    void height(float v);
    float scaleX() const;
    void scaleX(float v);
    float scaleY() const;
    void scaleY(float v);
    float scale() const;
    void scale(float v);
    // Reading re-syncs the stored value with the node's angle: after
    // rotation(30) the node reports 330, so this returns -330.
    float rotation();
    void rotation(float v);
    engine::Vec2 pivot() const { return display_mc_pivot; }
    void pivot(engine::Vec2 v) { display_mc_pivot = v; }

    float alpha() const { return display_mc_alpha; }
    // White at this alpha on every material of the subtree.
    void alpha(float v);
    // The same walk with the given colour.
    void color(engine::Color c);
    // Main colour of this node's own renderer only.
    void colorEffect(engine::Color c);
    void rendererLayer(const std::string& layerName, int layerId);
    // Added on first read.
    engine::RectMask* mask();
    bool Enable() const;
    void Enable(bool on);
    bool visible() const { return Enable(); }
    void visible(bool on);
    bool colliderEnable() const;
    void colliderEnable(bool on);
    std::string name() const;
    // Renames the node; the parent re-keys the child.
    void name(const std::string& n);

    // Whether the 2D point query at this global design point returns this
    // node's own collider.
    bool hitTest(const Utils::Geom::Point& p) const;
    bool hitPointTest(engine::Vec2 scene) const;

    // The stored stage, else the first stage along the chain of roots.
    Stage* stage() const;
    DisplayObjectContainer* root() const;
    void root(DisplayObjectContainer* r);
    DisplayObjectContainer* parent() const;
    // The stage's sound and music players.
    engine::Component* Sound() const;
    // The sound player as a typed request target; null without one.
    ISoundPlayer* SoundPlayer() const;
    engine::Component* Music() const;
    // Called by containers only.
    void SetParent(DisplayObjectContainer* p);
    void SetRoot(DisplayObjectContainer* r);

    std::int32_t objectId() const { return display_mc_id; }
    void objectId(std::int32_t id) { display_mc_id = id; }
    bool deleted() const { return display_mc_deleted; }
    bool isFrameRunning() const { return display_mc_runing; }
    // Said by an ENTER_FRAME handler that had nothing to do: until its next
    // call it asks the loop for no frame (a frame-counted task asks for
    // every one by saying nothing).
    static void QuietFrame() { quietFrame_ = true; }
    std::int32_t framerate() const { return display_mc_framerate; }
    void framerate(std::int32_t v);
    float framespeed() const { return display_mc_speed; }
    void framespeed(float v) { display_mc_speed = v; }

    // Keyed values and dynamic handles, kept in a store made on first use.
    // Names are keyed by their hash, like event names.
    engine::Value get(const std::string& key) const;
    void set(const std::string& key, engine::Value value);
    void RemoveByKey(const std::string& key);
    void clearKeyValue();
    void addDynamicHandle(const std::string& name, const Utils::DynamicObjectHandlerFunction& handler);
    void addDynamicHandle(std::int32_t doId, const Utils::DynamicObjectHandlerFunction& handler);
    void doDynamicHandle(const std::string& name);
    void doDynamicHandle(std::int32_t doId);
    void removeDynamicHandle(const std::string& name);
    void removeDynamicHandle(std::int32_t doId);
    bool hadDynamicHandle(const std::string& name) const;
    bool hadDynamicHandle(std::int32_t doId) const;
    void clearDynamicHandle();
    // Clears handles and pairs and drops the store.
    void clearHasObejcts() { display_has_obejcts.reset(); }

    // ENTER_FRAME takes one subscription: a second add is ignored while
    // running, and any remove stops the frame events.
    using EventDispatcher::addEventListener;
    using EventDispatcher::removeEventListener;
    void addEventListener(const std::string& eventName, const Events::EventHandlerFunction& handler) override;
    void addEventListener(const std::string& eventName,
                          const Events::DataEventHandlerFunction& handler) override;
    void removeEventListener(const std::string& eventName,
                             const Events::EventHandlerFunction& handler) override;
    void removeEventListener(const std::string& eventName,
                             const Events::DataEventHandlerFunction& handler) override;
    void clearEvents() override;

    void Adapte() override;
    // Final: leaves the parent, dispatches REMOVED, drops handlers and
    // destroys the node. A second call does nothing.
    void Dispose() override;

    void update() override;
    void onDestroy() override;

    engine::BoxCollider2D* collider2D() const;

    std::int32_t display_mc_id = 0;
    bool display_mc_deleted = false;
    bool display_mc_runing = false;
    float display_mc_speed = 0.02f;
    bool frameQuiet_ = false;
    static inline bool quietFrame_ = false;
    double display_mc_lastTime = 0;
    float display_mc_x = 0;
    float display_mc_y = 0;
    float display_mc_z = 0;
    float display_mc_alpha = 1;
    float display_mc_width = 0;
    float display_mc_height = 0;
    float display_mc_scalex = 1;
    float display_mc_scaley = 1;
    float display_mc_rotation = 0;
    std::int32_t display_mc_framerate = 50;
    engine::Ref<DisplayObjectContainer> display_mc_root;
    engine::Ref<Stage> display_mc_stage;
    engine::Ref<DisplayObjectContainer> display_mc_parent;
    engine::Ref<engine::RectMask> display_mc_mask;
    std::unique_ptr<Utils::DynamicObject> display_has_obejcts;
    engine::Vec2 display_mc_pivot{0.5f, 0.5f};

private:
    Utils::DynamicObject& store();
    void paintSubtree(engine::Color c);
    // Whether a source size was set; an error line when not.
    static bool sourceSet(float size, const char* which);
    template <class H>
    void addListener(const std::string& eventName, const H& handler);
    bool disposing_ = false;
};

}  // namespace Corvane::Core::Display
