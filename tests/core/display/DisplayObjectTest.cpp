/*
 * Exercises display objects on a live node tree: a test makes objects through the fixture, writes
 * through their accessors, and checks both what the object reports and what its engine node or
 * renderer holds. Several tests change the node directly, to show which reads come from the node
 * and which from stored fields. Destruction and frame events happen only as frames advance, so a
 * frame must be stepped between an action and a check on either. Design coordinates are pixels
 * with y down, while node positions are units of 100 pixels with y up.
 */
#include <cmath>
#include <limits>
#include <string>

#include "support/DisplayFixture.h"
#include "core/display/DisplayObjectContainer.h"
#include "core/events/Event.h"
#include "engine/input/Collider.h"
#include "engine/render/Renderer.h"

using namespace Corvane::Core::Display;
using Corvane::Core::Events::Event;
using Corvane::Core::Events::EventHandlerFunction;
using Corvane::Core::Utils::FrameworkFlags;
using Corvane::Core::Utils::Geom::Point;

namespace {

class DisplayObjectTest : public DisplayFixture {};

// Two separate tallies, so a test can tell which of two handlers on the same event ran.
struct Counter {
    int a = 0, b = 0;
    void onA() { ++a; }
    void onB() { ++b; }
};

TEST_F(DisplayObjectTest, EnterFrameTakesOneSubscription) {
    auto* obj = make<DisplayObject>();
    // A zero interval lets an event out on every frame, the first after the add included, so
    // handler counts can be compared directly with frame counts.
    obj->framespeed(0);
    Counter c;
    EventHandlerFunction a(&c, &Counter::onA), b(&c, &Counter::onB);

    obj->addEventListener(Event::ENTER_FRAME, a);
    obj->addEventListener(Event::ENTER_FRAME, b);  // ignored while running
    frames(3);
    EXPECT_EQ(c.a, 3);
    EXPECT_EQ(c.b, 0);

    // Removing a handler that was never added still stops the events; the
    // first handler stays registered.
    obj->removeEventListener(Event::ENTER_FRAME, b);
    EXPECT_FALSE(obj->isFrameRunning());
    frames(3);
    EXPECT_EQ(c.a, 3);

    // Re-adding the same handler is a refused duplicate but restarts the
    // events; a new handler joins the old one.
    obj->addEventListener(Event::ENTER_FRAME, a);
    EXPECT_TRUE(obj->isFrameRunning());
    frames(2);
    EXPECT_EQ(c.a, 5);
    // Even an empty handler stops the events and leaves the first one registered. Adding b then
    // restarts them for both, so two frames take a from 5 to 7 and b from 0 to 2.
    obj->removeEventListener(Event::ENTER_FRAME, EventHandlerFunction{});
    obj->addEventListener(Event::ENTER_FRAME, b);
    frames(2);
    EXPECT_EQ(c.a, 7);
    EXPECT_EQ(c.b, 2);

    // Unlike the removals above, this is followed by no re-add: the count must stay at 7 because
    // the frame events have stopped.
    obj->clearEvents();
    EXPECT_FALSE(obj->isFrameRunning());
    frames(2);
    EXPECT_EQ(c.a, 7);
}

// Notes the loop index of each event, then checks the first index and every gap between events
// against the expected whole number of frames.
TEST_F(DisplayObjectTest, FrameSpeedThrottlesFromTheActualDispatch) {
    struct Case {
        float framespeed;
        double step;
        int every;  // frames from the add to the first event, and between events
    };
    // An interval of a whole number of frames ends on that frame: 0.1 s is
    // six frames at 60 a second and five at 0.02 s steps, 0.05 s three
    // frames at 60 a second; the default 0.02 s gives every second frame at
    // 60 a second; at a slower frame rate the event comes every frame.
    const Case cases[] = {{0.1f, 1.0 / 60, 6}, {0.1f, 0.02, 5},  {0.05f, 1.0 / 60, 3},
                          {0.02f, 1.0 / 60, 2}, {0.02f, 0.02, 1}, {0.02f, 0.04, 1}};
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.framespeed) + " at step " + std::to_string(k.step));
        // The step is set through a static call and so applies to the whole engine. It is set
        // before the object exists, so all the frames the object sees have the same length.
        engine::Time::setManualStep(k.step);
        auto* obj = make<DisplayObject>();
        obj->framespeed(k.framespeed);
        std::vector<int> at;
        int frameNo = 0;
        // The handler captures frameNo by reference, so each entry is the loop index at the moment
        // of the dispatch.
        obj->addEventListener(Event::ENTER_FRAME,
                              EventHandlerFunction(&at, &at, [&] { at.push_back(frameNo); }));
        // The first step only records the start time.
        for (frameNo = 0; frameNo <= 40; ++frameNo) frame();
        // Stops here if too few events came, since at[0] below needs an entry. Even the longest
        // interval, six frames, gives six events in this loop, at 6, 12 and so on up to 36.
        ASSERT_GE(at.size(), 3u);
        EXPECT_EQ(at[0], k.every);
        for (size_t i = 1; i < at.size(); ++i) EXPECT_EQ(at[i] - at[i - 1], k.every) << "event " << i;
        // Disposal takes effect at the end of a frame, so one more frame clears this object away
        // before the next case changes the step.
        obj->Dispose();
        frame();
    }
    // Puts the static step back, so that later tests do not inherit the last case's 0.04 s.
    engine::Time::setManualStep(engine::Time::kManualStep);
}

TEST_F(DisplayObjectTest, FramerateSetsTheInterval) {
    auto* obj = make<DisplayObject>();
    // The rate is stored as its reciprocal: 24 frames a second becomes an interval of about 0.0417
    // s. The 0.5 written next differs from that, which makes a recalculation by the second
    // framerate(24) visible.
    obj->framerate(24);
    EXPECT_FLOAT_EQ(obj->framespeed(), 1.f / 24);
    obj->framespeed(0.5f);
    obj->framerate(24);  // unchanged rate: interval left alone
    EXPECT_FLOAT_EQ(obj->framespeed(), 0.5f);
}

TEST_F(DisplayObjectTest, InactiveNodeGetsNoFrameStep) {
    auto* obj = make<DisplayObject>();
    obj->framespeed(0);
    int n = 0;
    obj->addEventListener(Event::ENTER_FRAME, EventHandlerFunction(&n, &n, [&] { ++n; }));
    // With a zero interval an active node would give three events here, so a count of zero can
    // only come from the inactive node.
    obj->node()->setActive(false);
    frames(3);
    EXPECT_EQ(n, 0);
}

TEST_F(DisplayObjectTest, RotationIsClockwiseAndReadsBackFromTheNode) {
    auto* obj = make<DisplayObject>();
    // Clockwise 30 is -30 on the node, which the node reports as 330. Reading negates the node's
    // angle, so the result is -330: the same direction as 30, but not the number written.
    obj->rotation(30);
    EXPECT_FLOAT_EQ(obj->node()->localEulerAngles().z, 330);
    EXPECT_FLOAT_EQ(obj->rotation(), -330);

    FrameworkFlags::IsDebug = true;
    obj->rotation(std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(obj->node()->localEulerAngles().z, 330);  // not applied
    EXPECT_EQ(logLines.size(), 1u);
    // rfind with position 0 can only match at the start, so this is a prefix check and ignores
    // whatever follows in the log line.
    EXPECT_EQ(logLines.at(0).rfind("error:is Nan============", 0), 0u);
    EXPECT_FLOAT_EQ(obj->rotation(), -330);  // the read re-syncs the stored NaN
}

// A child of the stage is placed from the centre of the 800 by 480 design area: (0, 0) gives ((0 -
// 400) / 100, (240 - 0) / 100) = (-4, 2.4). A child of a plain container is placed from the
// container's own origin, so (10, 20) gives (0.1, -0.2).
TEST_F(DisplayObjectTest, PlacementUnderTheStageAndUnderAContainer) {
    auto* box = make<DisplayObjectContainer>("box");
    stage->addChild(box);
    box->SetFlashPostion(100, 100);
    struct Case {
        bool underStage;
        float x, y;
        engine::Vec3 local;
    };
    const Case cases[] = {
        {true, 400, 240, {0, 0, 0}}, {true, 0, 0, {-4, 2.4f, 0}},       {true, 800, 480, {4, -2.4f, 0}},
        {false, 0, 0, {0, 0, 0}},    {false, 10, 20, {0.1f, -0.2f, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.underStage << " " << c.x << "," << c.y);
        auto* obj = make<DisplayObject>();
        (c.underStage ? static_cast<DisplayObjectContainer*>(stage) : box)->addChild(obj);
        obj->SetFlashPostion(c.x, c.y);
        engine::Vec3 p = obj->node()->localPosition();
        EXPECT_NEAR(p.x, c.local.x, 1e-5);
        EXPECT_NEAR(p.y, c.local.y, 1e-5);
        // Read back from the node, and global design coordinates.
        obj->ReSetPostion(false);
        // The local coordinates must survive the round trip through the node under either kind of
        // parent.
        EXPECT_NEAR(obj->x(), c.x, 1e-3);
        EXPECT_NEAR(obj->y(), c.y, 1e-3);
        // Under the box the global position adds the box's own (100, 100), so a child at (10, 20)
        // reads (110, 120).
        EXPECT_NEAR(obj->worldX(), c.underStage ? c.x : 100 + c.x, 1e-3);
        EXPECT_NEAR(obj->worldY(), c.underStage ? c.y : 100 + c.y, 1e-3);
    }
}

TEST_F(DisplayObjectTest, WritingTheSameCoordinateLeavesTheNodeAlone) {
    auto* obj = make<DisplayObject>();
    stage->addChild(obj);
    obj->x(50);
    // Moves the node without telling the object, so that a later write by the object shows up as a
    // changed position.
    obj->node()->setLocalPosition({1, 1, 0});
    // 50 equals the stored x, so the write stops before it reaches the node and the (1, 1) placed
    // by hand remains.
    obj->x(50);
    EXPECT_EQ(obj->node()->localPosition(), (engine::Vec3{1, 1, 0}));
    // A changed y places the node from both stored coordinates, so x returns to (50 - 400) / 100 =
    // -3.5 as well.
    obj->y(10);
    EXPECT_NEAR(obj->node()->localPosition().x, (50 - 400) / 100.f, 1e-5);
}

TEST_F(DisplayObjectTest, SizeNeedsASourceSize) {
    auto* obj = make<DisplayObject>();
    FrameworkFlags::IsDebug = true;
    EXPECT_EQ(obj->width(), 0);
    // Scale is the wanted size divided by the source size. Without a source width the write is
    // refused with a log line and the scale stays 1.
    obj->width(50);
    EXPECT_EQ(obj->scaleX(), 1);
    EXPECT_TRUE(logged("error:not set mc source width"));
    EXPECT_EQ(obj->height(), 0);
    EXPECT_TRUE(logged("error:not set mc source height"));

    obj->SetSourceWidth(100);
    obj->SetSourceHeight(40);
    // 50 over a source width of 100 gives scale 0.5, and 80 over a source height of 40 gives 2.
    // Reading multiplies back, so the sizes return as written.
    obj->width(50);
    obj->height(80);
    EXPECT_FLOAT_EQ(obj->scaleX(), 0.5f);
    EXPECT_FLOAT_EQ(obj->scaleY(), 2);
    EXPECT_FLOAT_EQ(obj->width(), 50);
    EXPECT_FLOAT_EQ(obj->height(), 80);
    // scale writes all three axes but leaves the stored scale fields.
    obj->scale(3);
    EXPECT_EQ(obj->node()->localScale(), (engine::Vec3{3, 3, 3}));
    EXPECT_FLOAT_EQ(obj->display_mc_scalex, 0.5f);
}

// The tree has three levels, two renderer types and a renderer with two materials, so a walk that
// stops at the first node, type or material would leave some red behind.
TEST_F(DisplayObjectTest, AlphaAndColourWalkEveryMaterialOfTheSubtree) {
    auto* obj = make<DisplayObject>("root");
    const engine::Color red{1, 0, 0, 1};
    auto* own = obj->node()->addComponent<engine::SpriteRenderer>();
    own->material().color = red;
    engine::Node* child = engine::Node::create("child", obj->node());
    auto* tinted = child->addComponent<engine::SpriteRenderer>();
    // This material carries both named slots as well as its plain colour. The writes go to
    // _TintColor and leave the other two as they were.
    tinted->material().setColor("_TintColor", red);
    tinted->material().setColor("_Color", red);
    auto extra = std::make_shared<engine::Material>();
    extra->setColor("_Color", red);
    tinted->materials().push_back(extra);
    engine::Node* grandchild = engine::Node::create("grandchild", child);
    auto* line = grandchild->addComponent<engine::LineRenderer>();
    line->material().color = red;

    obj->alpha(0.5f);
    // The red is not kept: alpha writes white with the given alpha into each material.
    const engine::Color half{1, 1, 1, 0.5f};
    EXPECT_EQ(own->material().color, half);
    EXPECT_EQ(tinted->material().getColor("_TintColor"), half);
    EXPECT_EQ(tinted->material().getColor("_Color"), red);  // only the first slot found is written
    EXPECT_EQ(tinted->material().color, engine::Color::white());
    EXPECT_EQ(extra->getColor("_Color"), half);
    EXPECT_EQ(line->material().color, half);
    EXPECT_FLOAT_EQ(obj->alpha(), 0.5f);

    const engine::Color blue{0, 0, 1, 1};
    obj->color(blue);
    EXPECT_EQ(tinted->material().getColor("_TintColor"), blue);
    EXPECT_EQ(line->material().color, blue);

    // colorEffect touches the node's own renderer only.
    obj->colorEffect(red);
    EXPECT_EQ(own->material().color, red);
    EXPECT_EQ(line->material().color, blue);
}

TEST_F(DisplayObjectTest, DisposeLeavesTheParentThenDispatchesRemovedOnce) {
    auto* obj = make<DisplayObject>();
    stage->addChild(obj);
    EventLog log;
    log.listen(obj, Event::REMOVED_FROM_STAGE);
    log.listen(obj, Event::REMOVED);
    // The reference turns false once the node is destroyed, so it can still be tested after the
    // frame where a raw pointer would dangle.
    engine::Ref<engine::Node> node(obj->node());

    obj->Dispose();
    // The two events must come in this order, and each just once.
    EXPECT_EQ(log.names, (std::vector<std::string>{Event::REMOVED_FROM_STAGE, Event::REMOVED}));
    EXPECT_TRUE(obj->deleted());
    EXPECT_EQ(obj->parent(), nullptr);
    EXPECT_EQ(obj->stage(), nullptr);
    EXPECT_FALSE(stage->contains(obj));
    // The object is already marked deleted, so a second call dispatches nothing and the log stays
    // at two names.
    obj->Dispose();
    EXPECT_EQ(log.names.size(), 2u);
    frame();
    EXPECT_FALSE(node);
}

TEST_F(DisplayObjectTest, DestroyingTheNodeOtherwiseDisposesOnce) {
    auto* obj = make<DisplayObject>();
    stage->addChild(obj);
    int removed = 0;
    obj->addEventListener(Event::REMOVED, EventHandlerFunction(&removed, &removed, [&] { ++removed; }));
    // The handler disposing again must not recurse.
    obj->addEventListener(Event::REMOVED, EventHandlerFunction(obj, &DisplayObject::Dispose));
    // Destroying the node directly bypasses Dispose, yet the object must still dispatch REMOVED
    // and leave the stage's child list.
    obj->node()->destroy();
    EXPECT_EQ(removed, 0);  // deferred to the end of the frame
    frame();
    EXPECT_EQ(removed, 1);
    EXPECT_EQ(stage->numChildren(), 0);
}

TEST_F(DisplayObjectTest, HitTestIsTrueOnlyForTheColliderOnTop) {
    auto* under = make<DisplayObject>("under");
    auto* over = make<DisplayObject>("over");
    for (auto* o : {under, over}) {
        stage->addChild(o);
        o->SetFlashPostion(400, 240);
        // One unit is 100 pixels, so both boxes cover x 350 to 450 and y 190 to 290. The point
        // (420, 250) lies in both, and the sorting orders 5 and 1 decide which one is hit.
        o->node()->addComponent<engine::BoxCollider2D>()->size = {1, 1};
    }
    over->node()->addComponent<engine::SpriteRenderer>()->sortingOrder = 5;
    under->node()->addComponent<engine::SpriteRenderer>()->sortingOrder = 1;
    EXPECT_TRUE(over->hitTest(Point(420, 250)));
    EXPECT_FALSE(under->hitTest(Point(420, 250)));
    EXPECT_FALSE(over->hitTest(Point(500, 240)));  // outside the 100 px box
    // Without a collider there is nothing to hit, even at a point that other objects cover.
    auto* bare = make<DisplayObject>("bare");
    EXPECT_FALSE(bare->hitTest(Point(400, 240)));
}

TEST_F(DisplayObjectTest, VisibilityDrivesTheNodeAndItsCollider) {
    auto* obj = make<DisplayObject>();
    EXPECT_TRUE(obj->colliderEnable());  // no collider at all
    auto* box = obj->node()->addComponent<engine::BoxCollider2D>();
    obj->visible(false);
    EXPECT_FALSE(obj->node()->activeSelf());
    EXPECT_FALSE(box->enabled());
    EXPECT_FALSE(obj->colliderEnable());
    obj->visible(true);
    EXPECT_TRUE(obj->Enable());
    EXPECT_TRUE(box->enabled());
    // Writing the current state changes nothing, even the collider.
    obj->colliderEnable(false);
    // The object is already visible, so this returns early and the collider switched off by hand
    // stays off.
    obj->visible(true);
    EXPECT_FALSE(box->enabled());
}

TEST_F(DisplayObjectTest, StageIsFoundThroughTheRootChain) {
    auto* page = make<DisplayObjectContainer>("page");
    stage->addChild(page);
    EXPECT_EQ(page->stage(), stage);
    auto* inner = make<DisplayObjectContainer>("inner");
    page->addChild(inner);
    // Being a child of page is not enough, because the lookup follows root links. Setting the root
    // to page completes the path from inner through page to the stage.
    EXPECT_EQ(inner->stage(), nullptr);  // no root: a plain container is not a page
    inner->root(page);
    EXPECT_EQ(inner->stage(), stage);
}

TEST_F(DisplayObjectTest, MaskIsAddedOnFirstRead) {
    auto* obj = make<DisplayObject>();
    EXPECT_EQ(obj->node()->getComponent<engine::RectMask>(), nullptr);
    engine::RectMask* m = obj->mask();
    ASSERT_NE(m, nullptr);
    // A second read must return the same component. The count below also rules out a duplicate
    // added beside it.
    EXPECT_EQ(obj->mask(), m);
    EXPECT_EQ(obj->node()->getComponents<engine::RectMask>().size(), 1u);
}

}  // namespace

namespace {

TEST_F(DisplayObjectTest, KeyedValuesAndDynamicHandles) {
    auto* obj = make<DisplayObject>();
    EXPECT_TRUE(obj->get("missing").isNone());
    EXPECT_EQ(obj->display_has_obejcts, nullptr);  // made on first write
    obj->set("a", 1);
    obj->set("b", 2);
    obj->set("a", 3);
    ASSERT_NE(obj->display_has_obejcts, nullptr);
    // Writing a, b and then a again leaves b first and a last, so index 0 holds 2.
    EXPECT_EQ(obj->display_has_obejcts->getAt(0).number(), 2);  // a replaced moves to the end
    EXPECT_EQ(obj->get("a").number(), 3);
    obj->RemoveByKey("b");
    EXPECT_TRUE(obj->get("b").isNone());

    int calls = 0;
    obj->addDynamicHandle("Frame5", EventHandlerFunction(&calls, &calls, [&] { ++calls; }));
    EXPECT_TRUE(obj->hadDynamicHandle("Frame5"));
    // A handle can be asked for by its name or by the key derived from that name.
    EXPECT_TRUE(obj->hadDynamicHandle(Event::keyOf("Frame5")));
    obj->doDynamicHandle("Frame5");
    EXPECT_EQ(calls, 1);

    obj->Dispose();
    EXPECT_EQ(obj->display_has_obejcts, nullptr);
    // No frame has passed since Dispose, so the object can still be called. Its handles are gone,
    // so the call does nothing and the count stays 1.
    obj->doDynamicHandle("Frame5");
    EXPECT_EQ(calls, 1);
}

}  // namespace
