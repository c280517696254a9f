/*
 * Shows the game's visual parts on a page without playing a round: windows, tip, popups, digits,
 * effects and the banner. showGallery picks one section, whose function instantiates the real
 * templates, adds them to the page and starts them with fixed sample values. The tip and the
 * popups come from the stage by name, so those sections need a page that is on a stage. The
 * sections with downloaded icons first write a drawn one to the cache and then set GameData,
 * because the popup or banner is created after that.
 */
#include "content/Gallery.h"

#include <memory>

#include "content/BannerTemplates.h"
#include "content/EffectTemplates.h"
#include "content/NumberTemplates.h"
#include "content/PopupTemplates.h"
#include "content/WindowTemplates.h"
#include "content/art/UiArt.h"
#include "content/art/WindowArt.h"
#include "core/display/DisplayObjectContainer.h"
#include "core/display/MovieClip.h"
#include "core/display/Stage.h"
#include "core/fonts/ImageText.h"
#include "core/particle/FireCracker.h"
#include "core/utils/Point.h"
#include "data/GameData.h"
#include "effects/FlyScoreStyle.h"
#include "effects/GameScoreScript.h"
#include "effects/PopScoreStyle.h"
#include "effects/URowBomb.h"
#include "engine/io/Image.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"
#include "platform/FlowAds.h"
#include "platform/UHttp.h"
#include "windows/Popup.h"
#include "windows/Tip.h"
#include "windows/WindowsBase.h"

namespace duolink::content {
namespace {

using Corvane::Core::Display::DisplayObject;
using Corvane::Core::Display::DisplayObjectContainer;
using Corvane::Core::Fonts::ImageText;
using TexturePtr = std::shared_ptr<engine::Texture>;

// A round window as the game screens dress theirs: panel, title, a line of
// text and a green default button.
class GalleryWindow : public WindowsBase {};

// The node is created under the parent's node, then registered as a display child, and only then
// positioned in the parent's design coordinates. Ownership of the texture pointer is moved into
// the sprite.
DisplayObject* sprite(DisplayObjectContainer& parent, TexturePtr tex, float x, float y, const std::string& layer,
                      int order) {
    DisplayObject* s = addArtSprite(parent.node(), "part", std::move(tex), layer, order);
    parent.addChild(s, true);
    s->SetFlashPostion(x, y);
    return s;
}

// Text is baked into a texture, so a label can't be changed afterwards; the sprite is not returned
// either.
void label(DisplayObjectContainer& parent, const std::string& text, float x, float y, int size = 18,
           TextLook look = TextLook::White, const std::string& layer = "Default", int order = 6) {
    sprite(parent, textTexture(text, size, look), x, y, layer, order);
}

void openWindow(DisplayObjectContainer& page, float x, float y, int w, int h, const std::string& title,
                const std::string& line, const std::string& button, float delay) {
    // The node is made without a parent and joins the page through addChild, before its position
    // is set.
    engine::Node* n = engine::Node::create("GalleryWindow");
    auto* win = n->addComponent<GalleryWindow>();
    page.addChild(win);
    win->SetFlashPostion(x, y);
    WindowFrame f = addWindowFrame(*win, w, h, title);
    // Each window's veil would darken the other; one is enough.
    if (x > 400 && f.veil) f.veil->visible(false);
    label(*win, line, 0, -10, 18, TextLook::Brown, kWindowLayer, kWindowContentOrder);
    // One face is shared by all gallery windows, which works because its size and colour don't
    // depend on the arguments.
    static const TexturePtr green = engine::Texture::fromImage(makeButtonFace(150, 48, ButtonColor::Green,
                                                                              ButtonState::Up));
    // Positions count from the window's centre, so h / 2 is the bottom edge. With h 240 the button
    // is centred at 76 and its caption at 72, four units higher to clear the lip.
    sprite(*win, green, 0, h / 2.0f - 44, kWindowLayer, kWindowContentOrder);
    label(*win, button, 0, h / 2.0f - 48, 24, TextLook::White, kWindowLayer, kWindowContentOrder + 1);
    // The delay is handed over before Init starts the window.
    win->WinInDelays(delay);
    win->Init(0);
}

// Makes a number display, adds it to the page and shows the value. The style must be complete
// before numberTemplate is called, and init runs before setNumber. The component is returned so
// that callers can scale or tween it.
GameScoreScript* number(DisplayObjectContainer& page, const std::string& set, int wei, bool showAll, float x,
                        float y, int value, NumberStyle::Effect effect = NumberStyle::Effect::None) {
    NumberStyle style;
    style.set = set;
    style.wei = wei;
    style.showAll = showAll;
    style.effect = effect;
    auto* g = numberTemplate(style).instantiate(page.node())->getComponent<GameScoreScript>();
    page.addChild(g);
    g->SetFlashPostion(x, y);
    g->init();
    g->setNumber(value);
    return g;
}

void showDigits(DisplayObjectContainer& page) {
    label(page, "ScoreNum", 150, 70);
    number(page, "ScoreNum", 6, true, 150, 110, 4380);
    label(page, "LevelNum", 400, 70);
    number(page, "LevelNum", 3, false, 400, 110, 12);
    label(page, "TimeNum", 650, 70);
    // The clock is made of two separate numbers with a baked colon between them, together reading
    // 1 and 24.
    number(page, "TimeNum", 2, false, 625, 110, 1);
    label(page, ":", 650, 108, 30, TextLook::White);
    number(page, "TimeNum", 2, true, 685, 110, 24);
    label(page, "LevelBigNum", 250, 220);
    number(page, "LevelBigNum", 3, false, 250, 290, 15);
    label(page, "TipNum", 550, 220);
    number(page, "TipNum", 2, false, 550, 270, 3);
    label(page, "All ten digits", 400, 360, 14);
    // The value uses all ten digits once and still fits a 32-bit int, whose largest value is
    // 2147483647.
    number(page, "ScoreNum", 10, true, 400, 400, 1234567890);
}

// Shows both number effects by tweening from a start value: the counter goes from 0 to 1500 in
// steps of 30, which makes 50 steps, and the pulse goes from 8 to 9.
void showCounter(DisplayObjectContainer& page) {
    label(page, "Counter: +1500 in steps of 30", 400, 150, 24);
    auto* g = number(page, "ScoreNum", 6, true, 400, 220, 0, NumberStyle::Effect::Counter);
    g->scale(1.5f);
    engine::Table v{{"addNum", 30}};
    g->TweenToNumber(1500, &v);
    label(page, "Pulse", 400, 300, 24);
    auto* p = number(page, "LevelNum", 3, false, 400, 350, 8, NumberStyle::Effect::Pulse);
    p->TweenToNumber(9);
}

// Shows a tip from the stage's own template. If the page has no stage, or the stage yields no node
// with a Tip, the section stays empty instead of failing.
void showTip(DisplayObjectContainer& page) {
    Corvane::Core::Display::Stage* st = page.stage();
    engine::Node* n = st ? st->GetInstantiateObject("Tip") : nullptr;
    auto* tip = n ? n->getComponent<Corvane::Core::Window::Tip>() : nullptr;
    if (!tip) return;
    page.addChild(tip);
    // The position travels as a shared_ptr to Point inside a std::any. An any_cast has to name
    // exactly the stored type, so changing the pointer type here means changing the reader too.
    engine::Table para{{"autoClose", false},
                       {"postion", engine::Value(std::any(std::make_shared<Corvane::Core::Utils::Geom::Point>(400, 240)))}};
    tip->Init("font1", "New record! 4380 points@Can you beat it?",
              engine::Table{{ImageText::Fonts_SortLayer, kWindowLayer},
                            {ImageText::Fonts_SortId, kTipTextOrder},
                            {ImageText::Fonts_Scale, 0.8f},
                            {ImageText::Fonts_RowHeight, 26}},
              &para);
}

// Shows the popup with its like, nolike and close buttons. As with the tip, a missing stage, node
// or component ends the function quietly.
void showPopup(DisplayObjectContainer& page) {
    Corvane::Core::Display::Stage* st = page.stage();
    engine::Node* n = st ? st->GetInstantiateObject("PopAd") : nullptr;
    auto* pop = n ? n->getComponent<Popup>() : nullptr;
    if (!pop) return;
    page.addChild(pop);
    pop->SetFlashPostion(400, 240);
    pop->Init({{0, 0, "", ""}, {1, 0, "", ""}, {2, 0, "like", ""}, {2, 1, "nolike", ""}, {3, 2, "close", ""}});
}

void showFireworks(DisplayObjectContainer& page) {
    // Four crackers start 0.15 apart, so their bursts overlap instead of coinciding.
    const float delays[] = {0, 0.15f, 0.3f, 0.45f};
    for (float d : delays) {
        auto* f = fireCrackerTemplate().instantiate(page.node())->getComponent<Corvane::Core::Particle::FireCracker>();
        page.addChild(f);
        f->init(d, 0);
    }
}

// Puts a row blast, a column blast and both score effects on one page. The two blasts come from
// the same template; the argument to init alone sets the direction.
void showBlast(DisplayObjectContainer& page) {
    label(page, "Row blast", 250, 120);
    auto* row = rowBombTemplate().instantiate(page.node())->getComponent<URowBomb>();
    page.addChild(row);
    row->SetFlashPostion(250, 200);
    row->init(URowBomb::Row);
    label(page, "Column blast", 600, 60);
    auto* col = rowBombTemplate().instantiate(page.node())->getComponent<URowBomb>();
    page.addChild(col);
    col->SetFlashPostion(600, 220);
    col->init(URowBomb::Column);
    label(page, "Score pop", 250, 300);
    auto* pop = popScoreTemplate().instantiate(page.node())->getComponent<PopScoreStyle>();
    page.addChild(pop);
    // The pop takes its place from this table, and the fly-in below takes two points, so neither
    // is positioned with SetFlashPostion as the blasts are.
    engine::Table para{{"initx", 250}, {"inity", 360}};
    pop->init(120, &para);
    auto* fly = flyScoreTemplate().instantiate(page.node())->getComponent<FlyScoreStyle>();
    page.addChild(fly);
    fly->init(50, {450, 420}, {750, 300});
}

// An icon in the cache folder, as a download would have left it.
void cacheIcon(const std::string& name) {
    engine::Image icon(88, 88);
    for (int y = 0; y < 88; ++y)
        for (int x = 0; x < 88; ++x) {
            std::uint8_t* p = icon.pixel(x, y);
            const int dx = x - 44, dy = y - 44;
            // A disc of radius 40 around (44, 44), with the rim excluded: at (84, 44) the sum is
            // 1600, which is not below 1600.
            const bool in = dx * dx + dy * dy < 40 * 40;
            p[0] = static_cast<std::uint8_t>(in ? 240 : 60);
            // Inside the disc y runs from 5 to 83, so this channel goes from 125 to 203 and fits a
            // byte without wrapping.
            p[1] = static_cast<std::uint8_t>(in ? 120 + y : 160);
            p[2] = static_cast<std::uint8_t>(in ? 60 : 220);
            p[3] = 255;
        }
    std::vector<std::uint8_t> bytes;
    engine::encodePng(icon, bytes);
    // The file name gets the extension here, while GameData is given the bare name; the two must
    // otherwise match.
    UHttp::SaveImageToLocal(name + ".png", bytes);
}

// Uses the same PopAd template as showPopup but with other entries in Init. The icon is cached and
// its name set before the popup is made. GameData is shared, so the name stays set after this
// section is shown.
void showRecommended(DisplayObjectContainer& page) {
    cacheIcon("gallery_icon");
    GameData::getInstance().tujian_icon = "gallery_icon";
    Corvane::Core::Display::Stage* st = page.stage();
    engine::Node* n = st ? st->GetInstantiateObject("PopAd") : nullptr;
    auto* pop = n ? n->getComponent<Popup>() : nullptr;
    if (!pop) return;
    page.addChild(pop);
    pop->SetFlashPostion(400, 240);
    pop->Init({{0, 2, "", ""}, {4, 0, "", ""}, {2, 3, "view", ""}, {3, 2, "close", ""}});
}

void showBanner(DisplayObjectContainer& page) {
    cacheIcon("gallery_icon");
    GameData& gd = GameData::getInstance();
    // The banner's icon, app id, text and network flag are all set before addFlowAds creates it.
    // They are written to the shared GameData and remain there afterwards.
    gd.flowtujian_icon = "gallery_icon";
    gd.flowtui_appleId = "gallery.app";
    gd.flowAppInfo = "Match fruit faster in Duolink Two";
    gd.NetAvailable = true;
    FlowAds* ads = addFlowAds();
    page.addChild(ads, false);
    label(page, "Cross-promotion banner", 400, 120, 24);
}

}  // namespace

// Sections are added to whatever the page already holds; nothing is cleared first. There is no
// default case, so a new GallerySection value shows nothing until it gets a case here.
void showGallery(DisplayObjectContainer& page, GallerySection section) {
    switch (section) {
        case GallerySection::Windows:
            openWindow(page, 230, 240, 320, 240, "Paused", "Take a breath.", "Resume", 0);
            // The second window starts 0.1 later than the first, and its x above 400 is what makes
            // openWindow hide its veil.
            openWindow(page, 590, 240, 300, 260, "Level Clear", "Score 4380", "Next", 0.1f);
            break;
        case GallerySection::Tip: showTip(page); break;
        case GallerySection::Popup: showPopup(page); break;
        case GallerySection::Recommended: showRecommended(page); break;
        case GallerySection::Digits: showDigits(page); break;
        case GallerySection::Counter: showCounter(page); break;
        case GallerySection::Fireworks: showFireworks(page); break;
        case GallerySection::Blast: showBlast(page); break;
        case GallerySection::Banner: showBanner(page); break;
    }
}

}  // namespace duolink::content
