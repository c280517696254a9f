#include <algorithm>

#include "engine/base/Utf8.h"
#include "support/DisplayFixture.h"
#include "content/Fonts.h"
#include "core/display/Sprite.h"
#include "core/fonts/ImageText.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "support/HeadlessView.h"

using namespace Corvane::Core::Display;
using Corvane::Core::Fonts::ImageText;

namespace {

using FontsTest = DisplayFixture;

TEST_F(FontsTest, TemplateCarriesBothGlyphSets) {
    stage->ImageText_link = duolink::content::imageTextTemplate();
    engine::Node* n = stage->GetInstantiateObject("Font");
    ASSERT_NE(n, nullptr);
    auto* t = n->getComponent<ImageText>();
    ASSERT_NE(t, nullptr);
    // The base set first, then the signs and letters the language needs;
    // the text's character set names every glyph in order.
    ASSERT_GT(t->fontList.size(), 68u);
    ASSERT_EQ(t->font2List.size(), t->fontList.size());
    ASSERT_EQ(t->font3List.size(), t->fontList.size());
    ASSERT_EQ(t->widthList.size(), t->fontList.size());
    ASSERT_EQ(t->width2List.size(), t->fontList.size());
    ASSERT_EQ(engine::decodeUtf8(t->fontMode).size(), t->fontList.size());
    EXPECT_EQ(t->fontMode.substr(0, 68), ImageText::kDefaultFontMode);
    EXPECT_GT(t->fontWidth, 10);
    for (size_t i = 0; i < 67; ++i) {
        SCOPED_TRACE(i);
        EXPECT_GT(t->widthList[i], 0);
        EXPECT_GT(t->width2List[i], 0);
        EXPECT_TRUE(static_cast<bool>(t->fontList[i]));
    }
    // A narrow glyph is narrower than a wide one: real advances, not the rule.
    EXPECT_LT(t->widthList[ImageText::kDefaultFontMode.find('i')],
              t->widthList[ImageText::kDefaultFontMode.find('W')]);
    // The two templates share the glyph textures.
    engine::Node* a = t->fontList[0].instantiate(nullptr);
    engine::Node* b =
        stage->GetInstantiateObject("Font")->getComponent<ImageText>()->fontList[0].instantiate(nullptr);
    EXPECT_EQ(a->getComponent<engine::SpriteRenderer>()->material().mainTexture,
              b->getComponent<engine::SpriteRenderer>()->material().mainTexture);
}

// "font1" text centred on a placeholder at the design centre: its light
// glyph pixels span the laid-out width around the middle of the frame.
TEST_F(FontsTest, Font1TextIsDrawnWhereItIsLaidOut) {
    testsupport::HeadlessView view;
    ASSERT_TRUE(view.ok());
    // At 800 pixels wide one image pixel is one design pixel, so positions compare directly.
    ASSERT_EQ(view.w, 800);
    engine::RenderSystem& system = view.system;
    const int w = view.w, h = view.h;

    stage->ImageText_link = duolink::content::imageTextTemplate();
    auto* holder = make<Sprite>("holder");
    stage->addChild(holder);
    holder->SetFlashPostion(400, 240);
    auto* t = stage->GetInstantiateObject("Font")->getComponent<ImageText>();
    holder->addChild(t);
    t->Init("font1", "PLAY GAME", {{"offY", -12.5f}});
    frame();
    system.render(scene, engine::Camera::main());
    engine::Image shot = system.readPixels();

    // The bounds start inside out, so the first light pixel sets all four; if none is found, right
    // stays -1 and the check below reports it.
    int left = w, right = -1, top = h, bottom = -1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const auto* p = shot.pixel(x, y);
            if (p[0] > 200 && p[1] > 200 && p[2] > 200) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    ASSERT_GE(right, 0) << "no glyph drawn";
    const float width = t->FontWidth();
    EXPECT_GT(width, 100);
    EXPECT_NEAR((left + right) / 2.0, 400, 6);
    // For a width of 200 the pixels should run from about 300 to 500, centred on 400.
    EXPECT_NEAR(right - left, width, 12);
    EXPECT_NEAR((top + bottom) / 2.0, 240, 8);
    EXPECT_LT(bottom - top, 40);
    // view is a local and goes before the fixture's TearDown, so the nodes are cleared while it
    // still exists.
    scene.clear();
}

}  // namespace
