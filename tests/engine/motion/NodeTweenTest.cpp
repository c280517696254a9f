/*
 * Runs tweens on real scene nodes, frame by frame, and checks where they end, when they call back
 * and what stops them. The fixture uses a manual clock that moves by a fixed step, so a number of
 * frames stands for an exact time: 60 frames are one second. Tests start a tween from a table of
 * named options, advance the scene with frames() and look at the node, at NodeTween::Count and at
 * a Receiver that records the callbacks by name. The last tests cover the easing curves, which
 * need no scene, and the fallback for an unknown curve name.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/motion/NodeTween.h"
#include "engine/base/Random.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"
#include "engine/base/Time.h"
#include "engine/app/Frame.h"

using namespace engine;

namespace {

// Records the operations the tweens call on it.
class Receiver : public Component {
public:
    // Callbacks are given as text, and this table is what links "Done" and "Started" to the
    // methods. An operation left out of it cannot be called by name.
    static const CallTable& calls() {
        static const CallTable t{&Callable::calls(),
                                 {{"Done", CallTable::method(&Receiver::Done)},
                                  {"Started", CallTable::method(&Receiver::Started)}}};
        return t;
    }
    const CallTable& callTable() const override { return calls(); }
    // Time and position are taken during the call, so a test can tell that the node had already
    // reached its end when the callback ran.
    void Done(const Value& v) {
        done.push_back(v);
        doneTime.push_back(Time::time());
        donePos.push_back(node()->worldPosition());
    }
    void Started() { startedAt.push_back(Time::frameCount()); }

    std::vector<Value> done;
    std::vector<double> doneTime;
    std::vector<Vec3> donePos;
    std::vector<std::uint64_t> startedAt;
};

class Killer : public Component {
public:
    // Destroys its node from within a frame's update, which lets a test hit the very frame in
    // which a tween is due to complete.
    void update() override {
        if (Time::frameCount() == atFrame) node()->destroy();
    }
    std::uint64_t atFrame = 0;
};

class NodeTweenTest : public ::testing::Test {
protected:
    void SetUp() override {
        Time::useManualClock();
        Time::reset();
        Random::seed(7);
    }
    void TearDown() override { Log::setSink({}); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            engine::runFrame(scene);
        }
    }
    // With eps 0 the values must be equal, which the tests use for end positions: a tween has to
    // land on its target and not just close to it.
    static void expectNear(Vec3 a, Vec3 b, float eps = 1e-4f) {
        EXPECT_NEAR(a.x, b.x, eps);
        EXPECT_NEAR(a.y, b.y, eps);
        EXPECT_NEAR(a.z, b.z, eps);
    }
    Scene scene;
};

TEST_F(NodeTweenTest, ScaleToAndScaleFromPassTheCurveAndLandExactly) {
    Node* a = Node::create("a");
    Node* b = Node::create("b");
    b->setLocalScale({0.8f, 0.8f, 1});
    // The option is spelled "easetype" here and "easeType" on the next line; both have to be
    // understood.
    NodeTween::ScaleTo(a, Table{{"scale", Vec3{2, 3, 1}}, {"time", 0.5}, {"easetype", "linear"}});
    NodeTween::ScaleFrom(b, Table{{"scale", Vec3{0, 0, 0}}, {"time", 0.3}, {"easeType", "easeOutBack"}});
    expectNear(b->localScale(), {0, 0, 0});  // the from-value applies at once
    frames(15);
    // 15 frames are 0.25 s, half of the 0.5 s: linear from 1 to 2 gives 1.5, and from 1 to 3 gives
    // 2.
    expectNear(a->localScale(), {1.5f, 2, 1});
    // The second tween lasts 0.3 s, or 18 frames, so the first samples still fall in the overshoot
    // before it settles at 0.8.
    float peak = 0;
    for (int i = 0; i < 30; ++i) {
        frames(1);
        peak = std::max(peak, b->localScale().x);
    }
    EXPECT_GT(peak, 0.8f);  // easeOutBack overshoots
    expectNear(a->localScale(), {2, 3, 1}, 0);
    expectNear(b->localScale(), {0.8f, 0.8f, 1}, 0);
    EXPECT_EQ(NodeTween::Count(a), 0);
    EXPECT_EQ(NodeTween::Count(b), 0);
}

TEST_F(NodeTweenTest, FadeReachesEveryMaterialUnderTheNode) {
    Node* root = Node::create("root");
    Node* child = Node::create("child", root);
    auto* r1 = root->addComponent<SpriteRenderer>();
    auto* r2 = child->addComponent<SpriteRenderer>();
    r1->material().color = {0.2f, 0.4f, 0.6f, 1};
    r2->material().setColor("_TintColor", {1, 1, 1, 0.5f});
    r2->material().color.a = 0.8f;
    auto* shared = child->addComponent<SpriteRenderer>();
    // Two renderers now share one material, which the fade therefore reaches by two routes; it
    // must still end at the same alpha.
    shared->materials()[0] = r1->materials()[0];
    NodeTween::FadeTo(root, 0.25f, 0.4f);
    frames(30);
    EXPECT_FLOAT_EQ(r1->material().color.a, 0.25f);
    // Only alpha fades; the other channels keep their values.
    EXPECT_FLOAT_EQ(r1->material().color.r, 0.2f);
    EXPECT_FLOAT_EQ(r2->material().color.a, 0.25f);
    EXPECT_FLOAT_EQ(r2->material().getColor("_TintColor").a, 0.25f);
}

TEST_F(NodeTweenTest, PathAtASpeedArrivesAtLengthOverSpeed) {
    Node* n = Node::create("walker");
    auto* rec = n->addComponent<Receiver>();
    // Length 3 + 4.01 at 2 units/s after a 0.99 s delay: arrival at 4.495 s.
    std::vector<Value> path = {Vec3{0, 0, 0}, Vec3{3, 0, 0}, Vec3{3, 4.01f, 0}};
    NodeTween::MoveTo(n, Table{{"path", path},
                               {"speed", 2},
                               {"delay", 0.99},
                               {"easetype", "linear"},
                               {"onstart", "Started"},
                               {"oncomplete", "Done"}});
    // 59 frames are 0.983 s, just short of the delay, and the 60th passes it at 1.0 s. The start
    // callback belongs to the end of the delay and not to the MoveTo call.
    frames(59);
    EXPECT_TRUE(rec->startedAt.empty());
    frames(1);
    EXPECT_EQ(rec->startedAt.size(), 1u);
    frames(105);  // 1.76 s of 3.505 s: 3.52 units along, on the second leg
    expectNear(n->worldPosition(), {3, 0.52f, 0}, 1e-3f);
    frames(150);
    ASSERT_EQ(rec->doneTime.size(), 1u);
    // Completion comes in the first frame at or after the arrival time: 4.495 s is 269.7 frames,
    // so frame 270 at 4.5 s. The tiny margin covers rounding in the summed clock.
    EXPECT_GE(rec->doneTime[0], 4.495 - 1e-9);
    EXPECT_LT(rec->doneTime[0], 4.495 + Time::kManualStep);
    expectNear(rec->donePos[0], {3, 4.01f, 0}, 0);
    EXPECT_EQ(rec->startedAt.size(), 1u);
}

TEST_F(NodeTweenTest, MoveToWorldOrLocalPosition) {
    Node* parent = Node::create("parent");
    parent->setLocalPosition({10, 0, 0});
    Node* world = Node::create("world", parent);
    Node* local = Node::create("local", parent);
    // The parent sits at x = 10, so reaching world x = 1 needs a local x of -9. With "islocal" the
    // same numbers go straight into the local position.
    NodeTween::MoveTo(world, Table{{"position", Vec3{1, 2, 0}}, {"time", 0.2}});
    NodeTween::MoveTo(local, Table{{"x", 1}, {"y", 2}, {"islocal", true}, {"time", 0.2}});
    // 13 frames are 0.217 s, the first frame past 0.2 s.
    frames(13);
    expectNear(world->worldPosition(), {1, 2, 0}, 0);
    expectNear(local->localPosition(), {1, 2, 0}, 0);
}

TEST_F(NodeTweenTest, ShakesStayWithinTheAmountAndReturnToTheStart) {
    Node* n = Node::create("button");
    n->setLocalPosition({1, 1, 0});
    n->setLocalScale({1, 1, 1});
    NodeTween::ShakePosition(n, Table{{"amount", Vec3{0, 0.08f, 0}}, {"time", 0.3}});
    NodeTween::ShakeScale(n, Table{{"amount", Vec3{0.25f, 0.25f, 0}}, {"time", 0.2}});
    bool moved = false, scaled = false;
    for (int i = 0; i < 12; ++i) {
        frames(1);
        Vec3 p = n->worldPosition(), s = n->localScale();
        // The amount for x is 0, so x must not move at all; y may stray by up to 0.08 to either
        // side.
        EXPECT_FLOAT_EQ(p.x, 1);
        EXPECT_LE(std::abs(p.y - 1), 0.08f);
        EXPECT_LE(std::abs(s.x - 1), 0.25f);
        // Without these flags a shake that did nothing would pass the limits above.
        moved |= p.y != 1;
        scaled |= s.x != 1;
    }
    EXPECT_TRUE(moved);
    EXPECT_TRUE(scaled);
    // 22 frames in total, or 0.367 s, are past both shakes, so the node must be exactly where it
    // began.
    frames(10);
    expectNear(n->worldPosition(), {1, 1, 0}, 0);
    expectNear(n->localScale(), {1, 1, 1}, 0);
}

TEST_F(NodeTweenTest, StopEndsEveryTweenWithoutCallbacks) {
    Node* n = Node::create("n");
    auto* rec = n->addComponent<Receiver>();
    NodeTween::MoveTo(n, Table{{"position", Vec3{5, 0, 0}}, {"time", 1}, {"oncomplete", "Done"}});
    NodeTween::ShakeScale(n, Table{{"amount", Vec3{0.5f, 0.5f, 0}}, {"time", 1}, {"oncomplete", "Done"}});
    frames(10);
    EXPECT_EQ(NodeTween::Count(n), 2);
    // A stopped move leaves the node where it is, unlike the shake, whose offset is taken back.
    Vec3 at = n->worldPosition();
    NodeTween::Stop(n);
    EXPECT_EQ(NodeTween::Count(n), 0);
    expectNear(n->localScale(), {1, 1, 1}, 0);  // a stopped shake is put back
    // Far beyond the 1 s of both tweens, so a callback that was merely postponed would show up
    // here.
    frames(90);
    expectNear(n->worldPosition(), at, 0);
    EXPECT_TRUE(rec->done.empty());
    // Each running tween is a component of the node, so stopping must remove those as well.
    EXPECT_TRUE(n->getComponents<NodeTween>().empty());
}

TEST_F(NodeTweenTest, CompletionIsCalledByNameOnceOnTheTargetWithParams) {
    Node* n = Node::create("n");
    auto* own = n->addComponent<Receiver>();
    auto* second = n->addComponent<Receiver>();
    Node* other = Node::create("other");
    auto* target = other->addComponent<Receiver>();
    auto params = std::make_shared<Table>(Table{{"LevelNum", 4}});
    NodeTween::ScaleTo(n,
                       Table{{"scale", 2}, {"time", 0.1}, {"oncomplete", "Done"}, {"oncompleteparams", 7}});
    // The node has no renderer, so there is nothing to fade, yet the tween still runs its time and
    // completes. Its callback goes to another node's component, with a table as the parameter.
    NodeTween::FadeTo(n, Table{{"alpha", 0},
                               {"time", 0.1},
                               {"oncomplete", "Done"},
                               {"oncompletetarget", Value(static_cast<Object*>(target))},
                               {"oncompleteparams", params}});
    frames(60);
    // Default target: every component of the tweened node that has it.
    ASSERT_EQ(own->done.size(), 1u);
    ASSERT_EQ(second->done.size(), 1u);
    EXPECT_EQ(own->done[0].number(), 7);
    // The explicit target replaces the default: the counts of 1 above show that the fade did not
    // call the node's own components too.
    ASSERT_EQ(target->done.size(), 1u);
    EXPECT_EQ(target->done[0].table()->get("LevelNum").number(), 4);

    // A missing operation is not an error; a non-text callback is.
    std::vector<std::string> lines;
    Log::setSink([&](LogLevel l, std::string_view s) {
        if (l >= LogLevel::Error) lines.emplace_back(s);
    });
    NodeTween::ScaleTo(n, Table{{"scale", 1}, {"time", 0.1}, {"oncomplete", "NoSuchThing"}});
    NodeTween::MoveTo(n, Table{{"x", 1}, {"time", 0.1}, {"oncomplete", 5}});
    frames(20);
    // The one error comes from the number 5 given as a callback; the unknown name is passed over
    // without one.
    EXPECT_EQ(lines.size(), 1u);
    EXPECT_EQ(own->done.size(), 1u);
}

TEST_F(NodeTweenTest, PingPongCallsCompletionAtEachEnd) {
    Node* n = Node::create("n");
    auto* rec = n->addComponent<Receiver>();
    NodeTween::MoveTo(n, Table{{"x", 1},
                               {"time", 0.505},
                               {"looptype", "pingPong"},
                               {"oncomplete", "Done"},
                               {"onstart", "Started"},
                               {"easetype", "linear"}});
    // 0.505 s is 30.3 frames, so an end is reached in the 31st frame, and 31 more bring the node
    // back to its start.
    frames(31);
    ASSERT_EQ(rec->done.size(), 1u);
    expectNear(rec->donePos[0], {1, 0, 0}, 0);
    frames(31);
    ASSERT_EQ(rec->done.size(), 2u);
    expectNear(rec->donePos[1], {0, 0, 0}, 0);
    // The start callback runs for each leg, so it has been called twice by now.
    EXPECT_EQ(rec->startedAt.size(), 2u);
    // A ping-pong tween has no last end, so it still counts as running after two completions.
    EXPECT_EQ(NodeTween::Count(n), 1);
}

TEST_F(NodeTweenTest, TweenEndsWithItsNode) {
    Node* parent = Node::create("parent");
    Node* n = Node::create("n", parent);
    // The receiver sits outside the destroyed branch; otherwise a missing callback could simply
    // mean that its target was gone.
    Node* watcher = Node::create("watcher");
    auto* seen = watcher->addComponent<Receiver>();
    NodeTween::MoveTo(n, Table{{"x", 3}, {"time", 0.5}, {"oncomplete", "Done"}});
    NodeTween::ScaleTo(n, Table{{"scale", 0},
                                {"time", 0.5},
                                {"oncomplete", "Done"},
                                {"oncompletetarget", Value(static_cast<Object*>(seen))}});
    // A Ref turns false once its object is destroyed, so it can be tested after the node and its
    // tween have gone.
    Ref<NodeTween> tween(n->getComponent<NodeTween>());
    frames(10);
    parent->destroy();  // an ancestor goes: the tweens go with it
    frames(60);
    EXPECT_FALSE(tween);
    EXPECT_TRUE(seen->done.empty());

    // Destroyed earlier in the very frame the tween would complete.
    Node* m = Node::create("m");
    auto* killer = m->addComponent<Killer>();
    // 0.505 s completes in the 31st frame from now, the same one in which the killer strikes.
    killer->atFrame = Time::frameCount() + 31;
    NodeTween::ScaleTo(m, Table{{"scale", 0},
                                {"time", 0.505},
                                {"oncomplete", "Done"},
                                {"oncompletetarget", Value(static_cast<Object*>(seen))}});
    frames(40);
    EXPECT_TRUE(seen->done.empty());
}

TEST_F(NodeTweenTest, EqualTablesKeepTheRunningTweenOthersReplaceIt) {
    Node* n = Node::create("n");
    auto* rec = n->addComponent<Receiver>();
    // 0.21 s is 12.6 frames, so the shake should end in the 13th. Were it started afresh by each
    // equal call in the loop, it would still be running then.
    Table pulse{{"amount", Vec3{0.25f, 0.25f, 0}}, {"time", 0.21}, {"oncomplete", "Done"}};
    // Restarted every frame, as the current level's pulse is.
    for (int i = 0; i < 12; ++i) {
        NodeTween::ShakeScale(n, pulse);
        frames(1);
        EXPECT_EQ(NodeTween::Count(n), 1) << i;
    }
    EXPECT_EQ(rec->done.size(), 0u);
    frames(1);
    EXPECT_EQ(rec->done.size(), 1u);

    NodeTween::MoveTo(n, Table{{"x", 5}, {"time", 1}, {"oncomplete", "Done"}});
    frames(2);
    // Same kind of tween but a different table, so the move to 5 is dropped and this one takes
    // over from wherever the node is.
    NodeTween::MoveTo(n, Table{{"x", -5}, {"time", 0.1}});
    frames(10);
    EXPECT_EQ(NodeTween::Count(n), 0);
    expectNear(n->worldPosition(), {-5, 0, 0}, 0);
    // Runs past the 1 s of the first move, whose callback would raise the count to 2 if it were
    // still alive.
    frames(60);
    EXPECT_EQ(rec->done.size(), 1u);  // the replaced tween never completes
}

TEST(EasingTest, NamesAndCurves) {
    struct Case {
        const char* name;
        Ease ease;
        float atHalf;
    };
    // Values at the midpoint, worked out by hand: easeOutExpo gives 1 - 2^-5 = 1 - 1/32, and
    // easeInCubic gives 0.5^3 = 0.125. The name in capitals shows that case does not matter.
    const Case cases[] = {{"linear", Ease::Linear, 0.5f},
                          {"easeInQuad", Ease::EaseInQuad, 0.25f},
                          {"EASEOUTQUAD", Ease::EaseOutQuad, 0.75f},
                          {"easeInOutSine", Ease::EaseInOutSine, 0.5f},
                          {"easeInCubic", Ease::EaseInCubic, 0.125f},
                          {"easeOutExpo", Ease::EaseOutExpo, 1 - 1 / 32.f},
                          {"easeOutBounce", Ease::EaseOutBounce, 0.765625f}};
    for (auto& c : cases) {
        Ease e;
        ASSERT_TRUE(easeFromName(c.name, e)) << c.name;
        EXPECT_EQ(e, c.ease);
        EXPECT_NEAR(ease(e, 0, 1, 0.5f), c.atHalf, 1e-5f) << c.name;
        // The curve is stretched over the range 2 to 4: easeInQuad gives 2 + 2 * 0.25 = 2.5.
        EXPECT_NEAR(ease(e, 2, 4, 0.5f), 2 + 2 * c.atHalf, 1e-5f) << c.name;
    }
    Ease e;
    EXPECT_FALSE(easeFromName("easeSideways", e));
    // Goes by number from 0 to EaseInOutElastic and checks that names convert both ways. A curve
    // added after that one would not be covered unless this limit moves.
    for (int i = 0; i <= static_cast<int>(Ease::EaseInOutElastic); ++i) {
        Ease k = static_cast<Ease>(i);
        ASSERT_TRUE(easeFromName(easeName(k), e));
        EXPECT_EQ(e, k);
        // The tolerance is wide because exponential curves do not quite touch their ends: 2^-10 is
        // about 0.001.
        EXPECT_NEAR(ease(k, 0, 1, 0), 0, 2e-3f) << easeName(k);
        EXPECT_NEAR(ease(k, 0, 1, 1), 1, 2e-3f) << easeName(k);
    }
}

TEST_F(NodeTweenTest, UnknownEaseFallsBackToEaseOutExpoWithADebugLine) {
    std::vector<std::string> lines;
    // The level is global and TearDown resets only the sink, so the old level is kept here and put
    // back by hand.
    auto old = Log::level();
    Log::setLevel(LogLevel::Debug);
    Log::setSink([&](LogLevel, std::string_view s) { lines.emplace_back(s); });
    Node* n = Node::create("n");
    NodeTween* t = NodeTween::ScaleTo(n, Table{{"scale", 2}, {"easetype", "wobble"}});
    Log::setLevel(old);
    EXPECT_EQ(t->easeType(), Ease::EaseOutExpo);
    // Exactly one line is allowed, and it must name the rejected curve so that the typing error
    // can be found.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("wobble"), std::string::npos);
}

}  // namespace
