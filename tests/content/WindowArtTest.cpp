/*
 * Checks the pictures that windows are made of, then the frame that puts them on the stage. The
 * first two tests need no stage: they draw panels and text into images and compare sizes and
 * single pixels. Colours are mostly judged by which channel is stronger, so a shade may change
 * while its hue holds. The last test builds a frame on a container and looks at the resulting
 * children, their renderer and their collider.
 */
#include <gtest/gtest.h>

#include <string>

#include "content/WindowTemplates.h"
#include "content/art/WindowArt.h"
#include "core/display/DisplayObjectContainer.h"
#include "engine/input/Collider.h"
#include "engine/render/Renderer.h"
#include "support/DisplayFixture.h"

using namespace duolink::content;

TEST(WindowArtTest, PanelIsDrawnAtTwiceTheDesignSizeWithAGreenTitleBand) {
    const engine::Image plain = makeWindowPanel(300, 200, 0);
    const engine::Image titled = makeWindowPanel(300, 200, kTitleBand);
    ASSERT_EQ(plain.width, 600);
    ASSERT_EQ(plain.height, 400);
    // Middle of the ribbon: green on the titled panel, cream on the plain one.
    const std::uint8_t* band = titled.pixel(300, 40);
    // Channels are stored red, green, blue, alpha. Green has to beat both others, which the plain
    // panel's cream would not have to do.
    EXPECT_GT(band[1], band[0]);
    EXPECT_GT(band[1], band[2]);
    // The warning ribbon is amber: red over green over blue.
    const engine::Image warning = makeWindowPanel(300, 200, kTitleBand, Ribbon::Amber);
    const std::uint8_t* amber = warning.pixel(300, 40);
    EXPECT_GT(amber[0], amber[1]);
    // The margin of 40 keeps a nearly grey ribbon from passing as amber.
    EXPECT_GT(amber[1], amber[2] + 40);
    const std::uint8_t* cream = plain.pixel(300, 40);
    EXPECT_GT(cream[0], 240);
    EXPECT_GT(cream[1], 220);
    // Corners stay transparent (rounded), the face is opaque.
    EXPECT_EQ(titled.pixel(0, 0)[3], 0);
    // The image is 600 by 400 pixels, so this is its exact centre.
    EXPECT_EQ(titled.pixel(300, 200)[3], 255);
}

TEST(WindowArtTest, TextImagesGrowWithTheTextAndTheSize) {
    const engine::Image a = makeTextImage("Close", 18, TextLook::Brown);
    const engine::Image b = makeTextImage("Close it now", 18, TextLook::Brown);
    const engine::Image c = makeTextImage("Close", 36, TextLook::White);
    ASSERT_FALSE(a.empty());
    EXPECT_GT(b.width, a.width);
    // Doubling the size from 18 to 36 must give more than one and a half times the height, not
    // exactly twice: a height of 30 would need at least 46.
    EXPECT_GT(c.height, a.height * 3 / 2);
    EXPECT_TRUE(makeTextImage("", 18, TextLook::Gold).empty());
}

class WindowFrameTest : public DisplayFixture {};

TEST_F(WindowFrameTest, FrameAddsVeilPanelAndTitleAsChildrenOnTheWindowLayer) {
    auto* w = make<Corvane::Core::Display::DisplayObjectContainer>("Window");
    stage->addChild(w);
    w->SetFlashPostion(400, 240);
    WindowFrame f = addWindowFrame(*w, 320, 220, "Paused");
    // Fatal, because the checks below dereference these pointers.
    ASSERT_TRUE(f.veil && f.panel && f.title);
    EXPECT_EQ(w->getChildByName("veil"), f.veil);
    EXPECT_EQ(w->getChildByName("panel"), f.panel);
    auto* panelRenderer = f.panel->node()->getComponent<engine::SpriteRenderer>();
    EXPECT_EQ(panelRenderer->sortingLayerName, kWindowLayer);
    // A panel 320 wide in design units is drawn 3.2 wide, so 100 design units make one world unit.
    EXPECT_NEAR(panelRenderer->drawnSize().x, 3.2f, 1e-4);
    // The veil covers the screen and catches touches beneath the window.
    auto* veilCollider = f.veil->node()->getComponent<engine::BoxCollider2D>();
    ASSERT_NE(veilCollider, nullptr);
    // By the same scale 8.0 is 800 design units, much wider than the 320 panel.
    EXPECT_GE(veilCollider->size.x, 8.0f);
    // Half of the panel's height is 110, so a title beyond -80 sits near the edge, not in the
    // middle.
    EXPECT_LT(f.title->y(), -80);
    EXPECT_EQ(addWindowFrame(*w, 100, 100, "").title, nullptr);
}
