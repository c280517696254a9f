/*
 * Converts between design pixels and centred scene axes, both directions using the same half width
 * and height. The sizes are shared static state, so changing them or the portrait flag affects
 * every later conversion.
 */
#include "core/utils/CoordinateSystem.h"

#include "core/utils/FrameworkFlags.h"

namespace Corvane::Core::Utils::Geom {

// Outside portrait this is 0 until Reinit has supplied the clip size.
float CoordinateSystem::MapWidth() {
    return FrameworkFlags::IsPortrait ? Flash_DesignWidth : Flash_Clip_width;
}
float CoordinateSystem::MapHeight() {
    return FrameworkFlags::IsPortrait ? Flash_DesignHeight : Flash_Clip_height;
}

// With a map width of 480, x 100 on the stage becomes -140; under another parent it stays 100.
float CoordinateSystem::FlashXToSceneX(const Display::DisplayObject* parent, float x) {
    return isStage(parent) ? FlashXToSceneX(x) : x;
}
// Inside a container only the direction of the axis flips, with no centring.
float CoordinateSystem::FlashYToSceneY(const Display::DisplayObject* parent, float y) {
    return isStage(parent) ? FlashYToSceneY(y) : -y;
}
float CoordinateSystem::SceneXToFlashX(const Display::DisplayObject* parent, float x) {
    return isStage(parent) ? SceneXToFlashX(x) : x;
}
float CoordinateSystem::SceneYToFlashY(const Display::DisplayObject* parent, float y) {
    return isStage(parent) ? SceneYToFlashY(y) : -y;
}

void CoordinateSystem::Reinit(float ClipW, float ClipH) {
    Flash_Clip_width = ClipW;
    Flash_Clip_height = ClipH;
    Scene_Clip_Width = ClipW / 100;
    Scene_Clip_Height = ClipH / 100;
}

void CoordinateSystem::reset() {
    Scene_DesignWidth = 4.8f;
    Scene_DesignHeight = 8;
    Flash_DesignWidth = 480;
    Flash_DesignHeight = 800;
    XRatio = YRatio = 1;
    Scene_Clip_Width = Scene_Clip_Height = 0;
    Flash_Clip_width = Flash_Clip_height = 0;
}

}  // namespace Corvane::Core::Utils::Geom
