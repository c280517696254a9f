/*
 * Tests the score that flies to a target along a curve and the score that pops up, together with
 * the three-key spline and the duration rule behind the flight. The spline and duration tests are
 * plain calculations; the others put an effect on a page, start it with init and a parameter
 * table, and run frames. Each effect ends in its own way: the flight reports its score on the page
 * and disappears, while the pop removes itself or, when an end event is asked for, leaves that to
 * the listener.
 */
#include <cmath>
#include <string>
#include <vector>

#include "content/EffectTemplates.h"
#include "core/events/Event.h"
#include "effects/FlyScoreStyle.h"
#include "effects/GameScoreScript.h"
#include "effects/PopScoreStyle.h"
#include "effects/Spline.h"
#include "engine/base/Random.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"
#include "support/DisplayFixture.h"

namespace {

using duolink::FlyScoreStyle;
using duolink::PopScoreStyle;
using duolink::Spline;
using Corvane::Core::Events::Event;

// A container that answers as a page; the tests listen on it for the flight's end event.
class PageBox : public Corvane::Core::Display::DisplayObjectContainer {
public:
    bool isPage() const override { return true; }
};

class ScoreEffects : public DisplayFixture {
protected:
    void SetUp() override {
        DisplayFixture::SetUp();
        // The flight's middle key has a random part, so the seed is fixed.
        engine::Random::seed(11);
        page = make<PageBox>("Page");
        stage->addChild(page);
    }
    void runFor(double seconds) {
        const double end = engine::Time::time() + seconds;
        while (engine::Time::time() < end - 1e-9) frame();
    }
    // Puts the effect on the page but leaves init to the caller, as the arguments differ by effect
    // and the page has to be in place first.
    template <class T>
    T* effect(const engine::Template& t) {
        auto* e = t.instantiate(nullptr)->getComponent<T>();
        page->addChild(e);
        return e;
    }
    PageBox* page = nullptr;
};

TEST(SplineTest, PassesItsKeysDipsBeforeRisingAndEndsExactly) {
    // The keys sit at 0, 0.5 and 1; beyond 1 the curve holds its last value.
    Spline s(0, -2, 100);
    EXPECT_FLOAT_EQ(s.getPoint(0), 0);
    EXPECT_FLOAT_EQ(s.getPoint(0.5f), -2);
    EXPECT_FLOAT_EQ(s.getPoint(1), 100);
    EXPECT_FLOAT_EQ(s.getPoint(1.5f), 100);
    float lowest = 0;
    for (int i = 1; i < 50; ++i) lowest = std::min(lowest, s.getPoint(i / 100.0f));
    EXPECT_LT(lowest, 0);
    // Tangents: one-sided at the ends, centred inside.
    EXPECT_FLOAT_EQ(s.Get2Keys(0, 1), -2);
    // The tangents follow from the keys 0, -2 and 100: -2 - 0 = -2 at the start, (100 - 0) / 2 =
    // 50 in the middle, 100 - (-2) = 102 at the end.
    EXPECT_FLOAT_EQ(s.Get2Keys(1, 1), 50);
    EXPECT_FLOAT_EQ(s.Get2Keys(2, 1), 102);
    s.Set2Keys(2, 0, 80);
    EXPECT_FLOAT_EQ(s.getPoint(1), 80);
    // A row that does not exist reads as 0.
    EXPECT_FLOAT_EQ(s.Get2Keys(5, 0), 0);
}

TEST(FlyScoreDuration, GrowsWithDistanceBetweenItsBounds) {
    struct Case {
        float distance, maxTime, want;
    };
    // Short ways are held at 0.4 s, even a distance of 0, and long ones at maxTime: 300 gives 1 s,
    // or 0.8 s when that is the limit.
    for (Case c : {Case{1, 1, 0.4f}, Case{2, 1, 0.5f}, Case{300, 1, 1}, Case{300, 0.8f, 0.8f}, Case{0, 1, 0.4f}})
        EXPECT_FLOAT_EQ(FlyScoreStyle::Duration(c.distance, c.maxTime), c.want) << c.distance;
}

TEST_F(ScoreEffects, FlyInFollowsItsCurveLandsExactlyAndReportsTheScore) {
    std::vector<double> heard;
    page->addEventListener(Event::FLY_SCORE_END,
                           Corvane::Core::Events::DataEventHandlerFunction(
                               &heard, &heard, [&](Event& e) { heard.push_back(e.data().number()); }));
    auto* fly = effect<FlyScoreStyle>(duolink::content::flyScoreTemplate());
    engine::Ref<FlyScoreStyle> alive(fly);
    engine::Table para{{"maxTime", 0.8f}};
    fly->init(250, {100, 100}, {400, 100}, &para);
    EXPECT_FLOAT_EQ(fly->x(), 100);
    EXPECT_EQ(fly->Txt->currentScore, 250);
    // The middle key lies beyond the start, away from the end, by 1.02
    // times the way give or take 0.2; the y keys stay on the line.
    ASSERT_TRUE(fly->spX && fly->spY);
    EXPECT_FLOAT_EQ(fly->spX->Get2Keys(0, 0), 100);
    EXPECT_FLOAT_EQ(fly->spX->Get2Keys(2, 0), 400);
    // For a way of 300 the key lies around 400 - 306 = 94, between 34 and 154; the 0.01 is slack
    // for rounding.
    EXPECT_GE(fly->spX->Get2Keys(1, 0), 400 - 300 * 1.22f - 0.01f);
    EXPECT_LE(fly->spX->Get2Keys(1, 0), 400 - 300 * 0.82f + 0.01f);
    EXPECT_FLOAT_EQ(fly->spY->Get2Keys(1, 0), 100);
    // Mid-flight it is on its curve.
    runFor(0.4);
    ASSERT_TRUE(alive);
    bool onCurve = false;
    // Asks just whether some point of the curve is within half a pixel of x, so the test does not
    // depend on how the flight is eased over time.
    for (int i = 0; i <= 1000 && !onCurve; ++i) onCurve = std::fabs(fly->spX->getPoint(i / 1000.0f) - fly->x()) < 0.5f;
    EXPECT_TRUE(onCurve);
    // Now 0.7 s into a flight of 0.8 s: nothing may be reported yet. The next 0.15 s passes the
    // end.
    runFor(0.3);
    ASSERT_TRUE(alive);
    EXPECT_TRUE(heard.empty());
    // 300 px with "maxTime" 0.8: 0.8 s.
    runFor(0.15);
    EXPECT_EQ(heard, std::vector<double>{250});
    frame();
    EXPECT_FALSE(alive);
}

TEST_F(ScoreEffects, FlyInDelayPostponesTheFlight) {
    auto* fly = effect<FlyScoreStyle>(duolink::content::flyScoreTemplate());
    engine::Table para{{"delay", 0.5f}};
    fly->init(5, {0, 0}, {1, 0}, &para);
    engine::Ref<FlyScoreStyle> alive(fly);
    // A way of 1 takes the shortest time of 0.4 s, so with the delay the flight ends at 0.9 s:
    // still there at 0.8, gone by 1.1.
    runFor(0.8);
    EXPECT_TRUE(alive);
    runFor(0.3);
    EXPECT_FALSE(alive);
}

TEST_F(ScoreEffects, PopRisesTwelveStepsShrinksAndRemovesItself) {
    auto* pop = effect<PopScoreStyle>(duolink::content::popScoreTemplate());
    engine::Table para{{"initx", 300}, {"inity", 200}};
    pop->init(45, &para);
    EXPECT_FLOAT_EQ(pop->x(), 300);
    EXPECT_EQ(pop->Txt->currentScore, 45);
    // The plus sign sits left of the leftmost digit.
    Corvane::Core::Display::DisplayObject* sign = nullptr;
    // The sign is picked out among the display's sprites by the name of its texture.
    for (auto* r : pop->Txt->node()->getComponentsInChildren<engine::SpriteRenderer>())
        if (r->material().mainTexture && r->material().mainTexture->name() == "plus")
            sign = r->node()->getComponent<Corvane::Core::Display::DisplayObject>();
    ASSERT_NE(sign, nullptr);
    const float firstX = pop->Txt->getFirstInViewPoston()->x;
    // Half a digit width leads from the centre of the leftmost digit to its edge, and the sign
    // sits 8 further left.
    EXPECT_FLOAT_EQ(sign->x(), firstX - pop->Txt->numWidth / 2 - 8);
    const float startY = pop->node()->worldPosition().y;
    engine::Ref<PopScoreStyle> alive(pop);
    float top = startY;
    // The Ref is tested before pop is used, and the limit of 5 s ends the loop should the twelfth
    // step not come.
    while (alive && pop->frame < 12 && engine::Time::time() < 5) {
        frame();
        // The frame just run may have removed the pop, in which case top keeps the last height
        // seen.
        if (alive) top = pop->node()->worldPosition().y;
    }
    EXPECT_NEAR(top - startY, 0.1488f, 1e-4);
    runFor(0.5);
    EXPECT_FALSE(alive);
}

TEST_F(ScoreEffects, PopWithEndEventWaitsForItsListener) {
    auto* pop = effect<PopScoreStyle>(duolink::content::popScoreTemplate());
    int heard = 0;
    engine::Object* carried = nullptr;
    pop->addEventListener(Event::POP_SCORE_END, Corvane::Core::Events::DataEventHandlerFunction(
                                                    &heard, &heard, [&](Event& e) {
                                                        ++heard;
                                                        carried = e.data().object();
                                                    }));
    engine::Table para{{"endEvent", true}};
    pop->init(7, &para);
    engine::Ref<PopScoreStyle> alive(pop);
    // 2 s is well beyond the life of a pop without the end event, so being alive afterwards shows
    // that it waits to be disposed of.
    runFor(2);
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(carried, pop);
    ASSERT_TRUE(alive);
    pop->Dispose();
    frame();
    EXPECT_FALSE(alive);
}

}  // namespace
