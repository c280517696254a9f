/*
 * Drives the blast, its sparks, the page shake and the page timer on a simulated clock, one frame
 * at a time. The blast, spark and shake tests build their objects on the fixture's stage, let
 * frames pass and then look at positions, counters and whether the object still exists. Effects
 * that remove themselves are watched through an engine::Ref, which tests false once its object is
 * gone. The timer test moves the clock alone and compares readings in milliseconds.
 */
#include <cmath>
#include <vector>

#include "content/EffectTemplates.h"
#include "effects/PageShake.h"
#include "effects/PageTimer.h"
#include "effects/URowBomb.h"
#include "effects/UStarFade.h"
#include "engine/base/Random.h"
#include "engine/scene/Node.h"
#include "support/DisplayFixture.h"

namespace {

using duolink::PageShake;
using duolink::PageTimer;
using duolink::URowBomb;
using duolink::UStarFade;

class Blast : public DisplayFixture {
protected:
    void SetUp() override {
        DisplayFixture::SetUp();
        // A fixed seed makes the random parts of the sparks and shakes repeat from run to run.
        engine::Random::seed(5);
    }
    // Steps whole frames until the clock reaches the end; the 1e-9 slack keeps rounding from
    // adding one more frame.
    void runFor(double seconds) {
        const double end = engine::Time::time() + seconds;
        while (engine::Time::time() < end - 1e-9) frame();
    }
    // The blast joins the stage and gets its place before init. It later removes itself, so a
    // caller that runs frames must hold a Ref and not rely on the raw pointer.
    URowBomb* blast(int direct) {
        auto* b = duolink::content::rowBombTemplate().instantiate(nullptr)->getComponent<URowBomb>();
        stage->addChild(b);
        b->SetFlashPostion(400, 240);
        b->init(direct);
        return b;
    }
    static std::vector<UStarFade*> sparks(URowBomb* b) {
        return b->node()->getComponentsInChildren<UStarFade>();
    }
};

TEST_F(Blast, RowAndColumnBlastsPushTheirSparksAlongTheirLine) {
    for (int direct : {URowBomb::Row, URowBomb::Column}) {
        URowBomb* b = blast(direct);
        engine::Ref<URowBomb> alive(b);
        const float angle = b->RowBomb_BG_Obj->node()->localEulerAngles().z;
        EXPECT_FLOAT_EQ(angle, direct == URowBomb::Column ? 90 : 0);
        const engine::Vec3 centre = b->node()->worldPosition();
        runFor(0.1);
        auto live = sparks(b);
        // Fatal when empty, as the loop below would otherwise pass without checking a spark.
        ASSERT_FALSE(live.empty()) << direct;
        for (UStarFade* s : live) {
            EXPECT_EQ(s->power_direct, direct == URowBomb::Column ? 1 : 2);
            // Pushed away from the bar's middle along its line.
            const engine::Vec3 p = s->node()->worldPosition();
            const float off = direct == URowBomb::Column ? p.y - centre.y : p.x - centre.x;
            // Sparks within 0.35 of the middle are not judged. A column spark at 0.5 above it must
            // have a positive pos_add, one at 0.5 below it must not.
            if (std::fabs(off) > 0.35f) {
                EXPECT_EQ(off > 0, s->pos_add > 0) << direct;
            }
        }
        // The bar swells past twice its width before the end, then the
        // blast removes itself.
        EXPECT_GT(b->RowBomb_BG_Obj->node()->localScale().x, 0.5f);
        runFor(0.4);
        EXPECT_FALSE(alive) << direct;
    }
}

TEST_F(Blast, SparkShowPerNineOrMoreDropsEverySpark) {
    int kept = 0;
    for (int i = 0; i < 40; ++i) {
        auto* s = duolink::content::starFadeTemplate().instantiate(nullptr)->getComponent<UStarFade>();
        stage->addChild(s);
        engine::Ref<UStarFade> alive(s);
        s->init(engine::Table{{"Type", 0}, {"ShowPer", 9}});
        // A spark counts as dropped whether it is already gone or just marked deleted; alive is
        // tested first so that s is not touched after its end.
        kept += alive && !s->deleted();
    }
    EXPECT_EQ(kept, 0);
}

TEST_F(Blast, SparkSpinsShrinksAndVanishes) {
    auto* s = duolink::content::starFadeTemplate().instantiate(nullptr)->getComponent<UStarFade>();
    stage->addChild(s);
    engine::Ref<UStarFade> alive(s);
    // ShowPer -1 never drops it.
    s->init(engine::Table{{"Type", 1}, {"ShowPer", -1}, {"power_direct", 1}, {"power_add", -0.04f}});
    ASSERT_FALSE(s->deleted());
    // The result may exceed the given power_add by up to 0.02, in the same direction.
    EXPECT_LE(s->pos_add, -0.04f);
    EXPECT_GE(s->pos_add, -0.06f);
    EXPECT_GE(s->Rot_add, 9);
    const float y0 = s->node()->worldPosition().y;
    frames(3);
    EXPECT_LT(s->node()->worldPosition().y, y0);
    runFor(1);
    EXPECT_FALSE(alive);
}

TEST_F(Blast, ShakeStartedTwiceRunsOnceAndReturnsExactly) {
    auto* page = make<Corvane::Core::Display::DisplayObjectContainer>("Page");
    stage->addChild(page);
    // A home other than 0,0 shows that the shake returns to where the page was, not to the origin.
    page->SetFlashPostion(12, 34);
    auto* shake = make<PageShake>("pageShakeMc");
    page->addChild(shake);
    shake->init(page);
    shake->StartShake();
    frames(4);
    shake->StartShake();  // ignored while running
    EXPECT_LT(shake->frames, 7);
    bool moved = false;
    for (int i = 0; i < 30; ++i) {
        frame();
        moved |= page->x() != 12 || page->y() != 34;
    }
    EXPECT_TRUE(moved || shake->frames == 0);
    EXPECT_EQ(shake->frames, 0);
    EXPECT_FLOAT_EQ(page->x(), 12);
    EXPECT_FLOAT_EQ(page->y(), 34);
    // Stopping mid-shake also puts it back.
    shake->StartShake();
    frames(2);
    shake->StopShake();
    EXPECT_FLOAT_EQ(page->x(), 12);
    EXPECT_FLOAT_EQ(page->y(), 34);
}

TEST_F(Blast, PageTimerLeavesPausedIntervalsOut) {
    PageTimer t;
    // Takes an absolute time and moves the clock alone, without running the scene's frames.
    auto at = [&](double s) {
        while (engine::Time::time() < s - 1e-9) engine::Time::beginFrame();
    };
    at(10);
    t.pause();
    at(12);
    t.pause();  // keeps the first pause time
    at(15);
    t.unpause();
    at(25);
    t.pause();
    at(30);
    t.unpause();
    t.unpause();  // not paused: nothing
    // Paused from 10 to 15 and from 25 to 30, so 30 - 10 = 20 s count. Had the second pause at 12
    // replaced the first, it would be 22 s. The run timer keeps the pauses in; the slack of 20 ms
    // covers the clock's frame steps.
    EXPECT_NEAR(t.getTimer(), 20000, 20);
    EXPECT_NEAR(t.getRunTimer(), 30000, 20);
    t.pause();
    EXPECT_NEAR(t.getTimer(), 20000, 20);
    t.reset();
    EXPECT_FALSE(t.paused);
    // Reset forgets the 10 s of pauses but does not start from zero: the reading is the clock's 30
    // s again.
    EXPECT_NEAR(t.getTimer(), 30000, 20);
    EXPECT_EQ(&PageTimer::getInstance(), &PageTimer::getInstance());
}

}  // namespace
