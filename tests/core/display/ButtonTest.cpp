/*
 * Drives buttons with simulated pointer input or direct handler calls, and checks their events,
 * lock, face frames and tweened movement. A test makes a button, adjusts its fields, then runs one
 * frame, after which the wait length, face kind and tween source are expected to be set. From
 * there a press and release run through the button, and further frames advance the lock count or
 * the tween. The tween hook is static, so the fixtures install and clear it around each test.
 */
#include <algorithm>

#include "support/DisplayFixture.h"
#include "core/display/MovieClip.h"
#include "core/display/SimpleButton.h"
#include "core/display/TweenButton.h"
#include "core/events/MouseEvent.h"
#include "core/utils/Rectangle.h"
#include "engine/input/Collider.h"
#include "engine/render/Renderer.h"
#include "tween/TweenButtonMoves.h"
#include "tween/uTween.h"

using namespace Corvane::Core::Display;
using Corvane::Core::Events::MouseEvent;
using Corvane::Core::Utils::Geom::Rectangle;
using TweenType = TweenButton::TweenButtonType;

namespace {

class ButtonTest : public DisplayFixture {
protected:
    void TearDown() override {
        // Tweens and the static hook outlive a single test, so both are cleared here; otherwise
        // the next test would start with them in place.
        duolink::uTween::reset();
        TweenButton::MoveTo = nullptr;
        DisplayFixture::TearDown();
    }

    // A 100 x 50 px button at design (400, 240); with `faceFrames` > 0 its
    // face is a movie clip of that many cells, as a template would make it.
    template <class T>
    T* button(int faceFrames = 0) {
        engine::Node* n = engine::Node::create("button");
        n->addComponent<engine::SpriteRenderer>();
        auto* b = n->addComponent<T>();
        if (faceFrames > 0) {
            engine::Node* f = engine::Node::create("face", n);
            // The face needs its own renderer and hangs under the button's node.
            f->addComponent<engine::SpriteRenderer>();
            b->_button_display = f->addComponent<MovieClip>();
            b->_button_movie_col = faceFrames;
        }
        stage->addChild(b);
        // Placed after adoption, because the position is relative to the parent.
        b->SetFlashPostion(400, 240);
        b->SetSourceWidth(100);
        b->SetSourceHeight(50);
        // This rectangle is in world units: at 100 px per unit, 1 by 0.5 covers the 100 x 50 px
        // button.
        b->InteractiveRect(Rectangle(0, 0, 1, 0.5f));
        return b;
    }
    // Null when the button has no face or the face is not a movie clip.
    static MovieClip* face(SimpleButton* b) { return dynamic_cast<MovieClip*>(b->_button_display.get()); }
    // Down and up both arrive before the one frame, so this is the shortest possible tap. press()
    // and release() run a frame each, which leaves time in between with the button held.
    void tap() {
        engine::Input::pointerDown(screenAt(400, 240));
        engine::Input::pointerUp(screenAt(400, 240));
        frame();
    }
    void press() {
        engine::Input::pointerDown(screenAt(400, 240));
        frame();
    }
    void release() {
        engine::Input::pointerUp(screenAt(400, 240));
        frame();
    }
};

TEST_F(ButtonTest, LockAfterReleaseLastsFifteenFrameEvents) {
    auto* b = button<SimpleButton>();
    EventLog log;
    log.listen(b, MouseEvent::MOUSE_DOWN);
    log.listen(b, MouseEvent::MOUSE_UP);
    frame();
    EXPECT_EQ(b->_button_waittotalframes, 15);

    tap();
    EXPECT_EQ(log.names, (std::vector<std::string>{MouseEvent::MOUSE_DOWN, MouseEvent::MOUSE_UP}));
    EXPECT_TRUE(b->locked());
    EXPECT_FALSE(b->mouseEnabled());
    // The lock also turns the collider off, so pointer input no longer reaches the button.
    EXPECT_FALSE(b->collider2D()->enabled());

    // At 60 frames a second a frame event comes every other frame, so
    // fifteen frames are not enough.
    frames(15);
    EXPECT_TRUE(b->locked());
    tap();
    // The tap made during the lock adds nothing to the log.
    EXPECT_EQ(log.names.size(), 2u);

    while (b->_button_waitcurrentframe < 14) frame();
    // Fourteen events are one short of the total, so the button must still be locked; the
    // fifteenth releases it.
    EXPECT_TRUE(b->locked());
    while (b->locked() && engine::Time::time() < 5) frame();
    EXPECT_EQ(b->_button_waitcurrentframe, 15);
    EXPECT_TRUE(b->mouseEnabled());
    EXPECT_TRUE(b->collider2D()->enabled());
    // The frame handler runs just for the lock and is taken off again once the count is complete.
    EXPECT_FALSE(b->isFrameRunning());

    tap();
    EXPECT_EQ(log.names.size(), 4u);
}

TEST_F(ButtonTest, LockLengthFollowsWaitTimeAndFrameRate) {
    struct Case {
        float waittime;
        int framerate;
        int frames;
    };
    for (const Case& k : {Case{0.3f, 50, 15}, Case{0.3f, 20, 6}, Case{0.5f, 50, 25}}) {
        auto* b = button<SimpleButton>();
        // Both values are set before the first frame, after which the total is read.
        b->_button_waittime = k.waittime;
        b->framerate(k.framerate);
        frame();
        // The total is wait time times frame rate: 0.3 x 50 = 15, 0.3 x 20 = 6 and 0.5 x 50 = 25.
        EXPECT_EQ(b->_button_waittotalframes, k.frames) << k.waittime << " " << k.framerate;
        b->Dispose();
        frame();
    }
}

TEST_F(ButtonTest, ButtonWithoutWaitTakesTheNextTapAtOnce) {
    auto* b = button<SimpleButton>();
    // With waiting off, the release starts no lock, so the second tap is heard as well.
    b->_button_needwait = false;
    EventLog log;
    log.listen(b, MouseEvent::MOUSE_DOWN);
    frame();
    tap();
    tap();
    EXPECT_EQ(log.names.size(), 2u);
}

TEST_F(ButtonTest, FaceFramesFollowPressDragAndReleaseAsFarAsTheFaceHasThem) {
    struct Case {
        int faceFrames;
        int afterDown, afterDrag, afterUp;
    };
    // Pressing asks for cell 2, dragging for cell 3 and releasing for cell 1, and a cell the face
    // lacks is skipped. One cell thus stays at 0 until release, two cells stay at 2 during the
    // drag, and three go 2, 3, 1.
    for (const Case& k : {Case{1, 0, 0, 1}, Case{2, 2, 2, 1}, Case{3, 2, 3, 1}}) {
        auto* b = button<SimpleButton>(k.faceFrames);
        frame();
        EXPECT_EQ(b->buttontype(), SimpleButton::ButtonType::simple);
        MovieClip* f = face(b);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->totalFrames(), k.faceFrames);
        // A face that looped or destroyed itself could not hold the cell for the pressed state, so
        // both settings must be off.
        EXPECT_FALSE(f->_movie_animloop);
        EXPECT_FALSE(f->_movie_destroyself);
        // The handlers are called directly, so the result does not depend on hit testing or on
        // frames passing.
        b->onPointerDown();
        EXPECT_EQ(f->currentFrame(), k.afterDown) << k.faceFrames;
        EXPECT_FLOAT_EQ(b->alpha(), 0.95f);
        b->onPointerDrag();
        EXPECT_EQ(f->currentFrame(), k.afterDrag) << k.faceFrames;
        b->onPointerUp();
        EXPECT_EQ(f->currentFrame(), k.afterUp) << k.faceFrames;
        EXPECT_FLOAT_EQ(b->alpha(), 1);
        EXPECT_FALSE(f->isPlaying());
        b->Dispose();
        frame();
    }
}

TEST_F(ButtonTest, PlainButtonHasNoFaceHandlingAndDisposeTakesTheFace) {
    auto* plain = button<SimpleButton>();
    // With a down alpha of 1 a press leaves the alpha alone: the 0.5 set below stays instead of
    // becoming 1.
    plain->_button_downalpha = 1;
    frame();
    EXPECT_EQ(plain->buttontype(), SimpleButton::ButtonType::none);
    plain->alpha(0.5f);
    plain->onPointerDown();
    EXPECT_FLOAT_EQ(plain->alpha(), 0.5f);

    auto* b = button<SimpleButton>(3);
    frame();
    // The reference turns false once the face is destroyed, which happens by the end of the frame
    // after Dispose.
    engine::Ref<DisplayObject> f(face(b));
    tap();
    // Disposing during the lock also covers a button whose frame handler is still counting.
    ASSERT_TRUE(b->locked());
    b->Dispose();
    frame();
    EXPECT_FALSE(f);
}

class TweenButtonTest : public ButtonTest {
protected:
    void SetUp() override {
        ButtonTest::SetUp();
        // Puts in the hook that makes pushes glide; the base TearDown takes it out again.
        duolink::InstallTweenButtonMoves();
    }
    // Frames until the button stands still.
    void settle(TweenButton* b) {
        // Stops after 60 frames even if a tween does not end, so the position check fails rather
        // than the test hanging.
        for (int i = 0; i < 60 && duolink::uTween::Count(b) > 0; ++i) frame();
    }
};

TEST_F(TweenButtonTest, PushesDownWhileHeldAndReturnsOnReleaseWithoutLocking) {
    auto* b = button<TweenButton>();
    frame();
    // The first frame stores the resting place, and the push is measured from it: 240 + 10 = 250.
    EXPECT_FLOAT_EQ(b->_tween_source_x, 400);
    EXPECT_FLOAT_EQ(b->_tween_source_y, 240);
    // This kind of button does not wait, so a release leaves it unlocked and ready for the next
    // press.
    EXPECT_FALSE(b->_button_needwait);

    press();
    settle(b);
    EXPECT_NEAR(b->y(), 250, 1e-3);
    EXPECT_FLOAT_EQ(b->x(), 400);
    release();
    settle(b);
    EXPECT_NEAR(b->y(), 240, 1e-3);
    EXPECT_FALSE(b->locked());
    EXPECT_TRUE(b->mouseEnabled());
}

TEST_F(TweenButtonTest, SideMovesUseTheXAxisAndOtherKindsMoveNothing) {
    struct Case {
        TweenType down, up;
        // The held values apply once the push has settled, the rest value after the release has
        // settled.
        float heldX, heldY, restX;
    };
    const Case cases[] = {
        {TweenType::RightMoveFromRightToLeft, TweenType::RightMoveFromLeftToRight, 390, 240, 400},
        {TweenType::none, TweenType::none, 400, 240, 400},
        // A down kind used as an up kind (and the reverse) moves nothing.
        {TweenType::TopMoveFromButtonToTop, TweenType::TopMoveFromTopToButton, 400, 240, 400},
        {TweenType::RightMoveFromRightToLeft, TweenType::none, 390, 240, 390},
    };
    for (const Case& k : cases) {
        auto* b = button<TweenButton>();
        b->TweenButtonDowntype(k.down);
        b->TweenButtonUptype(k.up);
        frame();
        b->onPointerDown();
        settle(b);
        EXPECT_NEAR(b->x(), k.heldX, 1e-3) << static_cast<int>(k.down);
        EXPECT_NEAR(b->y(), k.heldY, 1e-3) << static_cast<int>(k.down);
        b->onPointerUp();
        settle(b);
        // The return depends on the up kind alone. In the last case it is none, so the button
        // stays at 390.
        EXPECT_NEAR(b->x(), k.restX, 1e-3) << static_cast<int>(k.up);
        b->Dispose();
        frame();
    }
}

TEST_F(TweenButtonTest, MotionKindsAreFrozenWhileHeld) {
    auto* b = button<TweenButton>();
    frame();
    press();
    b->TweenButtonDowntype(TweenType::RightMoveFromRightToLeft);
    b->TweenButtonUptype(TweenType::none);
    // The setters are ignored while the button is held. Otherwise a push down could be paired with
    // a sideways return, and the button would not get back to its place.
    EXPECT_EQ(b->_tweenButtonDowntype, TweenType::TopMoveFromTopToButton);
    EXPECT_EQ(b->_tweenButtonUptype, TweenType::TopMoveFromButtonToTop);
    release();
    settle(b);
    EXPECT_NEAR(b->y(), 240, 1e-3);

    // The next press still uses the old kind.
    press();
    settle(b);
    EXPECT_NEAR(b->y(), 250, 1e-3);
    EXPECT_FLOAT_EQ(b->x(), 400);
    release();
    settle(b);

    b->TweenButtonDowntype(TweenType::RightMoveFromRightToLeft);
    EXPECT_EQ(b->_tweenButtonDowntype, TweenType::RightMoveFromRightToLeft);
}

TEST_F(TweenButtonTest, QuickTapReplacesThePushWithTheReturn) {
    auto* b = button<TweenButton>();
    frame();
    b->onPointerDown();
    // Two frames leave the push unfinished, so y lies between 240 and 250.
    frames(2);
    float pushed = b->y();
    EXPECT_GT(pushed, 240);
    EXPECT_LT(pushed, 250);
    b->onPointerUp();
    frame();
    // One tween rather than two: the return has replaced the push. With both running they would
    // pull y in opposite directions.
    EXPECT_EQ(duolink::uTween::Count(b), 1);
    float highest = b->y();
    for (int i = 0; i < 60 && duolink::uTween::Count(b) > 0; ++i) {
        frame();
        highest = std::max(highest, b->y());
    }
    // A push that went on after the release would have reached 250.
    EXPECT_LT(highest, 250);
    EXPECT_NEAR(b->y(), 240, 1e-3);
}

TEST_F(TweenButtonTest, WithoutTheTweenLayerTheButtonJumps) {
    TweenButton::MoveTo = nullptr;
    auto* b = button<TweenButton>();
    frame();
    b->onPointerDown();
    // No frame is needed, because without the hook the handler sets the position itself.
    EXPECT_FLOAT_EQ(b->y(), 250);
    b->onPointerUp();
    EXPECT_FLOAT_EQ(b->y(), 240);
}

TEST_F(TweenButtonTest, DisposeWhileMovingEndsItsTweens) {
    auto* b = button<TweenButton>();
    frame();
    b->onPointerDown();
    frame();
    engine::Ref<TweenButton> ref(b);
    b->Dispose();
    // The push is still under way at Dispose. These frames would update it if its tween had been
    // left running on the destroyed button.
    frames(3);
    EXPECT_FALSE(ref);
}

}  // namespace
