/*
 * Builds the menu page, the loading and update views and the parts other pages borrow, and fills
 * the stage's page list. Textures are made on first use, kept in function statics and registered
 * with followContrast, so every page shows the same pictures and they can be redrawn when the
 * contrast setting changes. Small helpers turn a texture into a node with a renderer, a display
 * object or a button, and the templates combine these and store the results in the page component.
 * attachPages brings the pages together and has to fill the list in a set order.
 */
#include "content/PageTemplates.h"

#include <memory>
#include <string>

#include "content/ClassicTemplates.h"
#include "content/ContrastArt.h"
#include "content/EndlessTemplates.h"
#include "content/SettingsTemplates.h"
#include "content/FreePlayTemplates.h"
#include "content/Fonts.h"
#include "content/LeaderboardTemplates.h"
#include "content/art/ArtCache.h"
#include "content/art/Canvas.h"
#include "content/art/GlyphFont.h"
#include "content/art/MenuArt.h"
#include "content/art/SceneArt.h"
#include "content/art/TileArt.h"
#include "content/art/UiArt.h"
#include "core/display/MovieClip.h"
#include "core/display/ScreenAdaptation.h"
#include "core/display/SimpleButton.h"
#include "core/display/Stage.h"
#include "core/display/TweenButton.h"
#include "core/fonts/ImageText.h"
#include "data/GameConfig.h"
#include "engine/input/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"
#include "pages/LoadView.h"
#include "pages/MenuPage.h"
#include "pages/UpdateView.h"

namespace duolink::content {
namespace {

using Corvane::Core::Display::DisplayObject;
using Corvane::Core::Display::MovieClip;
using Corvane::Core::Display::SimpleButton;
using Corvane::Core::Display::TweenButton;
using Corvane::Core::Fonts::ImageText;
using TexturePtr = std::shared_ptr<engine::Texture>;

// Art is drawn kArtScale times larger than design px, and this divides it out again: a 230 px wide
// button shows 2.3 units wide at any art scale, matching colliders sized as px / 100.
constexpr float kPixelsPerUnit = 100.0f * kArtScale;
constexpr const char* kPageLayer = "Default";
constexpr const char* kOverlayLayer = "GroundLayer";
// Drawing order inside a page.
constexpr int kBackgroundOrder = 0, kPartOrder = 2, kFaceOrder = 3, kLabelOrder = 5, kCrossOrder = 6;
// The update view draws over every page.
constexpr int kOverlayOrder = 20;

// Mode buttons and the round strip, design px.
constexpr int kModeWidth = 230, kModeHeight = 86;
// Three modes side by side, centred.
constexpr float kModeY = 300, kClassicX = 150, kEndlessX = 400, kFreePlayX = 650;
constexpr float kStripY = 436, kStripX0 = 265, kStripStep = 90;

// round is indexed by place in the button strip: music, sound, feedback, leaderboard, settings.
struct PageArt {
    TexturePtr background, title, classic, endless, freeplay, cross, spinner;
    TexturePtr round[5];
};

// All of the art is made together on the first call, whichever page asks first; later calls return
// the same textures.
const PageArt& pageArt() {
    static const PageArt art = [] {
        PageArt a;
        // The big pictures of the first frame come from the content cache.
        a.background = cachedTexture("menu-bg", "", [] { return makeMenuBackground(); }, "menu_bg");
        // Keeps only the size, not the texture, so the callback does not hold the texture alive.
        // The backdrop has to match that size because it stands in for the same picture.
        followContrast(a.background, [w = a.background->width(), h = a.background->height()](bool on) {
            return on ? makeContrastBackdrop(w, h) : makeMenuBackground();
        });
        // The title is drawn with these fonts, so their file stamps go with it to the cache; a
        // change of font file then changes what the title is looked up by.
        const std::string fonts = fileStamp(glyphFontFile()) + "|" + tileFaceFontStamp();
        a.title = cachedTexture("menu-title", fonts, [] { return makeTitleArt(); }, "menu_title");
        a.classic = cachedTexture(
            "mode-classic", "", [] { return makeButtonSheet(kModeWidth, kModeHeight, ButtonColor::Green); },
            "mode_classic");
        a.endless = cachedTexture(
            "mode-endless", "", [] { return makeButtonSheet(kModeWidth, kModeHeight, ButtonColor::Blue); },
            "mode_endless");
        a.freeplay = cachedTexture(
            "mode-freeplay", "", [] { return makeButtonSheet(kModeWidth, kModeHeight, ButtonColor::Orange); },
            "mode_freeplay");
        // The cached sheets hold the usual look. The contrast version is drawn on demand by the
        // same function, with the same size and colour, so the two stay interchangeable.
        followContrast(a.classic, [](bool on) {
            return makeButtonSheet(kModeWidth, kModeHeight, ButtonColor::Green, on);
        });
        followContrast(a.endless, [](bool on) {
            return makeButtonSheet(kModeWidth, kModeHeight, ButtonColor::Blue, on);
        });
        followContrast(a.freeplay, [](bool on) {
            return makeButtonSheet(kModeWidth, kModeHeight, ButtonColor::Orange, on);
        });
        a.cross = artTexture("round-cross", [] { return makeRoundCross(); }, "round_cross");
        followContrast(a.cross, [](bool on) { return makeRoundCross(on); });
        a.spinner = artTexture("spinner", [] { return makeSpinner(); }, "spinner");
        followContrast(a.spinner, [](bool on) { return makeSpinner(on); });
        // This order decides which picture lands in which round entry, and addButtonStrip picks
        // them by number; change both together.
        const StripSymbol symbols[] = {StripSymbol::Music, StripSymbol::Sound, StripSymbol::Feedback,
                                       StripSymbol::Leaderboard, StripSymbol::Settings};
        for (int i = 0; i < 5; ++i) {
            // The symbol's number is part of the name because the five sheets would otherwise
            // share one name in the art cache.
            a.round[i] = artTexture("menu-round-sheet-" + std::to_string(int(symbols[i])),
                                    [s = symbols[i]] { return makeRoundButtonSheet(s); }, "round_button");
            // Copies the symbol, since the symbols array is gone once this setup function returns.
            followContrast(a.round[i], [s = symbols[i]](bool on) { return makeRoundButtonSheet(s, on); });
        }
        return a;
    }();
    return art;
}

// Only the update view shows this one: made when that view first opens.
const TexturePtr& updateArt() {
    static const TexturePtr art = [] {
        TexturePtr t = engine::Texture::fromImage(makeUpdateBackground(), "update_bg");
        followContrast(t, [](bool on) { return makeUpdateBackground(on); });
        return t;
    }();
    return art;
}

// Adds a renderer to a node the caller has already made. order ranks pictures within one layer
// only, so a picture for the overlay needs the overlay's layer as well as its order.
engine::SpriteRenderer* picture(engine::Node* n, const TexturePtr& tex, const char* layer, int order) {
    auto* r = n->addComponent<engine::SpriteRenderer>();
    r->pixelsPerUnit = kPixelsPerUnit;
    r->material().mainTexture = tex;
    r->sortingLayerName = layer;
    r->sortingOrder = order;
    return r;
}

// A display object showing one picture, placed at a design point of its
// parent's frame.
template <class T = DisplayObject>
T* part(engine::Node* parent, const std::string& name, const TexturePtr& tex, float x, float y,
        const char* layer = kPageLayer, int order = kPartOrder) {
    engine::Node* n = engine::Node::create(name, parent);
    picture(n, tex, layer, order);
    auto* obj = n->addComponent<T>();
    obj->SetFlashPostion(x, y);
    return obj;
}

// Puts a centred "font1" text under parent. The offset is multiplied by the scale so that larger
// letters shift in proportion: at 1.35 it is -14 * 1.35 = -18.9.
void label(engine::Node* parent, const std::string& text, float scale, int order) {
    auto* t = imageTextTemplate().instantiate(parent)->getComponent<ImageText>();
    t->Init("font1", text,
            engine::Table{{ImageText::Fonts_SortLayer, kPageLayer},
                          {ImageText::Fonts_SortId, order},
                          {ImageText::Fonts_Scale, scale},
                          {ImageText::Fonts_OffY, -14 * scale},
                          {ImageText::Fonts_Align, ImageText::alignCenter}});
}

// The button's own node carries the collider and the SimpleButton, while a child node carries the
// picture and the MovieClip that the button uses as its display. The label hangs from the button
// node, not from the face, so it is no part of the clip.
SimpleButton* modeButton(engine::Node* page, const std::string& name, const TexturePtr& sheet,
                         const std::string& text, float x) {
    engine::Node* n = engine::Node::create(name, page);
    n->addComponent<engine::BoxCollider2D>()->size = {kModeWidth / 100.0f, kModeHeight / 100.0f};
    auto* b = n->addComponent<SimpleButton>();
    engine::Node* face = engine::Node::create(name + "Face", n);
    picture(face, sheet, kPageLayer, kFaceOrder);
    b->_button_display = face->addComponent<MovieClip>();
    // Has to agree with the number of frames in the sheets made by makeButtonSheet.
    b->_button_movie_col = kButtonFrames;
    b->SetFlashPostion(x, kModeY);
    // The label sits on the raised body, above the button's lip.
    engine::Node* holder = engine::Node::create(name + "Label", n);
    // 0.05 units is 5 design px upward.
    holder->setLocalPosition({0, 0.05f, 0});
    label(holder, text, 1.35f, kLabelOrder);
    return b;
}

// Built like a mode button, but as a TweenButton and without a label. slot counts from zero at the
// left: slot 3 with the default x0 is at 265 + 3 * 90 = 535.
TweenButton* roundButton(engine::Node* page, const std::string& name, const TexturePtr& tex, int slot,
                         float x0 = kStripX0) {
    engine::Node* n = engine::Node::create(name, page);
    // An empty renderer ranks the collider with the face's layer and order.
    auto* hit = n->addComponent<engine::SpriteRenderer>();
    hit->sortingLayerName = kPageLayer;
    hit->sortingOrder = kPartOrder;
    n->addComponent<engine::BoxCollider2D>()->size = {kRoundButtonSize / 100.0f, kRoundButtonSize / 100.0f};
    auto* b = n->addComponent<TweenButton>();
    engine::Node* face = engine::Node::create(name + "Face", n);
    picture(face, tex, kPageLayer, kPartOrder);
    b->_button_display = face->addComponent<MovieClip>();
    b->_button_movie_col = kButtonFrames;
    b->SetFlashPostion(x0 + kStripStep * static_cast<float>(slot), kStripY);
    return b;
}

}  // namespace

// Creates the node without a parent and starts it where the main camera already stands, not at the
// origin.
Corvane::Core::Display::ScreenAdaptation* addCamera() {
    engine::Node* n = engine::Node::create("Main Camera");
    n->setLocalPosition(engine::Camera::main().position);
    return n->addComponent<Corvane::Core::Display::ScreenAdaptation>();
}

// Centres the shared menu background on the page. Order 0 puts it behind parts, faces and labels,
// so a page can add it before or after them.
DisplayObject* addPageBackground(engine::Node* page) {
    return part(page, "Bg", pageArt().background, kPageWidth / 2.0f, kPageHeight / 2.0f, kPageLayer, kBackgroundOrder);
}

// The settings button is assigned only when gear is true; a caller that passes false must not
// count on it.
ButtonStrip addButtonStrip(engine::Node* page, bool gear) {
    const PageArt& art = pageArt();
    ButtonStrip s;
    // Five buttons start half a step further left, at 220, 310, 400, 490 and 580, against 265,
    // 355, 445 and 535 for four. Both rows are centred on 400.
    const float x0 = gear ? kStripX0 - kStripStep / 2 : kStripX0;
    s.music = roundButton(page, "MusicBtn", art.round[0], 0, x0);
    s.sound = roundButton(page, "SoundBtn", art.round[1], 1, x0);
    s.feedback = roundButton(page, "FeedBackBtn", art.round[2], 2, x0);
    s.rank = roundButton(page, "RankBtn", art.round[3], 3, x0);
    if (gear) s.settings = roundButton(page, "SettingsBtn", art.round[4], 4, x0);
    // The crosses are children of their buttons at 0, 0, so they stay centred on them, and order 6
    // draws them over the faces at 2. They are created here for both buttons; hiding or showing
    // them is left to the page.
    s.musicX = part(s.music->node(), "MusicX", art.cross, 0, 0, kPageLayer, kCrossOrder);
    s.soundX = part(s.sound->node(), "SoundX", art.cross, 0, 0, kPageLayer, kCrossOrder);
    return s;
}

engine::Template menuPageTemplate() {
    return engine::Template("MenuPage", [](engine::Node* parent) {
        // Fetched inside the builder, so making the template draws nothing; the art is made when a
        // page is first built.
        const PageArt& art = pageArt();
        engine::Node* n = engine::Node::create("MenuPage", parent);
        auto* page = n->addComponent<MenuPage>();
        part(n, "Bg", art.background, kPageWidth / 2.0f, kPageHeight / 2.0f, kPageLayer, kBackgroundOrder);
        page->Icon = part(n, "Icon", art.title, 400, 122);
        // The member names differ from what the player reads: AdventureButton is labelled Classic
        // and ArcadeButton is labelled Endless.
        page->AdventureButton = modeButton(n, "AdventureButton", art.classic, "Classic", kClassicX);
        page->ArcadeButton = modeButton(n, "ArcadeButton", art.endless, "Endless", kEndlessX);
        page->FreePlayButton = modeButton(n, "FreePlayButton", art.freeplay, "Free play", kFreePlayX);
        const ButtonStrip strip = addButtonStrip(n, true);
        page->SettingsBtn = strip.settings;
        page->MusicBtn = strip.music;
        page->SoundBtn = strip.sound;
        page->FeedBackBtn = strip.feedback;
        page->RankBtn = strip.rank;
        page->MusicX = strip.musicX;
        page->SoundX = strip.soundX;
        return n;
    });
}

// The spinner's order is 22 in the overlay layer: above the update view's background at 20 and
// under its caption at 23, so it can turn on top of that view.
engine::Template loadViewTemplate() {
    return engine::Template("LoadView", [](engine::Node* parent) {
        engine::Node* n = engine::Node::create("LoadView", parent);
        auto* view = n->addComponent<LoadView>();
        view->Load_mc = part(n, "Load_mc", pageArt().spinner, 0, 0, kOverlayLayer, kOverlayOrder + 2);
        return n;
    });
}

// The loading view is passed on as a link, not built here; the component decides when to create
// it.
engine::Template updateViewTemplate() {
    engine::Template spinner = loadViewTemplate();
    return engine::Template("UpdateView", [spinner](engine::Node* parent) {
        engine::Node* n = engine::Node::create("UpdateView", parent);
        auto* view = n->addComponent<UpdateView>();
        view->Loading_Link = spinner;
        view->Bg = part(n, "Bg", updateArt(), 0, 0, kOverlayLayer, kOverlayOrder);
        // Full screen: the node stays at the scene origin, the design centre,
        // where the stage adopts it in place.
        engine::Node* caption = engine::Node::create("Caption", view->Bg->node());
        // The caption is a child of the background and sits 2 design px below its middle.
        caption->setLocalPosition({0, -0.02f, 0});
        auto* t = imageTextTemplate().instantiate(caption)->getComponent<ImageText>();
        t->Init("font2", "Loading new levels",
                engine::Table{{ImageText::Fonts_SortLayer, kOverlayLayer},
                              {ImageText::Fonts_SortId, kOverlayOrder + 3},
                              {ImageText::Fonts_Scale, 1.1f},
                              {ImageText::Fonts_OffY, -14 * 1.1f},
                              {ImageText::Fonts_Align, ImageText::alignCenter}});
        return n;
    });
}

// The menu comes first because this assignment replaces the whole list; any page added earlier
// would be lost. The calls after it write to their own places.
void attachPages(Corvane::Core::Display::Stage& stage) {
    stage.Pages = {menuPageTemplate()};
    addClassicPages(stage.Pages);
    addEndlessPages(stage.Pages);
    // Grows the list only when it is too short, so a longer list built by the calls above keeps
    // its pages. Indices count from one, hence the - 1 below.
    if (stage.Pages.size() < size_t(GameConfig::LEADERBOARD_INDEX)) stage.Pages.resize(GameConfig::LEADERBOARD_INDEX);
    stage.Pages[GameConfig::LEADERBOARD_INDEX - 1] = leaderboardPageTemplate();
    addSettingsPage(stage.Pages);
    addFreePlayPages(stage.Pages);
    // The update view is not a page in the list; the stage holds it by a link of its own.
    stage.updateView_link = updateViewTemplate();
}

}  // namespace duolink::content
