/*
 * Runs the scale, up-down and rotation animations on a manual clock and compares the node's
 * transform after each frame. An animation takes its source value from the node and its settings
 * from a table at Init, moves once RunAnim is called, and puts the source value back when it
 * stops. Node transforms are therefore set before Init, or before RunAnim where that does the
 * initialising. Time limits allow for whole frames, since state changes only when a frame runs.
 */
#include <gtest/gtest.h>

#include <vector>

#include "support/DisplayFixture.h"
#include "core/display/AnimRotation.h"
#include "core/display/AnimScale.h"
#include "core/display/AnimUpDown.h"
#include "engine/base/Random.h"

using namespace Corvane::Core::Display;
using engine::Table;

namespace {

// Starts one frame in: a clock reading of 0 means "not taken yet" to the
// animations, which no running game ever shows.
class AnimTest : public DisplayFixture {
protected:
    void SetUp() override {
        DisplayFixture::SetUp();
        frame();
    }

    // Scale x at each frame until `seconds` of game time have passed.
    struct Sample {
        double time;
        int phase;
        // What the read callback returned after the frame: scale x in one test, local y in
        // another.
        float value;
    };
    template <class F>
    std::vector<Sample> run(double seconds, BaseAnim* anim, F read) {
        std::vector<Sample> out;
        // The end is fixed before the loop, and time is tested before each frame, so the last
        // sample may lie just past it.
        double end = engine::Time::time() + seconds;
        while (engine::Time::time() < end) {
            frame();
            out.push_back({engine::Time::time(), anim->AnimDirect, read()});
        }
        return out;
    }
};

TEST_F(AnimTest, ScaleCycleSwellsThenShrinksAroundTheSourceScale) {
    auto a = make<AnimScale>("Tile");
    // Set before Init, which takes the node's scale as the source scale; the later sizes are
    // measured from this 2.
    a->node()->setLocalScale({2, 2, 1});
    a->Init(Table{{"isLoop", false}});
    EXPECT_FLOAT_EQ(a->framespeed(), 0.008f);
    EXPECT_EQ(a->Source_Loc_Scale, 2.f);
    a->RunAnim(false);
    const double t0 = engine::Time::time();
    auto samples = run(2.0, a, [&] { return a->node()->localScale().x; });

    float maxScale = 0, minScale = 10;
    // Zero stands for "phase not seen yet". That works because the clock has already moved past 0
    // in SetUp.
    double phase1At = 0, phase2At = 0, phase3At = 0;
    for (auto& s : samples) {
        maxScale = std::max(maxScale, s.value);
        minScale = std::min(minScale, s.value);
        if (s.phase == 1 && phase1At == 0) phase1At = s.time;
        if (s.phase == 2 && phase2At == 0) phase2At = s.time;
        if (s.phase == 3 && phase3At == 0) phase3At = s.time;
    }
    const double frame = engine::Time::kManualStep;
    // The ramp covers 0.05 in 0.2 s, so the tolerance is the distance covered in one frame. A ramp
    // that moves in frame steps can miss its end value by up to that much.
    EXPECT_NEAR(maxScale, 2.05f, 0.05f * frame / 0.2 + 1e-5);
    EXPECT_NEAR(minScale, 2 - 0.22f, 0.22f * frame / 0.5 + 1e-5);
    // Phase 0 is timed from RunAnim; each later phase lasts its time plus
    // the event that starts its clock.
    EXPECT_GT(phase1At - t0, 0.2);
    EXPECT_LE(phase1At - t0, 0.2 + frame + 1e-6);
    // With a frame of 1/60 s, phase 1 lasts between about 0.217 and 0.233 s: its 0.2 s, one frame
    // to start the clock, and up to one more to notice the end.
    EXPECT_GT(phase2At - phase1At, 0.2 + frame - 1e-6);
    EXPECT_LE(phase2At - phase1At, 0.2 + 2 * frame + 1e-6);
    EXPECT_GT(phase3At - phase2At, 0.5 + frame - 1e-6);
    EXPECT_LE(phase3At - phase2At, 0.5 + 2 * frame + 1e-6);
    // One cycle without looping: it stops at the source scale, z back to 1.
    EXPECT_FALSE(a->isRunAnim());
    // Compared exactly, so any rounding left over from adding and subtracting steps would show.
    EXPECT_EQ(a->node()->localScale().x, 2.f);
    EXPECT_EQ(a->node()->localScale().y, 2.f);
    EXPECT_EQ(a->node()->localScale().z, 1.f);
    EXPECT_FALSE(a->isFrameRunning());
    EXPECT_EQ(a->AnimDirect, 0);
}

TEST_F(AnimTest, QuickSelectAndDeselectRestoresTheExactScale) {
    auto a = make<AnimScale>("Tile");
    a->node()->setLocalScale({0.9f, 0.9f, 1});
    a->Init(Table{{"isLoop", true}});
    a->RunAnim(true);
    // Seven frames stop the animation partway through its growth, where the scale is neither the
    // source nor an end value.
    frames(7);
    EXPECT_NE(a->node()->localScale().x, 0.9f);
    a->StopAnim();
    EXPECT_EQ(a->node()->localScale().x, 0.9f);
    EXPECT_EQ(a->node()->localScale().y, 0.9f);
    EXPECT_FALSE(a->isRunAnim());
    // Further frames must not move the node, which shows that no frame handler is still at work
    // after StopAnim.
    frames(5);
    EXPECT_EQ(a->node()->localScale().x, 0.9f);

    // Looping keeps breathing past one cycle.
    a->RunAnim(false);
    // At 60 frames a second this is about 3.3 s, while the unlooped cycle in the first test is
    // over within 2 s.
    frames(200);
    EXPECT_TRUE(a->isRunAnim());
}

TEST_F(AnimTest, StartDelayIsMeasuredFromRunAnim) {
    auto a = make<AnimScale>("Tile");
    a->Init(Table{{"AnimDelay", 1.0}, {"isLoop", true}});
    a->RunAnim(false);
    const double t0 = engine::Time::time();
    double firstMove = -1;
    // The 3 s limit keeps the loop finite. If nothing moves, firstMove stays at -1 and the lower
    // bound below fails.
    while (firstMove < 0 && engine::Time::time() < 3) {
        frame();
        if (a->node()->localScale().x != 1.f) firstMove = engine::Time::time();
    }
    // The event that ends the delay, then one to start the clock, then the move.
    const double frame = engine::Time::kManualStep;
    EXPECT_GT(firstMove - t0, 1.0 + 2 * frame - 1e-6);
    EXPECT_LE(firstMove - t0, 1.0 + 3 * frame + 1e-6);
    // The delay is used up as it runs, so the field reads 0 afterwards.
    EXPECT_EQ(a->AnimDelay, 0.f);
}

TEST_F(AnimTest, InitRunsOnceAndAutoStarts) {
    auto a = make<AnimScale>("Tile");
    // Set before Init, because Init is what starts the animation here.
    a->autoStart(true);
    a->Init(Table{{"ScaleBig", 0.5}, {"ToBigTime", 1.0}});
    EXPECT_TRUE(a->isInit());
    EXPECT_TRUE(a->isRunAnim());
    EXPECT_FLOAT_EQ(a->ScaleBig, 0.5f);
    // A key left out of the table keeps its default.
    EXPECT_FLOAT_EQ(a->ScaleSmall, 0.22f);
    // The second Init is ignored as a whole, so ScaleBig keeps the 0.5 from the first.
    a->Init(Table{{"ScaleBig", 0.1}});
    EXPECT_FLOAT_EQ(a->ScaleBig, 0.5f);

    // RunAnim initialises an untouched animation with the defaults.
    auto b = make<AnimUpDown>("Lock");
    b->RunAnim(false);
    EXPECT_TRUE(b->isInit());
    EXPECT_TRUE(b->isRunAnim());
    EXPECT_FALSE(b->isLoop());
    // StopAnim on an AnimScale that never ran Init does nothing.
    auto c = make<AnimScale>("Idle");
    c->node()->setLocalScale({3, 3, 3});
    c->StopAnim();
    // A finished scale cycle sets z to 1, so a z still at 3 shows that nothing was written.
    EXPECT_EQ(c->node()->localScale().z, 3.f);
}

TEST_F(AnimTest, UpDownBobsAroundTheSourceYAndVariesDistances) {
    // A fixed seed makes the drawn distances the same on every run.
    engine::Random::seed(7);
    auto a = make<AnimUpDown>("Lock");
    a->node()->setLocalPosition({1.5f, 2, 0.3f});
    a->Init(Table{{"isLoop", true}, {"RanPos", 1}, {"UpTime", 0.2}, {"DownTime", 0.2}});
    EXPECT_FLOAT_EQ(a->S_UpDis, 0.08f);
    a->RunAnim(false);
    float hi = -10, lo = 10;
    std::vector<float> ups;
    int lastPhase = 0;
    for (int i = 0; i < 60 * 10; ++i) {
        frame();
        auto p = a->node()->localPosition();
        EXPECT_EQ(p.x, 1.5f);
        if (i > 5) {
            // The node started at z 0.3, so 0 shows that the animation writes z itself. The first
            // frames are left out because it has not moved the node yet.
            EXPECT_EQ(p.z, 0.f);
        }
        hi = std::max(hi, p.y);
        lo = std::min(lo, p.y);
        // Going from phase 3 back to 0 marks the end of a cycle.
        if (lastPhase == 3 && a->AnimDirect == 0) {
            EXPECT_EQ(p.y, 2.f);  // put back exactly at each cycle's end
            ups.push_back(a->UpDis);
        }
        lastPhase = a->AnimDirect;
    }
    // Must hold before ups[0] is read below.
    ASSERT_GE(ups.size(), 5u);
    bool varied = false;
    for (float u : ups) {
        // Distances stay between half and one and a half times the base: 0.08 gives 0.04 to 0.12.
        EXPECT_GE(u, 0.04f);
        EXPECT_LE(u, 0.12f);
        varied = varied || u != ups[0];
    }
    EXPECT_TRUE(varied);
    EXPECT_LE(hi, 2 + 0.12f + 1e-5f);
    EXPECT_GT(hi, 2.03f);
    EXPECT_LT(lo, 1.97f);

    a->StopAnim();
    EXPECT_EQ(a->node()->localPosition().y, 2.f);
}

TEST_F(AnimTest, UpDownWithoutLoopStopsAtTheSource) {
    auto a = make<AnimUpDown>("Lock");
    a->node()->setLocalPosition({0, -1, 0});
    a->Init(Table{{"UpTime", 0.1}, {"DownTime", 0.1}, {"UpDis", 0.5}});
    a->RunAnim(false);
    auto samples = run(1.0, a, [&] { return a->node()->localPosition().y; });
    float hi = -10;
    for (auto& s : samples) hi = std::max(hi, s.value);
    // The top is -1 + 0.5 = -0.5. At 60 frames a second one frame covers about 0.083, so the limit
    // of -0.6 allows for a last step that falls short.
    EXPECT_GT(hi, -0.6f);
    EXPECT_FALSE(a->isRunAnim());
    EXPECT_EQ(a->node()->localPosition().y, -1.f);
}

TEST_F(AnimTest, RotationStepsPerFrameEventAndWrapsOnlyAtExactly360) {
    struct Case {
        int add;
        bool loop;
        bool reverse;
        int events;
        float expectCurrent;
        bool running;
    };
    const Case cases[] = {
        {7, false, true, 100, 700, true},  // never hits 360: keeps growing
        {1, false, true, 360, 0, false},   // one full turn, then stops
        {1, true, true, 365, 5, true},     // wraps to 0 and goes on
        {10, true, false, 40, 40, true},   // clockwise with reverse off
    };
    for (const auto& c : cases) {
        auto a = make<AnimRotation>("Glow");
        a->Init(Table{{"Add_Rotation_z", c.add}, {"isLoop", c.loop}, {"ReverseRotation", c.reverse}});
        EXPECT_EQ(a->ReverseValue, c.reverse ? 1 : -1);
        a->RunAnim(false);
        frame();  // the dispatch clock starts
        frames(c.events);
        // The angle goes back to 0 only when it equals 360. Steps of 7 pass from 357 to 364 and
        // reach 700 after 100 events, while steps of 10 hit 360 after 36 events and stand at 40
        // after 40.
        EXPECT_EQ(a->Current_Rotation_z, c.expectCurrent) << c.add;
        EXPECT_EQ(a->isRunAnim(), c.running) << c.add;
        float z = a->node()->localEulerAngles().z;
        // The counter can exceed a full turn and its sign depends on the direction, so it is
        // wrapped before being compared with the node's angle.
        EXPECT_NEAR(z, engine::wrapDegrees(c.expectCurrent * a->ReverseValue), 1e-3f) << c.add;
        a->Dispose();
    }
}

TEST_F(AnimTest, DisposeStopsTheFrameHandler) {
    auto a = make<AnimRotation>("Glow");
    a->RunAnim(false);
    frames(5);
    EXPECT_TRUE(a->isFrameRunning());
    a->Dispose();
    EXPECT_TRUE(a->deleted());
    EXPECT_FALSE(a->isFrameRunning());
    // Frames after Dispose must pass without the handler touching the disposed animation.
    frames(2);

    // Destroying the node by other means disposes it first.
    auto b = make<AnimScale>("Tile");
    b->RunAnim(false);
    b->node()->destroy();
    frame();
    EXPECT_EQ(scene.findNode("Tile"), nullptr);
}

}  // namespace
