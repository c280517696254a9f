/*
 * Checks how the camera and the design-to-scene mapping adapt to the shape of the screen. The
 * adaptation tests write static settings and the camera's screen size first and then run the
 * adaptation, because its results land in shared statics: the clip offsets, the clipped design
 * size and the flags. The later tests check how objects and nodes are shifted, by a clip offset or
 * by a given amount. One scene unit stands for 100 design pixels throughout.
 */
#include "support/DisplayFixture.h"
#include "core/display/DisplayObjectContainer.h"
#include "data/GameData.h"

using namespace Corvane::Core::Display;
using Corvane::Core::Utils::FrameworkFlags;
using Corvane::Core::Utils::Geom::CoordinateSystem;

namespace {

class ScreenAdaptationTest : public DisplayFixture {
protected:
    // The values the game data's start-up sets in landscape.
    static void landscape() {
        // 480 / 800 is 0.6, the same as maxRatio below, so the limit is the design area's own
        // shape.
        ScreenAdaptation::min_width = 800;
        ScreenAdaptation::min_height = 480;
        ScreenAdaptation::width = 800;
        ScreenAdaptation::height = 480;
        ScreenAdaptation::maxRatio = 0.6f;
        ScreenAdaptation::MainAdShowRatio = 6;
    }
};

// 1080 / 1920 = 0.5625 stays under the 0.6 limit, so the camera size of 5 set below survives. 1536
// / 2048 = 0.75 exceeds it, and the size becomes 480 / 2 / 100 = 2.4.
TEST_F(ScreenAdaptationTest, LandscapeScreensShowTheWholeDesignArea) {
    struct Case {
        int sw, sh;
        float orthoAfter;
        bool adaptionMain;
    };
    // 16:9 is within the design ratio: only the aspect is set. 4:3 is
    // clipped proportionally, which at the game's ratio clips nothing.
    const Case cases[] = {{1920, 1080, 5.f, false}, {2048, 1536, 2.4f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sw);
        FrameworkFlags::reset();
        landscape();
        engine::Camera::main().reset();
        // Neither result of a computed size would be 5, so an untouched camera can be told from an
        // adapted one.
        engine::Camera::main().orthographicSize = 5;
        engine::Camera::main().setScreenSize(c.sw, c.sh);
        auto* adapt = make<ScreenAdaptation>("Camera");
        adapt->Adaptation();
        EXPECT_FLOAT_EQ(engine::Camera::main().aspect, 800.f / 480);
        EXPECT_FLOAT_EQ(engine::Camera::main().orthographicSize, c.orthoAfter);
        EXPECT_EQ(ScreenAdaptation::clip_flash_width, 0);
        EXPECT_EQ(ScreenAdaptation::clip_scene_width, 0);
        EXPECT_TRUE(duolink::GameData::getInstance().ShowMainAd);
        EXPECT_EQ(duolink::GameData::getInstance().AdaptionMain, c.adaptionMain);
        EXPECT_EQ(CoordinateSystem::Flash_Clip_width, 800);
        EXPECT_EQ(CoordinateSystem::Flash_Clip_height, 480);
    }
}

// 0.625 lies between the design's 0.6 and the limit of 0.75, so the full height stays and the
// width shrinks to 480 / 0.625 = 768. The 32 pixels lost are 16 a side, or 0.16 scene units.
TEST_F(ScreenAdaptationTest, WiderScreensAreClippedAtTheSides) {
    landscape();
    ScreenAdaptation::maxRatio = 0.75f;
    ScreenAdaptation::MainAdShowRatio = 0.65f;
    engine::Camera::main().setScreenSize(1600, 1000);  // c = 0.625
    make<ScreenAdaptation>("Camera")->init();
    EXPECT_FLOAT_EQ(engine::Camera::main().orthographicSize, 2.4f);
    EXPECT_FLOAT_EQ(engine::Camera::main().aspect, 768.f / 480);
    EXPECT_NEAR(ScreenAdaptation::clip_scene_width, 0.16f, 1e-6);
    EXPECT_NEAR(ScreenAdaptation::clip_flash_width, 16, 1e-4);
    EXPECT_EQ(CoordinateSystem::Flash_Clip_width, 768);
    EXPECT_EQ(CoordinateSystem::Scene_Clip_Height, 4.8f);
    EXPECT_TRUE(FrameworkFlags::ShowMainAd);
    EXPECT_FALSE(FrameworkFlags::AdaptionMain);
}

// 1200 / 1600 = 0.75 leaves 480 / 0.75 = 640 of the 800 design height. Half of that gives the
// camera size 3.2, and the 160 pixels lost are 80 at each end.
TEST_F(ScreenAdaptationTest, PortraitClipsTopAndBottomAndMovesTheFrames) {
    FrameworkFlags::IsPortrait = true;
    ScreenAdaptation::maxRatio = 0.8f;
    engine::Camera::main().setScreenSize(1200, 1600);  // c = 0.75
    auto* adapt = make<ScreenAdaptation>("Camera");
    engine::Node* top = engine::Node::create("top");
    engine::Node* bottom = engine::Node::create("bottom");
    top->setLocalPosition({0, 4, 0});
    bottom->setLocalPosition({0, -4, 0});
    // The frames have to be attached before Adaptation runs, since that call moves both inwards by
    // the 0.8 clipped at their end.
    adapt->Kuang_Top = top;
    adapt->Kuang_Buttom = bottom;
    adapt->Adaptation();
    EXPECT_FLOAT_EQ(engine::Camera::main().orthographicSize, 3.2f);
    EXPECT_FLOAT_EQ(engine::Camera::main().aspect, 0.75f);
    EXPECT_NEAR(ScreenAdaptation::clip_scene_height, 0.8f, 1e-6);
    EXPECT_NEAR(ScreenAdaptation::clip_flash_height, 80, 1e-4);
    EXPECT_EQ(CoordinateSystem::Flash_Clip_height, 640);
    EXPECT_NEAR(engine::Camera::main().position.y, 0.8f, 1e-6);
    EXPECT_NEAR(top->localPosition().y, 3.2f, 1e-6);
    EXPECT_NEAR(bottom->localPosition().y, -3.2f, 1e-6);
    EXPECT_TRUE(FrameworkFlags::AdaptionMain);
}

// With a clip of 40, x 100 in the left half loses it once, while x 500 in the right half loses it
// twice: 500 - 80 = 420. y is not shifted.
TEST_F(ScreenAdaptationTest, AdapteShiftsByTheClipOffset) {
    struct Case {
        float clip, clipWidth, x, want;
    };
    const Case cases[] = {{0, 800, 500, 500}, {0, 800, 100, 100}, {40, 720, 500, 420}, {40, 720, 100, 60}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.clip << " " << c.x);
        ScreenAdaptation::clip_flash_width = c.clip;
        // The mapping needs the clipped width before the object is added: 420 in a width of 720
        // lands at (420 - 360) / 100 = 0.6.
        CoordinateSystem::Reinit(c.clipWidth, 480);
        auto* obj = make<DisplayObject>();
        obj->display_mc_x = c.x;
        obj->display_mc_y = 30;
        stage->addChildAdapte(obj);
        EXPECT_FLOAT_EQ(obj->x(), c.want);
        EXPECT_FLOAT_EQ(obj->y(), 30);
        EXPECT_NEAR(obj->node()->localPosition().x, (c.want - c.clipWidth / 2) / 100, 1e-5);
    }
}

// x is subtracted and y is added. From the parent's (1, 1) the first call reaches world (0.5,
// 1.25), which is (-0.5, 0.25) locally, and the second call continues from there.
TEST_F(ScreenAdaptationTest, MoveByShiftsWorldOrLocalPositions) {
    auto* parent = make<DisplayObjectContainer>("parent");
    parent->node()->setLocalPosition({1, 1, 0});
    engine::Node* n = engine::Node::create("n", parent->node());
    AdapteInterface::MoveBy(n, 0.5f, 0.25f);
    EXPECT_EQ(n->worldPosition(), (engine::Vec3{0.5f, 1.25f, 0}));
    AdapteInterface::MoveLocalBy(n, 0.5f, 0.25f);
    EXPECT_EQ(n->localPosition(), (engine::Vec3{-1, 0.5f, 0}));
}

}  // namespace
