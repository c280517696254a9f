/*
 * Checks point and rectangle arithmetic and the mapping between design pixels, whose y runs
 * downwards, and the scene, whose y runs upwards. CoordinateSystem and FrameworkFlags keep their
 * settings in static fields, so the fixture sets a landscape size before each test and resets both
 * afterwards. Under a stage the mapping moves the origin to the centre and flips y; under any
 * other parent it only flips y. Which size gives the centre depends on the screen mode.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/display/Sprite.h"
#include "core/display/Stage.h"
#include "core/utils/CoordinateSystem.h"
#include "core/utils/FrameworkFlags.h"
#include "core/utils/Point.h"
#include "core/utils/Rectangle.h"
#include "engine/scene/Scene.h"

using namespace Corvane::Core::Utils::Geom;
using Corvane::Core::Utils::FrameworkFlags;

namespace {

class GeomTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Landscape, as the game's start-up sets it.
        CoordinateSystem::Flash_DesignWidth = 800;
        CoordinateSystem::Flash_DesignHeight = 480;
        // Sets the clip size, from which the landscape mapping takes its centre; the design size
        // alone is not enough.
        CoordinateSystem::Reinit(800, 480);
    }
    void TearDown() override {
        // The settings are static and would otherwise carry over into the next test.
        CoordinateSystem::reset();
        FrameworkFlags::reset();
    }
};

TEST_F(GeomTest, PointOperations) {
    Point p(3, 4);
    EXPECT_FLOAT_EQ(p.length(), 5);
    Point q = p.clone();
    // normalize returns the length from before the scaling, 5, and leaves the point at length 1:
    // 3/5 and 4/5.
    EXPECT_FLOAT_EQ(q.normalize(), 5);
    EXPECT_FLOAT_EQ(q.x, 0.6f);
    EXPECT_FLOAT_EQ(q.y, 0.8f);
    q = p;
    // The argument is the wanted length: 10/5 doubles (3,4) to (6,8).
    q.normalize(10);
    EXPECT_TRUE(q.equals(Point(6, 8)));
    EXPECT_TRUE(p.equals(Point(3, 4)));  // clone is independent

    Point r = p + Point(1, 1);
    EXPECT_TRUE(r.equals(Point(4, 5)));
    EXPECT_TRUE(p.subtract(Point(1, 1)).equals(Point(2, 3)));
    // offset, neg, mul and reset change the point itself, while + and subtract return a new one.
    r.offset(1, -1);
    EXPECT_TRUE(r.equals(Point(5, 4)));
    r.neg();
    EXPECT_TRUE(r.equals(Point(-5, -4)));
    r.mul(2);
    EXPECT_TRUE(r.equals(Point(-10, -8)));
    r.reset();
    EXPECT_TRUE(r.equals(Point()));

    EXPECT_FLOAT_EQ(Point::distance(Point(1, 1), Point(4, 5)), 5);
    EXPECT_TRUE(Point::middle(Point(0, 0), Point(4, 2)).equals(Point(2, 1)));

    // A point of length 0 has no direction, and normalizing it gives values that are not finite.
    // Callers that may hold such a point must check its length first.
    Point zero;
    zero.normalize();
    EXPECT_FALSE(std::isfinite(zero.x));
}

TEST_F(GeomTest, PointStatics) {
    struct Cmp {
        Point l, r;
        int want;
    };
    // Swapping the two points flips the sign and equal points give 0, as a sort needs. With equal
    // y, the smaller x comes first.
    const Cmp cmps[] = {{{0, 1}, {5, 2}, -1},
                        {{5, 2}, {0, 1}, 1},
                        {{1, 2}, {3, 2}, -1},
                        {{3, 2}, {1, 2}, 1},
                        {{3, 2}, {3, 2}, 0}};
    for (const auto& c : cmps) EXPECT_EQ(Point::cmpPoints(c.l, c.r), c.want);

    // The length comes first, then the angle in degrees. Sine and cosine round, hence the
    // tolerance.
    Point pol = Point::polar(1, 90);
    EXPECT_NEAR(pol.x, 0, 1e-6);
    EXPECT_NEAR(pol.y, 1, 1e-6);
    Point pol2 = Point::polar(2, 180);
    EXPECT_NEAR(pol2.x, -2, 1e-6);
    EXPECT_NEAR(pol2.y, 0, 1e-6);

    struct Lerp {
        float f;
        Point want;
    };
    const Point p1(0, 0), p2(100, 40);
    // The factor is the weight of the first point, so 1 gives p1 and 0 gives p2. At 0.25, x is
    // 0.25 * 0 + 0.75 * 100 = 75 and y is 0.75 * 40 = 30.
    const Lerp lerps[] = {{1, {0, 0}}, {0, {100, 40}}, {0.25f, {75, 30}}};
    for (const auto& l : lerps) {
        Point got = Point::interpolate(p1, p2, l.f);
        EXPECT_FLOAT_EQ(got.x, l.want.x) << l.f;
        EXPECT_FLOAT_EQ(got.y, l.want.y) << l.f;
    }
}

TEST_F(GeomTest, RectangleQueries) {
    Rectangle r(10, 20, 30, 40);
    EXPECT_EQ(r.left(), 10);
    EXPECT_EQ(r.top(), 20);
    EXPECT_EQ(r.right(), 40);
    EXPECT_EQ(r.bottom(), 60);
    EXPECT_TRUE(r.topLeft().equals(Point(10, 20)));
    EXPECT_TRUE(r.bottomRight().equals(Point(40, 60)));
    EXPECT_TRUE(r.size().equals(Point(30, 40)));
    EXPECT_TRUE(r.clone().equals(r));
    EXPECT_FALSE(r.equals(Rectangle(10, 20, 30, 41)));

    struct In {
        float x, y;
        bool want;
    };
    // All four edges count as inside, so the corner (40,60) is contained, while 9.9 is just left
    // of the edge and 60.1 just below it.
    const In ins[] = {{10, 20, true}, {40, 60, true}, {25, 30, true}, {9.9f, 30, false}, {25, 60.1f, false}};
    for (const auto& i : ins) {
        EXPECT_EQ(r.contains(i.x, i.y), i.want) << i.x << "," << i.y;
        EXPECT_EQ(r.containsPoint(Point(i.x, i.y)), i.want);
    }
    EXPECT_TRUE(r.containsRect(Rectangle(15, 25, 5, 5)));
    // The right edge would be 15 + 50 = 65, beyond 40.
    EXPECT_FALSE(r.containsRect(Rectangle(15, 25, 50, 5)));

    struct Flags {
        Rectangle r;
        bool empty, zero;
    };
    // Position plays no part in either test. isZero wants width and height both 0, while one of
    // them is enough for isEmpty, as with 10 by 0.
    const Flags flags[] = {{{0, 0, 0, 0}, true, true},
                           {{-5, -5, 0, 0}, true, true},
                           {{0, 0, 10, 0}, true, false},
                           {{0, 0, 10, 10}, false, false}};
    for (const auto& f : flags) {
        EXPECT_EQ(f.r.isEmpty(), f.empty);
        EXPECT_EQ(f.r.isZero(), f.zero);
    }
}

TEST_F(GeomTest, LandscapeStageMapping) {
    struct Case {
        float fx, fy, sx, sy;  // design px -> scene units
    };
    // On an 800 by 480 stage, x maps to fx - 400 and y to 240 - fy, then divided by 100 for scene
    // units. The corner (0,0) gives -400 and 240, that is -4 and 2.4.
    const Case cases[] = {{400, 240, 0, 0}, {0, 0, -4, 2.4f}, {800, 480, 4, -2.4f}};
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(CoordinateSystem::FlashXToSceneX(c.fx) / 100, c.sx);
        EXPECT_FLOAT_EQ(CoordinateSystem::FlashYToSceneY(c.fy) / 100, c.sy);
        EXPECT_NEAR(CoordinateSystem::SceneXToFlashX(c.sx * 100), c.fx, 1e-3);
        EXPECT_NEAR(CoordinateSystem::SceneYToFlashY(c.sy * 100), c.fy, 1e-3);
        engine::Vec3 scene{c.sx, c.sy, 0.5f};
        // This direction takes scene units, while FlsahVerToScene below returns values 100 times
        // larger, so feeding the result of one into the other needs a division by 100. z passes
        // through unchanged.
        engine::Vec3 back = CoordinateSystem::SceneVecToFlash(scene);
        EXPECT_NEAR(back.x, c.fx, 1e-3);
        EXPECT_NEAR(back.y, c.fy, 1e-3);
        EXPECT_FLOAT_EQ(back.z, 0.5f);
        engine::Vec3 there = CoordinateSystem::FlsahVerToScene({c.fx, c.fy, 0.5f});
        EXPECT_FLOAT_EQ(there.x, c.sx * 100);
        EXPECT_FLOAT_EQ(there.y, c.sy * 100);
    }
    // The vector overload takes scene units, so -4 here matches -400 in the float overload.
    EXPECT_FLOAT_EQ(CoordinateSystem::SceneXToFlashX(engine::Vec3{-4, 0, 0}), 0);
    // With y flipped, the sense of rotation turns round too.
    EXPECT_FLOAT_EQ(CoordinateSystem::RotationFlashToScene(30), -30);
    EXPECT_FLOAT_EQ(CoordinateSystem::getRealPos(250), 2.5f);
}

TEST_F(GeomTest, NonStageParentIsOffsetOnly) {
    // No parent (and any non-stage container): x as is, y flipped.
    EXPECT_FLOAT_EQ(CoordinateSystem::FlashXToSceneX(nullptr, 10) / 100, 0.1f);
    EXPECT_FLOAT_EQ(CoordinateSystem::FlashYToSceneY(nullptr, 20) / 100, -0.2f);
    EXPECT_FLOAT_EQ(CoordinateSystem::SceneXToFlashX(nullptr, 10), 10);
    // The flip has no offset, so -20 becomes 20 whatever the stage size.
    EXPECT_FLOAT_EQ(CoordinateSystem::SceneYToFlashY(nullptr, -20), 20);
    EXPECT_FALSE(CoordinateSystem::isStage(nullptr));
}

TEST_F(GeomTest, OnlyAStageParentCentresTheMapping) {
    engine::Scene scene;
    auto* stage = engine::Node::create("Stage")->addComponent<Corvane::Core::Display::Stage>();
    auto* sprite = engine::Node::create("s")->addComponent<Corvane::Core::Display::Sprite>();
    EXPECT_TRUE(CoordinateSystem::isStage(stage));
    EXPECT_FALSE(CoordinateSystem::isStage(sprite));
    EXPECT_FLOAT_EQ(CoordinateSystem::FlashXToSceneX(stage, 0), -400);
    EXPECT_FLOAT_EQ(CoordinateSystem::FlashYToSceneY(stage, 0), 240);
    EXPECT_FLOAT_EQ(CoordinateSystem::SceneXToFlashX(stage, -400), 0);
    EXPECT_FLOAT_EQ(CoordinateSystem::SceneYToFlashY(stage, 240), 0);
    // The same calls with a sprite as parent keep x and only negate y, where the stage shifts them
    // by half its size.
    EXPECT_FLOAT_EQ(CoordinateSystem::FlashXToSceneX(sprite, 10), 10);
    EXPECT_FLOAT_EQ(CoordinateSystem::FlashYToSceneY(sprite, 20), -20);
}

TEST_F(GeomTest, ClipAndScreenModeChooseTheMappingSize) {
    CoordinateSystem::Reinit(800, 600);
    EXPECT_FLOAT_EQ(CoordinateSystem::Scene_Clip_Width, 8);
    EXPECT_FLOAT_EQ(CoordinateSystem::Scene_Clip_Height, 6);
    // Half the clip height, 600 / 2 = 300. The design height is still 480 and would have given
    // 240.
    EXPECT_FLOAT_EQ(CoordinateSystem::FlashYToSceneY(0), 300);
    // Portrait maps with the design size, whatever the clip.
    FrameworkFlags::IsPortrait = true;
    CoordinateSystem::Flash_DesignWidth = 480;
    CoordinateSystem::Flash_DesignHeight = 800;
    // Half of 480 and half of 800 now set the centre, though the clip is still 800 by 600.
    EXPECT_FLOAT_EQ(CoordinateSystem::FlashXToSceneX(0), -240);
    EXPECT_FLOAT_EQ(CoordinateSystem::FlashYToSceneY(0), 400);
}

TEST(GeomResetTest, ResetRestoresStartValues) {
    // Puts odd values in both the clip and the design size, so the checks below can't pass on
    // leftovers.
    CoordinateSystem::Reinit(1, 2);
    CoordinateSystem::Flash_DesignWidth = 9;
    CoordinateSystem::reset();
    EXPECT_EQ(CoordinateSystem::Flash_DesignWidth, 480);
    EXPECT_EQ(CoordinateSystem::Flash_DesignHeight, 800);
    EXPECT_FLOAT_EQ(CoordinateSystem::Scene_DesignWidth, 4.8f);
    // The clip size falls back to 0, so Reinit has to run again before landscape mapping is of
    // use.
    EXPECT_EQ(CoordinateSystem::Flash_Clip_width, 0);
    EXPECT_EQ(CoordinateSystem::Scene_Clip_Height, 0);
}

}  // namespace
