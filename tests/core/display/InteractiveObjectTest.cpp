/*
 * Feeds simulated pointer input to interactive objects and sprites, then checks the events and
 * positions that result. The helpers take design pixels and run a frame after the input, so its
 * effect is there when a test looks. A drag that is to follow the pointer goes press(),
 * startDrag(), dragTo(), because the grab offset comes from where the pointer went down. Design
 * (400, 240) is the scene origin, with 100 px to a scene unit.
 */
#include "support/DisplayFixture.h"
#include "core/display/Sprite.h"
#include "core/events/Event.h"
#include "core/events/MouseEvent.h"
#include "engine/input/Collider.h"

using namespace Corvane::Core::Display;
using Corvane::Core::Events::DataEventHandlerFunction;
using Corvane::Core::Events::Event;
using Corvane::Core::Events::EventHandlerFunction;
using Corvane::Core::Events::MouseEvent;
using Corvane::Core::Utils::FrameworkFlags;
using Corvane::Core::Utils::Geom::Rectangle;

namespace {

class InteractiveObjectTest : public DisplayFixture {
protected:
    // A 100 x 50 px object with a matching collider, centred on design
    // (400, 240).
    template <class T>
    T* button(DisplayObjectContainer* parent = nullptr, float x = 400, float y = 240) {
        auto* b = make<T>("button");
        (parent ? parent : stage)->addChild(b);
        b->SetFlashPostion(x, y);
        b->SetSourceWidth(100);
        b->SetSourceHeight(50);
        // In scene units, so 1 by 0.5 matches the 100 x 50 px source size; the first two numbers
        // offset the collider from the node.
        b->InteractiveRect(Rectangle(0, 0, 1, 0.5f));
        return b;
    }
    // Down and up share one frame, so a tap lasts exactly one; the gap arithmetic of the double
    // press test counts on that.
    void tap(float x, float y) {
        engine::Input::pointerDown(screenAt(x, y));
        engine::Input::pointerUp(screenAt(x, y));
        frame();
    }
    // Leaves the pointer down, so that a drag or a release elsewhere can follow.
    void press(float x, float y) {
        engine::Input::pointerDown(screenAt(x, y));
        frame();
    }
    void dragTo(float x, float y) {
        engine::Input::pointerMove(screenAt(x, y));
        frame();
    }
    void release(float x, float y) {
        engine::Input::pointerUp(screenAt(x, y));
        frame();
    }
};

TEST_F(InteractiveObjectTest, DoublePressNeedsTwoPressesWithinATenthOfASecond) {
    struct Case {
        const char* what;
        std::vector<int> gaps;  // frames (1/60 s) before each further press
        std::vector<std::string> events;
    };
    const std::string D = MouseEvent::MOUSE_DOWN, C = MouseEvent::DOUBLE_CLICK;
    // A completed pair is used up, so a third quick press gives a plain down. A press that came
    // too late still counts as the first of the next pair.
    const Case cases[] = {
        {"0.05 s apart, third press starts anew", {3, 3}, {D, D, C, D}},
        {"0.3 s apart, then 0.05 s", {18, 3}, {D, D, D, C}},
        {"0.12 s is too slow", {7}, {D, D}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* b = button<InteractiveObject>();
        EventLog log;
        log.listen(b, MouseEvent::MOUSE_DOWN);
        log.listen(b, MouseEvent::DOUBLE_CLICK);
        frame();
        tap(400, 240);
        for (int gap : c.gaps) {
            // The tap runs one frame itself: a gap of 3 waits 2 frames and the presses land 3
            // frames, 0.05 s, apart.
            frames(gap - 1);
            tap(400, 240);
        }
        EXPECT_EQ(log.names, c.events);
        b->Dispose();
        frame();
    }
}

TEST_F(InteractiveObjectTest, ReleaseAwayFromTheObjectNeedsAPlainUpOutsideHandler) {
    struct Case {
        const char* what;
        bool plain, data, sized, inContainer;
        float releaseX;
        std::vector<std::string> events;
    };
    const std::string U = MouseEvent::MOUSE_UP, O = MouseEvent::MOUSE_UPOUTSIDE;
    // The object spans x 350 to 450, so a release at 440 is over it and one at 460 outside.
    // Without a plain handler, or a width to measure by, the outside release arrives as an
    // ordinary up.
    const Case cases[] = {
        {"over the object", true, false, true, false, 440, {U}},
        {"beyond half the width", true, false, true, false, 460, {O}},
        {"beyond, inside a container", true, false, true, true, 460, {O}},
        {"over, inside a container", true, false, true, true, 440, {U}},
        {"no up-outside handler", false, false, true, false, 460, {U}},
        {"only a data handler", false, true, true, false, 460, {U}},
        {"no source size", true, false, false, false, 460, {U}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DisplayObjectContainer* box = nullptr;
        if (c.inContainer) {
            box = make<DisplayObjectContainer>("box");
            stage->addChild(box);
            box->SetFlashPostion(200, 100);
        }
        // Box (200, 100) plus (200, 140) is global (400, 240), the same spot as without a box.
        // Measuring the release against the local x of 200 would misjudge it.
        auto* b = c.inContainer ? button<InteractiveObject>(box, 200, 140) : button<InteractiveObject>();
        if (!c.sized) b->SetSourceWidth(0);
        EventLog log;
        log.listen(b, MouseEvent::MOUSE_UP);
        if (c.plain) log.listen(b, MouseEvent::MOUSE_UPOUTSIDE);
        int dataCalls = 0;
        if (c.data)
            b->addEventListener(
                MouseEvent::MOUSE_UPOUTSIDE,
                DataEventHandlerFunction(&dataCalls, &dataCalls, [&](Event&) { ++dataCalls; }));
        FrameworkFlags::IsDebug = true;
        // Drops the lines of earlier cases, so that the size message is looked for in this case
        // alone.
        logLines.clear();
        press(400, 240);
        release(c.releaseX, 240);
        EXPECT_EQ(log.names, c.events);
        EXPECT_EQ(dataCalls, 0);
        EXPECT_EQ(logged("error:you must set sprite width and height"), !c.sized);
        FrameworkFlags::IsDebug = false;
        if (box) box->Dispose();
        b->Dispose();
        frame();
    }
}

TEST_F(InteractiveObjectTest, MouseEnabledSwitchesTheCollider) {
    auto* b = button<InteractiveObject>();
    EventLog log;
    log.listen(b, MouseEvent::MOUSE_DOWN);
    b->mouseEnabled(false);
    EXPECT_FALSE(b->collider2D()->enabled());
    tap(400, 240);
    EXPECT_TRUE(log.names.empty());
    b->mouseEnabled(true);
    tap(400, 240);
    EXPECT_EQ(log.names.size(), 1u);
    // The flag alone does not make it enabled.
    b->collider2D()->setEnabled(false);
    EXPECT_TRUE(b->interactive_mouseEnabled);
    EXPECT_FALSE(b->mouseEnabled());
}

TEST_F(InteractiveObjectTest, InteractiveRectIsTheColliderInSceneUnits) {
    auto* b = make<InteractiveObject>();
    EXPECT_EQ(b->InteractiveRect().width, 0);
    stage->addChild(b);
    b->SetFlashPostion(500, 240);
    b->InteractiveRect(Rectangle(0.5f, 0, 2, 1));
    Rectangle r = b->InteractiveRect();
    EXPECT_FLOAT_EQ(r.x, 1.5f);  // node at scene x 1, offset 0.5
    EXPECT_FLOAT_EQ(r.y, 0);
    EXPECT_FLOAT_EQ(r.width, 2);
    EXPECT_FLOAT_EQ(r.height, 1);
}

TEST_F(InteractiveObjectTest, DragStaysInsideTheBoundsWithThePivot) {
    struct Case {
        engine::Vec2 pivot;
        float minX, maxX, minY, maxY;
    };
    // The whole 100 x 50 px object must stay inside 400 x 300. With the centre pivot x runs from
    // 50 to 400 - 50 = 350; with pivot (0, 0) it runs from 0 to 400 - 100 = 300.
    const Case cases[] = {{{0.5f, 0.5f}, 50, 350, 25, 275}, {{0, 0}, 0, 300, 0, 250}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pivot.x);
        auto* s = button<Sprite>(nullptr, 200, 100);
        s->pivot(c.pivot);
        // Pressed at the object's own position, so the grab offset is zero and, within the bounds,
        // the position equals the pointer.
        press(200, 100);
        s->startDrag(false, Rectangle(0, 0, 400, 300));
        dragTo(-100, -100);
        EXPECT_FLOAT_EQ(s->x(), c.minX);
        EXPECT_FLOAT_EQ(s->y(), c.minY);
        dragTo(1000, 1000);
        EXPECT_FLOAT_EQ(s->x(), c.maxX);
        EXPECT_FLOAT_EQ(s->y(), c.maxY);
        dragTo(210, 120);
        EXPECT_NEAR(s->x(), 210, 1e-3);
        EXPECT_NEAR(s->y(), 120, 1e-3);
        s->stopDrag();
        dragTo(260, 140);
        EXPECT_NEAR(s->x(), 210, 1e-3);
        release(260, 140);
        s->Dispose();
        frame();
    }
}

TEST_F(InteractiveObjectTest, DragKeepsTheGrabOffsetUnlessLockedToTheCentre) {
    auto* box = make<DisplayObjectContainer>("box");
    stage->addChild(box);
    box->SetFlashPostion(100, 50);
    auto* s = button<Sprite>(box, 300, 190);  // global (400, 240)
    // The grab point is (20, 10) off the object. Pointer (520, 300) less that is global (500,
    // 290), and less the box's (100, 50) it is local (400, 240).
    press(420, 250);
    s->startDrag();
    dragTo(520, 300);
    EXPECT_NEAR(s->x(), 400, 1e-3);
    EXPECT_NEAR(s->y(), 240, 1e-3);
    s->stopDrag();
    // Locking drops the offset: (500, 300) less the box gives (400, 250).
    s->startDrag(true);
    dragTo(500, 300);
    EXPECT_NEAR(s->x(), 400, 1e-3);
    EXPECT_NEAR(s->y(), 250, 1e-3);
    // A bound of zero extent pins that axis.
    s->startDrag(true, Rectangle(80, 10, 0, 300));
    // Bounds are in the parent's coordinates, so x is held at 80 while y follows the pointer as
    // 100 - 50 = 50.
    dragTo(300, 100);
    EXPECT_NEAR(s->x(), 80, 1e-3);
    EXPECT_NEAR(s->y(), 50, 1e-3);
}

TEST_F(InteractiveObjectTest, ZeroBoundsKeepTheOldOnes) {
    auto* s = button<Sprite>();
    s->startDrag(false, Rectangle(0, 0, 400, 300));
    s->stopDrag();
    s->startDrag(false, Rectangle());
    ASSERT_TRUE(s->_dragBounds.has_value());
    EXPECT_TRUE(s->_dragBounds->equals(Rectangle(0, 0, 400, 300)));
}

TEST_F(InteractiveObjectTest, AnExistingMoveHandlerBlocksDragging) {
    auto* s = button<Sprite>();
    int moves = 0;
    s->addEventListener(MouseEvent::MOUSE_MOVE, EventHandlerFunction(&moves, &moves, [&] { ++moves; }));
    press(400, 240);
    s->startDrag(true);
    dragTo(500, 300);
    EXPECT_EQ(moves, 1);
    EXPECT_FLOAT_EQ(s->x(), 400);
    // Removing any move handler clears the mark; the first handler stays.
    s->removeEventListener(MouseEvent::MOUSE_MOVE, EventHandlerFunction{});
    EXPECT_FALSE(s->interactive_moving);
    dragTo(520, 300);
    // The pointer moved again but the count did not, so a handler left without the mark hears no
    // moves.
    EXPECT_EQ(moves, 1);
}

}  // namespace
