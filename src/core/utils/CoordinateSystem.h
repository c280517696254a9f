#pragma once

#include "engine/base/Math.h"

namespace Corvane::Core::Display {
class DisplayObject;
}

namespace Corvane::Core::Utils::Geom {

// Design frame (px, origin top-left, y down) against the scene frame
// (units of 100 px, origin at the design centre, y up).
class CoordinateSystem {
public:
    static inline float Scene_DesignWidth = 4.8f;
    static inline float Scene_DesignHeight = 8;
    static inline float Flash_DesignWidth = 480;
    static inline float Flash_DesignHeight = 800;
    static inline float XRatio = 1;
    static inline float YRatio = 1;
    static inline float Scene_Clip_Width = 0;
    static inline float Scene_Clip_Height = 0;
    static inline float Flash_Clip_width = 0;
    static inline float Flash_Clip_height = 0;

    // Width and height the mapping centres on: the design size in
    // portrait, the clip otherwise.
    static float MapWidth();
    static float MapHeight();

    static float FlashXToSceneX(float x) { return x - MapWidth() / 2; }
    static float FlashYToSceneY(float y) { return MapHeight() / 2 - y; }
    // Relative to a container: only the stage's children are centred.
    static float FlashXToSceneX(const Display::DisplayObject* parent, float x);
    static float FlashYToSceneY(const Display::DisplayObject* parent, float y);
    static float SceneXToFlashX(float x) { return x + MapWidth() / 2; }
    static float SceneYToFlashY(float y) { return MapHeight() / 2 - y; }
    static float SceneXToFlashX(const Display::DisplayObject* parent, float x);
    static float SceneYToFlashY(const Display::DisplayObject* parent, float y);
    // From a scene position in scene units.
    static float SceneXToFlashX(engine::Vec3 pos) { return pos.x * 100 + MapWidth() / 2; }
    static float SceneYToFlashY(engine::Vec3 pos) { return MapHeight() / 2 - pos.y * 100; }
    static engine::Vec3 SceneVecToFlash(engine::Vec3 pos) {
        return {SceneXToFlashX(pos), SceneYToFlashY(pos), pos.z};
    }
    // Still in design px: divide by 100 for scene units.
    static engine::Vec3 FlsahVerToScene(engine::Vec3 pos) {
        return {FlashXToSceneX(pos.x), FlashYToSceneY(pos.y), pos.z};
    }
    static float RotationFlashToScene(float r) { return -r; }
    static float getRealPos(float d) { return d / 100; }
    static void Reinit(float ClipW, float ClipH);

    static bool isStage(const Display::DisplayObject* parent);
    // The values before start-up (tests).
    static void reset();
};

}  // namespace Corvane::Core::Utils::Geom
