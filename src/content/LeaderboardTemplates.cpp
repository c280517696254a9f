/*
 * Builds the leaderboard page and the text lines it shows while running. The template lays out the
 * fixed parts once: heading, tabs, panel and buttons, plus two holders for the changing rows and
 * footer. Each tab exists twice at the same spot, blue for closed and green for open, and the page
 * component gets references to both. It also gets pageLine as a function pointer, through which it
 * can make lines without knowing how they are drawn.
 */
#include "content/LeaderboardTemplates.h"

#include <memory>
#include <string>

#include "content/ClassicParts.h"
#include "content/ContrastArt.h"
#include "content/PageTemplates.h"
#include "content/WindowTemplates.h"
#include "content/art/Canvas.h"
#include "content/art/UiArt.h"
#include "content/art/WindowArt.h"
#include "core/display/DisplayObjectContainer.h"
#include "core/display/SimpleButton.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"
#include "leaderboard/LeaderboardPage.h"
#include "i18n/Language.h"
#include "settings/Settings.h"

namespace duolink::content {
namespace {

using Corvane::Core::Display::DisplayObject;
using Corvane::Core::Display::DisplayObjectContainer;
using Corvane::Core::Display::SimpleButton;

constexpr const char* kPageLayer = "Default";
constexpr int kButtonOrder = 2, kTextOrder = 4;
constexpr float kTabY = 100, kTabW = 150, kTabH = 46;

}  // namespace

// Draws a new texture on each call and adds the line as a child of parent. Returns null when the
// text gives an empty image, so a caller has to check before using the result.
DisplayObject* pageLine(DisplayObjectContainer& parent, const std::string& text, int size, bool onPanel, float x,
                        float y, int align) {
    const TextLook look = onPanel ? TextLook::Brown : TextLook::White;
    engine::Image img = makeTextImage(text, size, look);
    if (img.empty()) return nullptr;
    // Named after what it says, as the baked labels are, for the snapshot.
    auto tex = engine::Texture::fromImage(std::move(img), "text:" + text);
    // The lambda copies text, size and look, since it can run long after the arguments of this
    // call are gone.
    followContrast(tex, [=](bool on) { return makeTextImage(text, size, look, on); });
    DisplayObject* d = addArtSprite(parent.node(), "line", tex, kPageLayer, kTextOrder);
    // The pivot makes x mean the line's left edge for a negative align, its middle for zero and
    // its right edge for a positive one, so columns line up without measuring the text.
    if (auto* r = d->node()->getComponent<engine::SpriteRenderer>())
        r->pivot = {align < 0 ? 0.0f : align > 0 ? 1.0f : 0.5f, 0.5f};
    parent.addChild(d, false);
    d->SetFlashPostion(x, y);
    return d;
}

engine::Template leaderboardPageTemplate() {
    return engine::Template("LeaderboardPage", [](engine::Node* parent) {
        engine::Node* n = engine::Node::create("LeaderboardPage", parent);
        auto* p = n->addComponent<LeaderboardPage>();
        addPageBackground(n);
        const auto heading = textTexture("Leaderboard", pageTextSize(36), TextLook::Gold);
        artAt(*p, "heading", heading, kPageLayer, kTextOrder, 400, 44);
        p->BackButton = roundButtonAt(*p, "BackButton", RoundSymbol::Back, 56, kPageLayer, kButtonOrder, 40, 38);
        // tab and on point at the page's own references, so the loop below can fill them directly.
        struct TabPlan {
            const char* name;
            const char* text;
            float x;
            engine::Ref<SimpleButton>* tab;
            engine::Ref<DisplayObject>* on;
        };
        // Larger text: the grown tabs stand further apart.
        const float step = settings::textScale() != 1 ? 200 : 155;
        // With normal text the middles are 245, 400 and 555, which leaves 5 px between tabs 150
        // wide; with larger text they are 200, 400 and 600.
        TabPlan tabs[] = {{"ClassicTab", i18n::mark("Classic"), 400 - step, &p->ClassicTab, &p->ClassicOn},
                          {"EndlessTab", i18n::mark("Endless"), 400, &p->EndlessTab, &p->EndlessOn},
                          {"DailyTab", i18n::mark("Today's deal"), 400 + step, &p->DailyTab, &p->DailyOn}};
        for (auto& t : tabs) {
            *t.tab = labelledButtonAt(*p, t.name, t.text, int(kTabW), int(kTabH), ButtonColor::Blue, t.x, kTabY, 20);
            // The open tab shows green; it covers the blue one, which has
            // nothing more to do while its tab is open.
            *t.on = labelledButtonAt(*p, std::string(t.name) + "On", t.text, int(kTabW), int(kTabH), ButtonColor::Green,
                                     t.x, kTabY, 20);
            // With high contrast the green is gone: a bar low in the open tab shows it.
            static const auto mark = [] {
                // Runs once, for the first tab built; later bars share the texture, 120 px wide
                // from 150 - 30.
                auto tex = engine::Texture::fromImage(makeOpenTabMark(int(kTabW) - 30, false), "open_tab");
                followContrast(tex, [](bool on) { return makeOpenTabMark(int(kTabW) - 30, on); });
                return tex;
            }();
            // A child of the green tab's node, so the bar goes wherever that tab goes.
            DisplayObject* bar = addArtSprite((*t.on)->node(), "openMark", mark, kPageLayer, kTextOrder);
            // Local positions are in scene units with y upward: 46 / 2 - 10 is 13 px, so the bar
            // sits 0.13 below the tab's middle.
            bar->node()->setLocalPosition({0, -(kTabH / 2 - 10) / 100.0f, 0});
        }
        // Order 1 keeps the panel above the background but under the buttons at 2 and the text at
        // 4.
        artAt(*p, "panel", windowPanelTexture(560, 292, false), kPageLayer, 1, 400, 272);
        // Both holders sit at 0, 0 and so add no offset to what is placed in them.
        p->Rows = holderAt(*p, "Rows", 0, 0);
        p->Footer = holderAt(*p, "Footer", 0, 0);
        p->NameButton = labelledButtonAt(*p, "NameButton", "Change name", 150, 46, ButtonColor::Orange, 708, 452, 18);
        p->PlayDailyButton = labelledButtonAt(*p, "PlayDailyButton", i18n::mark("Play today's deal"), 190, 46,
                                              ButtonColor::Green, 103, 452, 16);
        p->Line = &pageLine;
        return n;
    });
}

}  // namespace duolink::content
