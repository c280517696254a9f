/*
 * Checks the digit display: which digits it shows and where, and how its counter and pulse effects
 * bring in a new value. A display is made from a style, put on the stage and initialised;
 * setNumber shows a value directly, while TweenToNumber hands the change to the effect the style
 * names. Two readers, one for the digits and one for their positions, turn the slots back into
 * values to compare. The counter tests depend on simulated time, since each step waits for its
 * interval.
 */
#include <string>
#include <algorithm>
#include <vector>

#include "content/NumberTemplates.h"
#include "effects/ChangeTweenNum.h"
#include "effects/GameScoreScript.h"
#include "effects/Num.h"
#include "effects/SaleTweenNum.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"
#include "support/DisplayFixture.h"

namespace {

using duolink::GameScoreScript;
using duolink::Num;
using duolink::content::NumberStyle;

// Counts the calls made to it by name.
class CallbackSink : public engine::Component {
public:
    // Built on first use and linked to Callable's own table; this is what lets the counter reach
    // Counted through the string "Counted".
    static const engine::CallTable& calls() {
        static const engine::CallTable t(&engine::Callable::calls(),
                                         {{"Counted", engine::CallTable::method(&CallbackSink::Counted)}});
        return t;
    }
    const engine::CallTable& callTable() const override { return calls(); }
    void Counted() { ++count; }
    int count = 0;
};

class NumberDisplay : public DisplayFixture {
protected:
    // Returns a display that is on the stage, placed and initialised, in that order; the tests
    // that make several dispose of each before the next.
    GameScoreScript* number(NumberStyle style) {
        auto* g = duolink::content::numberTemplate(style).instantiate(nullptr)->getComponent<GameScoreScript>();
        stage->addChild(g);
        g->SetFlashPostion(400, 240);
        g->init();
        return g;
    }
    // The width of 0.5 is in scene units and comes out as a spacing of 50 in the x values that the
    // tests compare.
    static NumberStyle style(int wei, NumberStyle::Effect e = NumberStyle::Effect::None, bool showAll = false) {
        NumberStyle s;
        s.set = "ScoreNum";
        s.wei = wei;
        s.numWidth = 0.5f;
        s.effect = e;
        s.showAll = showAll;
        return s;
    }
    // The digits shown, most significant first; each slot's visible image
    // must match its digit and be the only one visible.
    static std::string shown(const GameScoreScript* g) {
        std::string out;
        // Slot 0 holds the ones digit, so the walk starts at the back. Testing before the
        // decrement lets the unsigned index stop at 0 without wrapping.
        for (size_t i = g->NumList.size(); i-- > 0;) {
            const Num* s = g->NumList[i].get();
            // Hidden slots are left out, so blank leading places add nothing to the text.
            if (!s->shown()) continue;
            int visible = 0, which = -1;
            for (int d = 0; d < 10; ++d)
                if (s->NumberArray[size_t(d)]->visible()) ++visible, which = d;
            EXPECT_EQ(visible, 1) << "slot " << i;
            EXPECT_EQ(which, s->currentNum) << "slot " << i;
            out += char('0' + s->currentNum);
        }
        return out;
    }
    // Goes from the ones digit upward, the reverse of the order in shown().
    static std::vector<float> xs(const GameScoreScript* g) {
        std::vector<float> out;
        for (auto& s : g->NumList)
            if (s->shown()) out.push_back(s->x());
        return out;
    }
    void runFor(double seconds) {
        const double end = engine::Time::time() + seconds;
        while (engine::Time::time() < end - 1e-9) frame();
    }
};

TEST_F(NumberDisplay, SlotsAreLaidOutByAlignmentAndWidth) {
    struct Case {
        const char* align;
        int value;
        std::vector<float> x;  // ones digit first
    };
    // With a spacing of 50, the four digits of 1205 span 200 around 0, so the ones digit is
    // centred at 100 - 25 = 75 and the others follow to the left. Aligned left, 120 begins at 25
    // and its ones digit lands at 25 + 2 * 50 = 125; aligned right, the ones digit stays at -25.
    const Case cases[] = {
        {"center", 7, {0}},
        {"center", 1205, {75, 25, -25, -75}},
        {"center", 120, {50, 0, -50}},
        {"left", 120, {125, 75, 25}},
        {"right", 120, {-25, -75, -125}},
    };
    for (const Case& c : cases) {
        NumberStyle s = style(4);
        s.align = c.align;
        auto* g = number(s);
        g->setNumber(c.value);
        EXPECT_EQ(shown(g), std::to_string(c.value)) << c.align;
        std::vector<float> got = xs(g);
        ASSERT_EQ(got.size(), c.x.size()) << c.align << " " << c.value;
        for (size_t i = 0; i < got.size(); ++i) EXPECT_FLOAT_EQ(got[i], c.x[i]) << c.align << " " << c.value;
        g->Dispose();
    }
}

TEST_F(NumberDisplay, ValuesShowTheRightDigitsWithoutStaleOnes) {
    struct Case {
        int wei;
        bool showAll;
        std::vector<int> values;
        std::string last;
    };
    // The values go into one display in turn and the last is read, so a digit left from an earlier
    // value would show. 120 then 7 must blank two slots, and 1205 then 1005 must keep the inner
    // zeros. A value too long for its slots loses its top digits (123 in two slots is 23), and a
    // negative one shows 0.
    const Case cases[] = {
        {3, true, {5}, "005"},
        {3, true, {5, 120}, "120"},
        {4, false, {120, 7}, "7"},
        {4, false, {1205, 1005}, "1005"},
        {4, false, {0}, "0"},
        {2, false, {123}, "23"},
        {4, false, {-3}, "0"},
    };
    for (const Case& c : cases) {
        auto* g = number(style(c.wei, NumberStyle::Effect::None, c.showAll));
        for (int v : c.values) g->setNumber(v);
        EXPECT_EQ(shown(g), c.last) << c.values.back();
        // With showAll the leading zeros occupy their slots too, so the number of slots shown
        // equals wei whatever the value.
        if (c.showAll) {
            EXPECT_EQ(xs(g).size(), size_t(c.wei));
        }
        g->Dispose();
    }
}

TEST_F(NumberDisplay, FirstInViewIsTheLeftmostShownSlot) {
    auto* g = number(style(4));
    g->setNumber(45);
    auto p = g->getFirstInViewPoston();
    ASSERT_TRUE(p);
    // 45 fills two centred slots, the 5 at 25 and the 4 at -25.
    EXPECT_FLOAT_EQ(p->x, -25);
    // Setting -1 hides a slot; with none shown there is no position to return.
    for (auto& s : g->NumList) s->setNum(-1);
    EXPECT_FALSE(g->getFirstInViewPoston());
}

TEST_F(NumberDisplay, CounterStepsByPendingAmountAndSumsChanges) {
    auto* g = number(style(5, NumberStyle::Effect::Counter));
    auto* sink = engine::Node::create("sink")->addComponent<CallbackSink>();
    engine::Table v{{"addNum", 5}, {"callback", "Counted"}, {"callbackTarget", static_cast<engine::Object*>(sink)}};
    g->TweenToNumber(20, &v);
    auto* counter = dynamic_cast<duolink::ChangeTweenNum*>(g->NumTween.get());
    ASSERT_NE(counter, nullptr);
    EXPECT_FLOAT_EQ(counter->framespeed(), 0.2f);
    // Four steps of 5, 0.2 s apart; the first one interval after the start.
    std::vector<int> seen;
    // Records each change of the value, beginning with the 0 still there before the first step.
    // Four steps of 0.2 s take 0.8 s, so 1.2 s leaves room to notice a step too many.
    const double start = engine::Time::time();
    while (engine::Time::time() - start < 1.2) {
        frame();
        if (seen.empty() || seen.back() != g->currentScore) seen.push_back(g->currentScore);
    }
    EXPECT_EQ(seen, (std::vector<int>{0, 5, 10, 15, 20}));
    // The callback comes once at the end of the count, not once per step.
    EXPECT_EQ(sink->count, 1);

    // Two changes in a row: 20 pending, then 90 more makes 110 pending at
    // the fast interval, with step 30 only once 151 or more are pending.
    g->TweenToNumber(20, &v);
    g->TweenToNumber(90, &v);
    EXPECT_EQ(counter->AddScore, 110);
    EXPECT_FLOAT_EQ(counter->framespeed(), 0.01f);
    EXPECT_EQ(counter->tmp_add, 5);
    // 110 + 50 = 160 pending, past the limit of 151, so the step rises to 30.
    g->TweenToNumber(50, &v);
    EXPECT_EQ(counter->tmp_add, 30);
    runFor(2);
    // The 20 already shown plus 160 pending. The three calls merged into one count, which is why
    // the callback has run twice in all and not four times.
    EXPECT_EQ(g->currentScore, 180);
    EXPECT_EQ(shown(g), "180");
    EXPECT_EQ(sink->count, 2);
}

TEST_F(NumberDisplay, CounterStepRulesByPendingAmount) {
    struct Case {
        int add, step;
        float interval;
        int tmpAdd;
    };
    // Below 30 pending the interval is 0.2 and the asked step is used, with 5 in place of 0. From
    // 30 to 99 it is 0.02 with a step of at least 15, so 5 becomes 15 but 20 stays. From 100 it is
    // 0.01; the asked step holds at 100 and is raised to 30 at 151.
    const Case cases[] = {{29, 5, 0.2f, 5}, {30, 5, 0.02f, 15}, {99, 20, 0.02f, 20},
                          {100, 5, 0.01f, 5}, {151, 5, 0.01f, 30}, {300, 10, 0.01f, 30}, {20, 0, 0.2f, 5}};
    for (const Case& c : cases) {
        auto* g = number(style(5, NumberStyle::Effect::Counter));
        engine::Table v{{"addNum", c.step}};
        g->TweenToNumber(c.add, &v);
        auto* counter = dynamic_cast<duolink::ChangeTweenNum*>(g->NumTween.get());
        EXPECT_FLOAT_EQ(counter->framespeed(), c.interval) << c.add;
        EXPECT_EQ(counter->tmp_add, c.tmpAdd) << c.add;
        g->Dispose();
    }
}

TEST_F(NumberDisplay, CounterDelayWaitsGameTimeAndIsKept) {
    auto* g = number(style(5, NumberStyle::Effect::Counter));
    engine::Table v{{"addNum", 5}, {"delay", 0.5f}};
    g->TweenToNumber(10, &v);
    runFor(0.6);
    // The delay of 0.5 is over, but the first step needs another interval of 0.2 and so comes at
    // 0.7. At 0.8 one step has been made; the next is due at 0.9.
    EXPECT_EQ(g->currentScore, 0);
    runFor(0.2);
    EXPECT_EQ(g->currentScore, 5);
    runFor(1);
    EXPECT_EQ(g->currentScore, 10);
    // The delay stays for later changes without the key.
    engine::Table noDelay{{"addNum", 5}};
    g->TweenToNumber(5, &noDelay);
    runFor(0.6);
    EXPECT_EQ(g->currentScore, 10);
    runFor(0.2);
    EXPECT_EQ(g->currentScore, 15);
}

TEST_F(NumberDisplay, ReInitShowsAtOnceOnACounterAndLeavesAPulse) {
    auto* counted = number(style(5, NumberStyle::Effect::Counter));
    engine::Table v{{"addNum", 5}};
    // 200 pending counts at the fast interval, so 0.05 s later it is still under way when ReInit
    // interrupts it.
    counted->TweenToNumber(200, &v);
    runFor(0.05);
    counted->ReInit(42);
    EXPECT_EQ(counted->currentScore, 42);
    EXPECT_EQ(shown(counted), "42");
    runFor(1);
    EXPECT_EQ(counted->currentScore, 42);  // pending steps dropped

    auto* pulsed = number(style(3, NumberStyle::Effect::Pulse));
    pulsed->TweenToNumber(9);
    // A display with a pulse ignores ReInit and keeps its 9.
    pulsed->ReInit(0);
    EXPECT_EQ(shown(pulsed), "9");
    // Without an effect yet, ReInit sets the value; a later init acts as
    // ReInit(0).
    auto* plain = number(style(3));
    plain->setNumber(77);
    plain->ReInit(12);
    EXPECT_EQ(shown(plain), "12");
    plain->init();
    EXPECT_EQ(shown(plain), "0");
}

TEST_F(NumberDisplay, PulseShowsAtOnceSwellsAndRestartsFromOne) {
    auto* g = number(style(3, NumberStyle::Effect::Pulse));
    g->TweenToNumber(8);
    EXPECT_EQ(shown(g), "8");
    auto scale = [&] { return g->node()->localScale().x; };
    float peak = 1;
    for (int i = 0; i < 18; ++i) {
        frame();
        peak = std::max(peak, scale());
    }
    EXPECT_GT(peak, 1.4f);
    // 1.5 is the ceiling of the swell; the scale must come near it without passing it.
    EXPECT_LE(peak, 1.5f);
    // Started again mid-pulse: back to about 1 and growing.
    g->TweenToNumber(9);
    frames(2);
    // A pulse that carried on from the swollen scale would still be well above 1.1 here.
    EXPECT_LT(scale(), 1.1f);
    EXPECT_EQ(shown(g), "9");
    runFor(1);
    EXPECT_FLOAT_EQ(scale(), 1.0f);
}

TEST_F(NumberDisplay, UnknownEffectNameLogsAndLeavesTheValue) {
    auto* g = number(style(3, NumberStyle::Effect::Pulse));
    g->setNumber(4);
    // Replaces the effect's template after init, so that the next tween meets a plain NumEffect
    // under a name the display does not know.
    g->Effect_Link = engine::Template("odd", [](engine::Node* parent) {
        engine::Node* n = engine::Node::create("odd", parent);
        n->addComponent<duolink::NumEffect>();
        return n;
    });
    g->TweenToNumber(50);
    // The odd spellings are the logged text itself; correcting them here alone would make the
    // check fail.
    EXPECT_TRUE(logged("eroor=====init========================="));
    EXPECT_TRUE(logged("eroor=====cahnge========================="));
    EXPECT_EQ(shown(g), "4");
}

TEST_F(NumberDisplay, EveryDigitSetHasItsOwnLook) {
    std::vector<std::pair<int, int>> sizes;
    for (const std::string& name : duolink::content::kDigitSetNames) {
        const Num::DigitSet& set = duolink::content::digitSet(name);
        for (auto& t : set) ASSERT_TRUE(t) << name;
        // Digit 8 is the sample for each set. Its texture size is copied out before the node is
        // destroyed.
        auto* n = set[8].instantiate(nullptr);
        auto* r = n->getComponent<engine::SpriteRenderer>();
        ASSERT_TRUE(r && r->material().mainTexture) << name;
        sizes.emplace_back(r->material().mainTexture->width(), r->material().mainTexture->height());
        n->destroy();
    }
    // Heights differ enough between the sets to tell them apart.
    for (size_t i = 0; i < sizes.size(); ++i)
        for (size_t j = i + 1; j < sizes.size(); ++j) EXPECT_NE(sizes[i].second, sizes[j].second) << i << "," << j;
}

}  // namespace
