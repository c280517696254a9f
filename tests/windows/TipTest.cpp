/*
 * Opens text bubbles in a box on a page and checks how they are sized, placed, dragged and closed.
 * Text measured with an artless font sets the centre slice, and the eight slices around it, the
 * close button and the drag limits follow from that size. A tip plays its entrance, then either
 * counts down or waits for its close button, then plays its exit and disposes itself. Options
 * reach it through the optional table given to Init.
 */
#include <string>

#include "content/WindowTemplates.h"
#include "core/display/SimpleButton.h"
#include "core/display/Sprite.h"
#include "core/fonts/ImageText.h"
#include "core/utils/Timer.h"
#include "engine/input/Collider.h"
#include "engine/render/Renderer.h"
#include "support/DisplayFixture.h"
#include "tween/uTween.h"
#include "windows/Tip.h"

namespace {

using Corvane::Core::Display::DisplayObjectContainer;
using Corvane::Core::Fonts::ImageText;
using Corvane::Core::Window::Tip;
using duolink::WindowsBase;

// A page: the root of what it holds.
class PageBox : public DisplayObjectContainer {
public:
    bool isPage() const override { return true; }
};

class TipTest : public DisplayFixture {
protected:
    void SetUp() override {
        DisplayFixture::SetUp();
        // Window registrations and tweens are static state shared by all tests, so they are reset
        // before each one and again after it.
        WindowsBase::reset();
        duolink::uTween::reset();
        // Glyphs without art, 30 px a character and 20 px a row.
        stage->ImageText_link = engine::Template("Font", [](engine::Node* parent) {
            engine::Node* n = engine::Node::create("Font", parent);
            auto* t = n->addComponent<ImageText>();
            // With 30 px a character, a row of ten is 300 px wide, and sizes can be checked
            // without loading a real font.
            t->fontWidth = 30;
            t->upToLowDiff = 0;
            return n;
        });
        page = make<PageBox>("Page");
        stage->addChild(page);
        page->SetFlashPostion(400, 240);
        box = make<DisplayObjectContainer>("TipBox");
        page->addChild(box);
        box->SetFlashPostion(0, -280);
    }
    // The display tree goes first, since destroying a window also unregisters it; the shared state
    // is reset after that.
    void TearDown() override {
        DisplayFixture::TearDown();
        WindowsBase::reset();
        duolink::uTween::reset();
    }
    // The @ in the text starts a new row, so the default gives two rows of ten characters. The tip
    // joins the box before Init, and a null para means default behaviour.
    Tip* tip(const engine::Table* para = nullptr, const std::string& text = "AAAAAAAAAA@AAAAAAAAAA") {
        auto* t = duolink::content::tipTemplate().instantiate(nullptr)->getComponent<Tip>();
        box->addChild(t);
        t->Init("font1", text, engine::Table{{ImageText::Fonts_RowHeight, 20}}, para);
        return t;
    }
    void runFor(double seconds) {
        const double end = engine::Time::time() + seconds;
        while (engine::Time::time() < end - 1e-9) frame();
    }
    PageBox* page = nullptr;
    DisplayObjectContainer* box = nullptr;
};

TEST_F(TipTest, TwoRowsOfThreeHundredGiveTheCentreSliceAndBubbleSizes) {
    Tip* t = tip();
    EXPECT_FLOAT_EQ(t->Figure9_center_center->width(), 300);
    EXPECT_FLOAT_EQ(t->Figure9_center_center->height(), 40);
    // The side slices add 25 each: 300 + 50 = 350. The top and bottom slices add 17 and 21: 40 +
    // 38 = 78.
    EXPECT_FLOAT_EQ(t->Figure9Hoot->width(), 350);
    EXPECT_FLOAT_EQ(t->Figure9Hoot->height(), 78);
    // Edges flush with the centre, corners flush with their edges.
    EXPECT_FLOAT_EQ(t->Figure9_center_top->y(), -28.5f);
    EXPECT_FLOAT_EQ(t->Figure9_center_bottom->y(), 30.5f);
    EXPECT_FLOAT_EQ(t->Figure9_left_center->x(), -162.5f);
    EXPECT_FLOAT_EQ(t->Figure9_right_bottom->x(), 162.5f);
    EXPECT_FLOAT_EQ(t->Figure9_right_bottom->y(), 30.5f);
    EXPECT_FLOAT_EQ(t->Figure9_left_top->alpha(), 0.8f);
    // The text is centred on its rows.
    auto* text = t->Text->node()->getComponentsInChildren<ImageText>().front();
    EXPECT_FLOAT_EQ(text->y(), -20);
}

TEST_F(TipTest, WithoutParametersItSitsAtY680AndGoesAfterItsCountdown) {
    Tip* t = tip();
    EXPECT_FLOAT_EQ(t->y(), Tip::kDefaultY);
    EXPECT_FALSE(t->closeBtn->visible());
    EXPECT_TRUE(WindowsBase::ContainWindow(WindowsBase::TipWindow_Id));
    engine::Ref<Tip> alive(t);
    // Entrance 0.4 s, then 1.3 s shown: still whole at 1.6 s.
    runFor(1.6);
    ASSERT_TRUE(alive);
    EXPECT_FLOAT_EQ(t->node()->localScale().x, 1.0f);
    // Then the exit (0.1 s delay + 0.4 s) and disposal.
    runFor(0.7);
    EXPECT_FALSE(alive);
    EXPECT_FALSE(WindowsBase::ContainWindow(WindowsBase::TipWindow_Id));
}

TEST_F(TipTest, WithoutAutoCloseItStaysUntilItsCloseButtonIsReleased) {
    engine::Table para{{"autoClose", false}};
    Tip* t = tip(&para);
    EXPECT_EQ(t->DimissTimer, nullptr);
    ASSERT_TRUE(t->closeBtn->visible());
    EXPECT_FLOAT_EQ(t->closeBtn->alpha(), 0.8f);
    // Bottom centre: 5 px below the middle of the bottom slice.
    EXPECT_FLOAT_EQ(t->closeBtn->x(), 0);
    EXPECT_FLOAT_EQ(t->closeBtn->y(), 35.5f);
    engine::Ref<Tip> alive(t);
    // Far longer than the 2.2 s a tip with a countdown lives.
    runFor(5);
    ASSERT_TRUE(alive);
    const float bx = t->closeBtn->worldX(), by = t->closeBtn->worldY();
    engine::Input::pointerDown(screenAt(bx, by));
    frame();
    engine::Input::pointerUp(screenAt(bx, by));
    frame();
    runFor(0.6);
    EXPECT_FALSE(alive);
}

TEST_F(TipTest, CloseButtonPlacements) {
    using P = Tip::PostionType;
    struct Case {
        P where;
        float x, y;
    };
    // Corner places are those of the whole bubble: half of 350 is 175, and the top edge is 8.5
    // above the top slice's middle, at -37. Of the centred places, the top one is that slice's
    // middle and the bottom one is 30.5 + 5.
    for (Case c : {Case{P::topleft, -175, -37}, Case{P::topright, 175, -37}, Case{P::topcenter, 0, -28.5f},
                   Case{P::bottomcenter, 0, 35.5f}}) {
        auto* t = duolink::content::tipTemplate().instantiate(nullptr)->getComponent<Tip>();
        box->addChild(t);
        // Has to be set before Init, which places the button.
        t->closePostion = c.where;
        engine::Table para{{"autoClose", false}};
        t->Init("font1", "AAAAAAAAAA@AAAAAAAAAA", engine::Table{{ImageText::Fonts_RowHeight, 20}}, &para);
        EXPECT_FLOAT_EQ(t->closeBtn->x(), c.x) << int(c.where);
        EXPECT_FLOAT_EQ(t->closeBtn->y(), c.y) << int(c.where);
        t->Dispose();
    }
}

TEST_F(TipTest, NeedCloseEventTellsThePageOnceWhenDisposed) {
    EventLog heard;
    // The listener is on the page, while the tip sits one level deeper in the box, so the event
    // has to travel up to be heard.
    heard.listen(page, Tip::CLOSE_TIP_EVENT);
    engine::Table para{{"needCloseEvent", true}, {"delayMiss", 0.2f},
                       {"postion", duolink::uTween::PointValue(Corvane::Core::Utils::Geom::Point(120, 700))}};
    Tip* t = tip(&para);
    EXPECT_FLOAT_EQ(t->x(), 120);
    EXPECT_FLOAT_EQ(t->y(), 700);
    // Too short for the default 2.2 s life, so the tip is gone by now only because delayMiss
    // shortened the countdown.
    runFor(1.5);
    EXPECT_EQ(heard.names, (std::vector<std::string>{Tip::CLOSE_TIP_EVENT}));
    // A tip without the flag says nothing.
    tip();
    // Long enough for the second tip to close by itself, so an unwanted event would have been
    // counted.
    runFor(3);
    EXPECT_EQ(heard.names.size(), 1u);
}

TEST_F(TipTest, DraggingStaysWithinTheBoundsMovedByThePosition) {
    // The bounds run from x -200 to 200 and y 400 to 800 in the box. Seen from a tip at (0, 600),
    // they become -200 to 200 both ways, and that is what limits the bubble.
    engine::Table para{
        {"canDrag", true},
        {"autoClose", false},
        {"postion", duolink::uTween::PointValue(Corvane::Core::Utils::Geom::Point(0, 600))},
        {"dragRect", engine::Value(std::any(Corvane::Core::Utils::Geom::Rectangle(-200, 400, 400, 400)))}};
    Tip* t = tip(&para);
    // Lets the entrance finish, so that growing no longer affects the world position read below.
    runFor(0.6);
    auto* hoot = t->Figure9Hoot.get();
    ASSERT_NE(hoot->collider2D(), nullptr);
    EXPECT_NEAR(hoot->collider2D()->size.x, 3.5f, 1e-4);
    const float gx = hoot->worldX(), gy = hoot->worldY();
    engine::Input::pointerDown(screenAt(gx, gy));
    frame();
    // Far to the right: held at the bound's right edge less half the bubble.
    engine::Input::pointerMove(screenAt(gx + 390, gy));
    frame();
    // The pointer went 390 px, the bubble only 25: its middle stops where its right edge, 175
    // further on, meets the bound at 200.
    EXPECT_NEAR(hoot->x(), 200 - 175, 0.5);
    engine::Input::pointerUp(screenAt(gx + 390, gy));
    frame();
}

}  // namespace
