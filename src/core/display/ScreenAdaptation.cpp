/*
 * Compares the screen's ratio with the design's and either stretches the whole design area or
 * narrows the camera's view. The clipped case leaves its offsets in static fields and resizes the
 * coordinate system. From then on the node leads and the camera copies its position after each
 * frame.
 */
#include "core/display/ScreenAdaptation.h"

#include <cmath>

#include "core/display/Stage.h"
#include "core/utils/CoordinateSystem.h"
#include "core/utils/FrameworkFlags.h"
#include "engine/render/Camera.h"
#include "engine/scene/Node.h"

namespace Corvane::Core::Display {

using Utils::FrameworkFlags;
using Utils::Geom::CoordinateSystem;

namespace {

// 480 / 0.6f comes out a hair below 800; without snapping, the clip would
// be truncated to 799 px and leave a sliver of offset.
float snap(float v) {
    float r = std::round(v);
    // 799.9999 becomes 800, while a real fraction such as 640.5 passes unchanged.
    return std::abs(v - r) < 1e-3f ? r : v;
}

}  // namespace

// Run it once: each clipped portrait run shifts the node and the decorations again.
void ScreenAdaptation::Adaptation() {
    engine::Camera& cam = engine::Camera::main();
    float sw = static_cast<float>(cam.screenWidth()), sh = static_cast<float>(cam.screenHeight());
    float a = width / height;
    bool portrait = FrameworkFlags::IsPortrait;
    // Short side over long side in both orientations, so one set of ratio limits serves both.
    float c = portrait ? sw / sh : sh / sw;
    float b = portrait ? a : height / width;

    FrameworkFlags::ShowMainAd = c <= MainAdShowRatio;
    Stage::Trace(std::string("=======ShowMainAd====") + (FrameworkFlags::ShowMainAd ? "True" : "False"),
                 true);
    if (c > AdaptionMainRatio) FrameworkFlags::AdaptionMain = true;

    // A 1080x1920 screen gives 0.5625 against the design's 0.6, so the full area is shown and the
    // offsets stay as they were.
    if (c <= b) {
        cam.aspect = a;
        return;
    }
    if (!portrait) {
        // Beyond maxRatio the view stops shrinking and is stretched instead.
        float clipW = snap(c > maxRatio ? height / maxRatio : height * sw / sh);
        cam.orthographicSize = height / 100 / 2;
        cam.aspect = clipW / height;
        clip_scene_width = (width - clipW) / 2 / 100;
        clip_flash_width = clip_scene_width * 100;
        CoordinateSystem::Reinit(static_cast<float>(static_cast<int>(clipW)), height);
        return;
    }
    // On a 768x1024 screen the ratio is 0.75, so clipH is 640, the orthographic size 3.2 and the
    // scene offset 0.8 units, or 80 pixels.
    float clipH = snap(c > maxRatio ? width / maxRatio : width * sh / sw);
    cam.orthographicSize = clipH / 100 / 2;
    cam.aspect = width / clipH;
    clip_scene_height = (height - clipH) / 2 / 100;
    clip_flash_height = clip_scene_height * 100;
    CoordinateSystem::Reinit(width, clipH);
    if (engine::Node* n = node()) {
        engine::Vec3 p = n->worldPosition();
        // Raising the view by half of the cut height keeps its top edge at the top of the design
        // area; the whole cut falls at the bottom.
        n->setWorldPosition({p.x, p.y + clip_scene_height, p.z});
        syncCamera();
    } else {
        cam.position.y += clip_scene_height;
    }
    if (engine::Node* top = Kuang_Top.get()) {
        engine::Vec3 p = top->worldPosition();
        top->setWorldPosition({p.x, p.y - clip_scene_height, p.z});
    }
    if (engine::Node* bottom = Kuang_Buttom.get()) {
        engine::Vec3 p = bottom->worldPosition();
        bottom->setWorldPosition({p.x, p.y + clip_scene_height, p.z});
    }
}

void ScreenAdaptation::awake() {
    AdapteInterface::awake();
    // Without this the first lateUpdate would pull the camera to wherever the node was placed.
    if (engine::Node* n = node()) n->setWorldPosition(engine::Camera::main().position);
}

void ScreenAdaptation::lateUpdate() {
    AdapteInterface::lateUpdate();
    syncCamera();
}

void ScreenAdaptation::syncCamera() const {
    if (const engine::Node* n = node()) engine::Camera::main().position = n->worldPosition();
}

// Restores only this class's static fields; the camera, FrameworkFlags and CoordinateSystem keep
// what Adaptation gave them.
void ScreenAdaptation::reset() {
    min_width = 480;
    min_height = 800;
    min_main_ad_width = 480;
    min_main_ad_height = 480;
    width = 480;
    height = 800;
    clip_scene_height = clip_flash_height = 0;
    clip_scene_width = clip_flash_width = 0;
    maxRatio = 0.75f;
    MainAdShowRatio = 0.65f;
    AdaptionMainRatio = 0.72f;
    curPage.reset();
    canDraw = false;
}

}  // namespace Corvane::Core::Display
