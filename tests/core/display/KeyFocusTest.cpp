/*
 * Checks keyboard focus over a set of buttons: which one each move reaches, how the focus shows
 * and how a key press becomes a click. KeyFocus gets its targets by name, move() walks them, and
 * show() and press() act on the focused one. Buttons are placed before setTargets(), since their
 * positions and what covers them decide the order and who takes part. The last test uses the mouse
 * alone and reads the same button faces.
 */
#include <string>
#include <vector>

#include "core/display/KeyFocus.h"
#include "core/display/MovieClip.h"
#include "core/display/SimpleButton.h"
#include "core/events/MouseEvent.h"
#include "core/utils/Rectangle.h"
#include "engine/input/Collider.h"
#include "engine/render/Debug.h"
#include "engine/render/Renderer.h"
#include "support/DisplayFixture.h"

using namespace Corvane::Core::Display;
using Corvane::Core::Events::MouseEvent;
using Corvane::Core::Utils::Geom::Rectangle;

namespace {

class KeyFocusTest : public DisplayFixture {
protected:
    // A 100 x 50 px button with a three-cell face (up, down, over) centred
    // at a design point.
    SimpleButton* button(float x, float y) {
        engine::Node* n = engine::Node::create("button");
        n->addComponent<engine::SpriteRenderer>();
        auto* b = n->addComponent<SimpleButton>();
        engine::Node* f = engine::Node::create("face", n);
        f->addComponent<engine::SpriteRenderer>();
        // The face is a child node with its own clip of three columns, so the clip's current frame
        // tells which state the button shows.
        b->_button_display = f->addComponent<MovieClip>();
        b->_button_movie_col = 3;
        stage->addChild(b);
        b->SetFlashPostion(x, y);
        b->SetSourceWidth(100);
        b->SetSourceHeight(50);
        b->InteractiveRect(Rectangle(0, 0, 1, 0.5f));
        return b;
    }
    // Fits buttons made by button(), whose display is a MovieClip; for another kind of display the
    // cast gives null.
    static int faceFrame(SimpleButton* b) { return dynamic_cast<MovieClip*>(b->_button_display.get())->currentFrame(); }
};

// Three buttons like a window's: one on top, two side by side below.
TEST_F(KeyFocusTest, TabGoesInReadingOrderAndArrowsToTheNearestThatWay) {
    auto* below1 = button(300, 330);
    auto* top = button(400, 250);
    auto* below2 = button(500, 330);
    frame();
    KeyFocus f;
    // The list is not in reading order: top, at y 250, comes first, then left and right by their x
    // at y 330.
    f.setTargets({{"right", below2}, {"left", below1}, {"top", top}});
    EXPECT_EQ(f.focused(), "top");
    // Next from right wraps to top, and Previous from top wraps back. Down from top finds two
    // buttons equally far, 100 px to either side, and takes the left one. Arrow moves do not wrap.
    const std::vector<std::pair<KeyFocus::Move, std::string>> steps = {
        {KeyFocus::Move::Next, "left"},     {KeyFocus::Move::Next, "right"}, {KeyFocus::Move::Next, "top"},
        {KeyFocus::Move::Previous, "right"}, {KeyFocus::Move::Left, "left"},  {KeyFocus::Move::Up, "top"},
        {KeyFocus::Move::Down, "left"},     {KeyFocus::Move::Right, "right"},
    };
    for (auto& [move, expected] : steps) {
        EXPECT_TRUE(f.move(move));
        EXPECT_EQ(f.focused(), expected);
    }
    // Nothing further right or down: the focus stays.
    EXPECT_FALSE(f.move(KeyFocus::Move::Right));
    EXPECT_FALSE(f.move(KeyFocus::Move::Down));
    EXPECT_EQ(f.focused(), "right");
}

TEST_F(KeyFocusTest, OnlyControlsTakingInputNowAreTargetsAndTheFocusKeepsItsName) {
    auto* a = button(200, 100);
    auto* b = button(400, 100);
    auto* covered = button(600, 100);
    auto* cover = button(600, 100);  // drawn later, over `covered`
    frame();
    a->mouseEnabled(false);
    KeyFocus f;
    // The last argument names the target to focus at first, instead of the first in order.
    f.setTargets({{"a", a}, {"b", b}, {"covered", covered}, {"cover", cover}}, "cover");
    EXPECT_EQ(f.focused(), "cover");
    EXPECT_TRUE(f.move(KeyFocus::Move::Next));
    EXPECT_EQ(f.focused(), "b");
    EXPECT_TRUE(f.move(KeyFocus::Move::Next));
    EXPECT_EQ(f.focused(), "cover");  // `a` is off and `covered` hidden
    // Set again with `a` back: the focus stays on its name.
    a->mouseEnabled(true);
    // No name is passed here, so the focus already held is looked up in the new list.
    f.setTargets({{"a", a}, {"b", b}, {"cover", cover}});
    EXPECT_EQ(f.focused(), "cover");
    // Gone: the first one.
    f.setTargets({{"a", a}, {"b", b}});
    EXPECT_EQ(f.focused(), "a");
}

TEST_F(KeyFocusTest, PressClicksThroughThePointerAndTheFocusShowsTheOverFaceAndAFrame) {
    auto* a = button(300, 240);
    auto* b = button(500, 240);
    EventLog log;
    log.listen(a, MouseEvent::MOUSE_UP, "a ");
    log.listen(b, MouseEvent::MOUSE_UP, "b ");
    frame();
    KeyFocus f;
    f.setTargets({{"a", a}, {"b", b}});
    // From a at x 300 this lands on b at x 500, so b alone should show the over face and get the
    // click.
    f.move(KeyFocus::Move::Right);
    f.show(true, engine::Color::white());
    EXPECT_FALSE(engine::Debug::lines().empty());
    frame();
    EXPECT_EQ(faceFrame(b), SimpleButton::_button_overframe);
    EXPECT_NE(faceFrame(a), SimpleButton::_button_overframe);
    ASSERT_TRUE(f.press());
    frame();
    EXPECT_EQ(log.names, std::vector<std::string>{"b " + MouseEvent::MOUSE_UP});
    // Hidden: the face goes back.
    frames(20);
    f.show(false, engine::Color::white());
    frame();
    EXPECT_EQ(faceFrame(b), SimpleButton::_button_upframe);
}

TEST_F(KeyFocusTest, AHoveringMouseGivesTheOverFaceAndAHandCursorMark) {
    auto* b = button(400, 240);
    frame();
    EXPECT_TRUE(b->collider2D()->handCursor);
    engine::Input::pointerMove(screenAt(400, 240));
    frames(2);
    EXPECT_TRUE(engine::Input::hovering());
    EXPECT_EQ(faceFrame(b), SimpleButton::_button_overframe);
    // The button spans x 350 to 450 and y 215 to 265, so this point lies outside and ends the
    // hover.
    engine::Input::pointerMove(screenAt(100, 50));
    frames(2);
    EXPECT_EQ(faceFrame(b), SimpleButton::_button_upframe);
    // A press is no hover: the down face shows on the press.
    engine::Input::pointerMove(screenAt(400, 240));
    frame();
    engine::Input::pointerDown(screenAt(400, 240));
    frame();
    EXPECT_FALSE(engine::Input::hovering());
    EXPECT_EQ(faceFrame(b), SimpleButton::_button_downframe);
}

}  // namespace
