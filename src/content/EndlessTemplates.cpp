/*
 * Builds the endless mode's pages and windows and the help and high-score pages. Each template's
 * lambda makes a node tree, adds the page or window component and stores the parts that component
 * works with in its fields. Pages are laid out in stage units, 800 by 480 with y growing
 * downwards, and window parts count from the window's centre. The text scale is read while a page
 * is being made, so it picks the layout of that instance. addEndlessPages puts the finished page
 * templates in their slots.
 */
#include "content/EndlessTemplates.h"

#include <algorithm>
#include <memory>
#include <string>

#include "content/ClassicParts.h"
#include "content/ClassicTemplates.h"
#include "content/LeaderboardTemplates.h"
#include "content/NumberTemplates.h"
#include "content/PageTemplates.h"
#include "content/WindowTemplates.h"
#include "content/art/Canvas.h"
#include "content/art/EndlessArt.h"
#include "core/display/SimpleButton.h"
#include "data/GameConfig.h"
#include "effects/GameScoreScript.h"
#include "engine/input/Collider.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"
#include "pages/HelpPage.h"
#include "pages/HighPage.h"
#include "screens/EndLessLevelWin.h"
#include "screens/EndlessLevelPage.h"
#include "screens/EndlessMain.h"
#include "screens/NewGameWin.h"
#include "i18n/Language.h"
#include "settings/Settings.h"

namespace duolink::content {
namespace {

using Corvane::Core::Display::DisplayObject;
using Corvane::Core::Display::DisplayObjectContainer;
using Corvane::Core::Display::SimpleButton;
using TexturePtr = std::shared_ptr<engine::Texture>;

constexpr const char* kPageLayer = "Default";
// Inside a page: panels over the background, buttons over the panels,
// baked labels over the buttons. Bitmap captions draw on "GroundLayer".
constexpr int kPagePanelOrder = 1, kButtonOrder = 2, kLabelOrder = 4;
constexpr float kStageWidth = 800;

// W is the window's component class. The window is put at the middle of the stage, so the offsets
// its callers pass count from there: negative y is above the centre. Only the frame is made here;
// text holders and buttons are left to the caller.
template <class W>
W* windowBase(engine::Node* parent, const std::string& name, int w, int h, const std::string& title) {
    engine::Node* n = engine::Node::create(name, parent);
    auto* win = n->addComponent<W>();
    win->SetFlashPostion(400, 240);
    addWindowFrame(*win, w, h, title);
    return win;
}

NumberStyle bigNumber(int wei) {
    NumberStyle s;
    s.set = "LevelBigNum";
    s.wei = wei;
    s.effect = NumberStyle::Effect::None;
    return s;
}

// Passes no padding on, so the default declared for labelledButtonAt applies.
SimpleButton* labelledButton(DisplayObjectContainer& page, const std::string& name, const std::string& text, int w,
                             int h, ButtonColor color, float x, float y, int textSize = 24) {
    return labelledButtonAt(page, name, text, w, h, color, x, y, textSize);
}

// A titled cream panel with its title on the ribbon.
DisplayObject* titledPanel(DisplayObjectContainer& page, const std::string& name, const std::string& title, int w,
                           int h, float x, float y) {
    DisplayObject* panel = artAt(page, name, windowPanelTexture(w, h, true), kPageLayer, kPagePanelOrder, x, y);
    // With an empty title only the panel is made. The help and high-score pages use that and add a
    // text holder of their own. For a panel 170 high at y 205 the top edge is 205 - 85 = 120, and
    // the title is placed down from there.
    if (!title.empty())
        artAt(page, name + "Title", textTexture(title, pageTextSize(22), TextLook::White), kPageLayer, kLabelOrder, x,
              y - h / 2.0f + 3 + kTitleBand / 2.0f);
    return panel;
}

}  // namespace

// Texture widths are in pixels, so dividing by kArtScale gives stage units. For a width of 150, a
// label 140 units wide and a pad of 24, the result is 164; a label 100 wide leaves it at 150. At
// text scale 1 the label is not measured and the given width stands.
int labelledButtonWidth(const std::string& text, int w, int textSize, int pad) {
    if (settings::textScale() == 1) return w;
    return std::max(w, textTexture(text, pageTextSize(textSize), TextLook::White)->width() / kArtScale + pad);
}

SimpleButton* labelledButtonAt(DisplayObjectContainer& page, const std::string& name, const std::string& text, int w,
                               int h, ButtonColor color, float x, float y, int textSize, int pad) {
    // Made before the plate because its measured size may enlarge the plate.
    TexturePtr face = textTexture(text, pageTextSize(textSize), TextLook::White);
    if (settings::textScale() != 1) {
        // Larger text: the plate grows round its label where it must, and
        // stays on the stage.
        w = labelledButtonWidth(text, w, textSize, pad);
        h = std::max(h, face->height() / kArtScale + 10);
        // Keeps 4 units between the plate and the stage's sides. A button at x 712 may go up to
        // 721 when 150 wide and stays put, but when grown to 180 its limit is 800 - 90 - 4 = 706,
        // so it moves left. std::clamp needs the lower bound not to exceed the upper, which holds
        // for plates up to 792 wide.
        x = std::clamp(x, w / 2.0f + 4, kStageWidth - w / 2.0f - 4);
    }
    SimpleButton* b = plainButtonAt(page, name, w, h, color, kPageLayer, kButtonOrder, x, y);
    // The label rides on the button's node, a little above the lip.
    DisplayObject* label = addArtSprite(b->node(), name + "Label", std::move(face), kPageLayer, kLabelOrder);
    // Scene units, with y pointing up: 0.03 is 3 stage units.
    label->node()->setLocalPosition({0, 0.03f, 0});
    return b;
}

engine::Template newGameWindowTemplate() {
    return engine::Template("NewGameWin", [](engine::Node* parent) {
        auto* w = windowBase<NewGameWin>(parent, "NewGameWin", 460, 270, "New Game");
        w->NewTxt1 = holderAt(*w, "NewTxt1", 0, -44);
        w->NewTxt2 = holderAt(*w, "NewTxt2", 0, -6);
        // Keeping the run is the safe answer, so it is the green one.
        w->NoBtn = plainButtonAt(*w, "NoBtn", 170, 56, ButtonColor::Green, kWindowLayer, kPanelOrder + 1, -100, 70);
        // Captions stand 4 units above their button's centre, here 66 against 70, because the lip
        // at the bottom of the plate moves the middle of its face up. The other buttons with
        // separate captions keep the same offset, so move both together.
        w->NoTxt = holderAt(*w, "NoTxt", -100, 66);
        w->YesBtn = plainButtonAt(*w, "YesBtn", 150, 50, ButtonColor::Orange, kWindowLayer, kPanelOrder + 1, 100, 70);
        w->YesTxt = holderAt(*w, "YesTxt", 100, 66);
        return w->node();
    });
}

engine::Template endlessWinWindowTemplate() {
    return engine::Template("EndLessLevelWin", [](engine::Node* parent) {
        auto* w = windowBase<EndLessLevelWin>(parent, "EndLessLevelWin", 400, 300, i18n::mark("Board Clear!"));
        w->AllCompletedTxt = holderAt(*w, "AllCompletedTxt", 0, -66);
        w->NextBtn = plainButtonAt(*w, "NextBtn", 210, 56, ButtonColor::Green, kWindowLayer, kPanelOrder + 1, 0, 30);
        w->NextTxt = holderAt(*w, "NextTxt", 0, 26);
        w->MenuBtn = plainButtonAt(*w, "MenuBtn", 170, 48, ButtonColor::Blue, kWindowLayer, kPanelOrder + 1, 0, 98);
        w->MenuTxt = holderAt(*w, "MenuTxt", 0, 94);
        return w->node();
    });
}

engine::Template endlessLevelPageTemplate() {
    // Made once, outside the lambda, and captured by value, so the page can be instantiated after
    // this function has returned. Each page receives the template as a link, not a window already
    // made.
    engine::Template confirm = newGameWindowTemplate();
    return engine::Template("EndlessLevelPage", [confirm](engine::Node* parent) {
        engine::Node* n = engine::Node::create("EndlessLevelPage", parent);
        auto* p = n->addComponent<EndlessLevelPage>();
        addPageBackground(n);
        p->NewGameWin_link = confirm;
        artAt(*p, "heading", textTexture("Endless Mode", pageTextSize(36), TextLook::Gold), kPageLayer, kLabelOrder, 400, 62);
        // Drawn when the first page is instantiated, not when the template is made, and kept for
        // later ones. The high-score page has a trophy texture of its own.
        static const TexturePtr trophy = engine::Texture::fromImage(makeTrophy(), "trophy");
        static const TexturePtr flag = engine::Texture::fromImage(makeFlag(), "flag");

        // The two columns mirror each other about the stage's middle: 265 and 535 are both 135
        // from 400. Panels 250 wide then span 140 to 390 and 410 to 660, with 20 between them, and
        // the buttons below reuse the same x values.
        titledPanel(*p, "recordPanel", "Best Board", 250, 170, 265, 205);
        artAt(*p, "trophy", trophy, kPageLayer, kLabelOrder, 200, 220);
        p->RecordLevelNum = numberAt(*p, "RecordLevelNum", bigNumber(4), 285, 222);
        titledPanel(*p, "continuePanel", "Continue At", 250, 170, 535, 205);
        artAt(*p, "flag", flag, kPageLayer, kLabelOrder, 470, 220);
        p->CurrentLevelNum = numberAt(*p, "CurrentLevelNum", bigNumber(4), 555, 222);

        p->NewButton = labelledButton(*p, "NewButton", "New Game", 200, 56, ButtonColor::Orange, 265, 340);
        p->LevelButton = labelledButton(*p, "LevelButton", "Continue", 230, 64, ButtonColor::Green, 535, 340, 28);
        p->BackButton = roundButtonAt(*p, "BackButton", RoundSymbol::Back, 56, kPageLayer, kButtonOrder, 40, 38);
        p->MoreButton = labelledButton(*p, "MoreButton", "More Games", 150, 46, ButtonColor::Blue, 712, 38, 18);
        return n;
    });
}

engine::Template endlessMainTemplate() {
    engine::Template win = endlessWinWindowTemplate();
    return engine::Template("EndlessMain", [win](engine::Node* parent) {
        engine::Node* n = engine::Node::create("EndlessMain", parent);
        auto* p = n->addComponent<EndlessMain>();
        // Passing false leaves the score out, while props keep their default and stay on. The win
        // window is not part of the shared dressing, so it has to be linked separately.
        dressGamePage(*p, false);
        p->LevelWin_link = win;
        return n;
    });
}

namespace {

// P must have the six fields assigned below, or the template does not compile for it.
template <class P>
P* stripPage(engine::Node* parent, const std::string& name) {
    engine::Node* n = engine::Node::create(name, parent);
    auto* p = n->addComponent<P>();
    addPageBackground(n);
    const ButtonStrip strip = addButtonStrip(n);
    p->MusicBtn = strip.music;
    p->SoundBtn = strip.sound;
    p->FeedBackBtn = strip.feedback;
    p->RankBtn = strip.rank;
    p->MusicX = strip.musicX;
    p->SoundX = strip.soundX;
    return p;
}

}  // namespace

engine::Template helpPageTemplate() {
    return engine::Template("HelpPage", [](engine::Node* parent) {
        auto* p = stripPage<HelpPage>(parent, "HelpPage");
        // A tap anywhere but on the strip goes back: the page-sized button
        // ranks below everything drawn on the page.
        engine::Node* bn = engine::Node::create("bgButtom", p->node());
        // It gets no texture and so draws nothing; it is here to carry the sorting layer that
        // ranks the button.
        auto* hit = bn->addComponent<engine::SpriteRenderer>();
        hit->sortingLayerName = "Background";
        // The whole stage in scene units: 800 by 480 at 100 to the unit. It covers the page
        // exactly because the button is centred at 400, 240.
        bn->addComponent<engine::BoxCollider2D>()->size = {8.0f, 4.8f};
        auto* bg = bn->addComponent<SimpleButton>();
        p->addChild(bg, true, "bgButtom");
        bg->SetFlashPostion(400, 240);
        p->bgButtom = bg;
        if (settings::textScale() == 1) {
            titledPanel(*p, "panel", "", 560, 360, 400, 218);
            p->HelpTitle = holderAt(*p, "HelpTitle", 400, 63);
            p->HelpTxt1 = holderAt(*p, "HelpTxt1", 400, 108);
            p->HelpTxt2 = holderAt(*p, "HelpTxt2", 400, 306);
            p->HelpBackTxt = holderAt(*p, "HelpBackTxt", 400, 366);
        } else {
            // Larger text: the panel takes the page's width down to the
            // strip; the second part is placed under the first by the page.
            titledPanel(*p, "panel", "", 770, 400, 400, 206);
            // The larger panel spans x 15 to 785 and y 6 to 406, and the holders below stay within
            // it.
            p->HelpTitle = holderAt(*p, "HelpTitle", 400, 34);
            p->HelpTxt1 = holderAt(*p, "HelpTxt1", 400, 70);
            p->HelpTxt2 = holderAt(*p, "HelpTxt2", 400, 280);
            p->HelpBackTxt = holderAt(*p, "HelpBackTxt", 400, 384);
        }
        return p->node();
    });
}

engine::Template highPageTemplate() {
    return engine::Template("HighPage", [](engine::Node* parent) {
        // Makes two sets of parts on one page, the high score's and free play's. Nothing is hidden
        // here although they overlap; which set shows is left to the page.
        auto* p = stripPage<HighPage>(parent, "HighPage");
        static const TexturePtr trophy = engine::Texture::fromImage(makeTrophy(), "trophy");
        p->Panel = titledPanel(*p, "panel", "", 420, 200, 400, 160);
        p->HighScoreTxt = holderAt(*p, "HighScoreTxt", 400, 98);
        p->Trophy = artAt(*p, "trophy", trophy, kPageLayer, kLabelOrder, 300, 180);
        p->HighNum = numberAt(*p, "HighNum", bigNumber(4), 420, 180);
        // The side buttons keep a gap to the middle one and room round their words.
        p->BackButtom = plainButtonAt(*p, "BackButtom", 180, 52, ButtonColor::Blue, kPageLayer, kButtonOrder, 193, 320);
        p->BackTxt = holderAt(*p, "BackTxt", 193, 316);
        // Spans x 300 to 500. The side plates end at 283 and begin at 517, so 17 units stay free
        // on either side; a wider plate needs the others moved.
        p->PlayButton = plainButtonAt(*p, "PlayButton", 200, 60, ButtonColor::Green, kPageLayer, kButtonOrder, 400, 320);
        p->PlayTxt = holderAt(*p, "PlayTxt", 400, 316);
        p->MoreButton = plainButtonAt(*p, "MoreButton", 180, 52, ButtonColor::Orange, kPageLayer, kButtonOrder, 607, 320);
        p->MoreTxt = holderAt(*p, "MoreTxt", 607, 316);
        // Free play's record; the page shows these instead when asked to.
        // Larger text: the panels take more of the page for the larger lines.
        if (settings::textScale() == 1) {
            p->FreePanel =
                artAt(*p, "freePanel", windowPanelTexture(520, 300, false), kPageLayer, kPagePanelOrder, 282, 238);
            p->StatsPanel =
                artAt(*p, "statsPanel", windowPanelTexture(232, 300, false), kPageLayer, kPagePanelOrder, 660, 238);
        } else {
            // At 340 high the panels begin at y 68, just under the round back button, whose 56
            // units around y 38 end at 66. Side by side they span 10 to 560 and 566 to 790.
            p->FreePanel =
                artAt(*p, "freePanel", windowPanelTexture(550, 340, false), kPageLayer, kPagePanelOrder, 285, 238);
            p->StatsPanel =
                artAt(*p, "statsPanel", windowPanelTexture(224, 340, false), kPageLayer, kPagePanelOrder, 678, 238);
        }
        // Placed at the stage's top left corner, so things put in it can use plain stage
        // coordinates.
        p->FreeRows = holderAt(*p, "FreeRows", 0, 0);
        p->FreeBack = roundButtonAt(*p, "FreeBack", RoundSymbol::Back, 56, kPageLayer, kButtonOrder, 40, 38);
        p->Line = &pageLine;
        return p->node();
    });
}

void addEndlessPages(std::vector<engine::Template>& pages) {
    // Page indexes count from 1, so page 8 sits in slot 7 and a size of 8 is enough. This must
    // stay the highest of the four indexes, or a write below would pass the end of the list.
    // Growing keeps existing entries and leaves new slots that are not set here as default
    // templates.
    const std::size_t need = GameConfig::ENDLESSMAIN_INDEX;
    if (pages.size() < need) pages.resize(need);
    pages[GameConfig::HIGH_INDEX - 1] = highPageTemplate();
    pages[GameConfig::HELP_INDEX - 1] = helpPageTemplate();
    pages[GameConfig::ENDLESSLEVEL_INDEX - 1] = endlessLevelPageTemplate();
    pages[GameConfig::ENDLESSMAIN_INDEX - 1] = endlessMainTemplate();
}

}  // namespace duolink::content
