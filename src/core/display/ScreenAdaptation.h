#pragma once

#include "core/display/AdapteInterface.h"

namespace Corvane::Core::Display {

// Fits the main camera to the screen once at start-up: the whole design
// area stretched to the screen, or, on relatively wider screens, a clipped
// view whose offsets display objects use to move into view (Adapte).
class ScreenAdaptation : public AdapteInterface {
public:
    static inline float min_width = 480;
    static inline float min_height = 800;
    static inline float min_main_ad_width = 480;
    static inline float min_main_ad_height = 480;
    static inline float width = 480;
    static inline float height = 800;
    static inline float clip_scene_height = 0;
    static inline float clip_flash_height = 0;
    static inline float clip_scene_width = 0;
    static inline float clip_flash_width = 0;
    static inline float maxRatio = 0.75f;
    static inline float MainAdShowRatio = 0.65f;
    static inline float AdaptionMainRatio = 0.72f;
    // Recorded by pages, cleared by the page base's disposal.
    static inline engine::Ref<DisplayObjectContainer> curPage;
    static inline bool canDraw = false;

    void Adaptation() override;
    void init() { Adaptation(); }

    // The node is the camera: it takes the camera's place when it wakes,
    // and the camera follows it (moved by page transitions) after each
    // frame's passes, or at once through syncCamera.
    void awake() override;
    void lateUpdate() override;
    void syncCamera() const;

    // The values before start-up (tests).
    static void reset();

    // Optional frame decorations at the top and bottom screen edges.
    engine::Ref<engine::Node> Kuang_Top;
    engine::Ref<engine::Node> Kuang_Buttom;
};

}  // namespace Corvane::Core::Display
