/*
 * Builds the level map, the game page and the round windows as templates whose factories create
 * nodes, attach the page or window class and fill its member links. Small helpers do the placing:
 * art, holder, number and the button functions create a child node, and place adopts it into its
 * parent at a design position. addClassicPages() puts the map and game page templates into the
 * page list, and these pass on the templates of their parts and windows for the page classes to
 * instantiate later. Most textures sit in function statics or caches, so repeated instances share
 * them. The functions at the end open the same helpers to other pages.
 */
#include "content/ClassicTemplates.h"

#include <algorithm>
#include <map>
#include <memory>
#include <tuple>
#include <type_traits>
#include <string>

#include "content/BoardTemplates.h"
#include "content/ContrastArt.h"
#include "content/ClassicParts.h"
#include "content/NumberTemplates.h"
#include "content/WindowTemplates.h"
#include "content/art/ArtCache.h"
#include "content/art/Canvas.h"
#include "content/art/MapArt.h"
#include "content/art/SceneArt.h"
#include "content/art/TileArt.h"
#include "content/art/UiArt.h"
#include "content/art/WindowArt.h"
#include "core/display/AnimRotation.h"
#include "core/display/AnimUpDown.h"
#include "core/display/MovieClip.h"
#include "core/display/SimpleButton.h"
#include "data/GameConfig.h"
#include "effects/GameScoreScript.h"
#include "engine/input/Collider.h"
#include "engine/io/Image.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"
#include "pages/LevelIcon.h"
#include "pages/LevelLock.h"
#include "pages/LevelPage.h"
#include "pages/LevelSelectThume.h"
#include "pages/MultipleView.h"
#include "pages/SelectPointBase.h"
#include "screens/GameLostWin.h"
#include "screens/LevelWin.h"
#include "screens/MainPage.h"
#include "screens/PausedWin.h"
#include "screens/PrepareUI.h"
#include "i18n/Language.h"
#include "settings/Settings.h"

namespace duolink::content {
namespace {

using Corvane::Core::Display::DisplayObject;
using Corvane::Core::Display::DisplayObjectContainer;
using Corvane::Core::Display::MovieClip;
using Corvane::Core::Display::SimpleButton;
using TexturePtr = std::shared_ptr<engine::Texture>;

// Holds the page pictures at order 1 and, over them, the turning light of the map marker at order
// 2.
constexpr const char* kBackLayer = "Background";
constexpr const char* kPageLayer = "Default";
constexpr const char* kMarkerLayer = "GroundLayer";
// Map drawing orders: plates under the digits (kDigitOrder 5), the lock
// over them; dots under the plates.
constexpr int kDotOrder = 0, kPlateOrder = 1, kScorePlateOrder = 2, kLockOrder = 6;
// Above the bar at 0 and below the labels and prop icons at 3, so a button's face never hides what
// it carries.
constexpr int kButtonOrder = 2;

TexturePtr texture(engine::Image img, const char* name) { return engine::Texture::fromImage(std::move(img), name); }

// Side by side, in frame order.
engine::Image sheet(const std::vector<engine::Image>& frames) {
    // Takes its size from the first frame, so the list must not be empty and the frames must share
    // one size. Rows are copied one at a time because the sheet's rows are longer than a frame's:
    // with three frames 40 wide the sheet is 120 wide and the last frame starts at x 80.
    const int w = frames[0].width, h = frames[0].height;
    engine::Image out(w * int(frames.size()), h);
    for (std::size_t i = 0; i < frames.size(); ++i)
        for (int y = 0; y < h; ++y)
            std::copy_n(frames[i].pixel(0, y), static_cast<std::size_t>(w) * 4, out.pixel(int(i) * w, y));
    return out;
}

// Adopts `child` into `parent` at a design position.
template <class T>
T* place(DisplayObjectContainer& parent, T* child, float x, float y, const std::string& name = {}) {
    // The child must not be null. It is returned with its own type, so a caller can create, place
    // and store it in one expression.
    parent.addChild(child, true, name);
    child->SetFlashPostion(x, y);
    return child;
}

DisplayObject* art(DisplayObjectContainer& parent, const std::string& name, TexturePtr tex, const std::string& layer,
                   int order, float x, float y) {
    // The sprite's node is created under the parent's node first, and place then adds it to the
    // parent's display list as well.
    return place(parent, addArtSprite(parent.node(), name, std::move(tex), layer, order), x, y, name);
}

DisplayObjectContainer* holder(DisplayObjectContainer& parent, const std::string& name, float x, float y) {
    engine::Node* n = engine::Node::create(name, parent.node());
    return place(parent, n->addComponent<DisplayObjectContainer>(), x, y, name);
}

GameScoreScript* number(DisplayObjectContainer& parent, const std::string& name, const NumberStyle& style, float x,
                        float y) {
    engine::Node* n = numberTemplate(style).instantiate(parent.node());
    auto* g = n ? n->getComponent<GameScoreScript>() : nullptr;
    // Checked before placing, since place uses the child at once. Callers can therefore get null
    // back.
    if (!g) return nullptr;
    // Replaces the name the template gave, so the node and the display list entry carry the same
    // one.
    n->setName(name);
    return place(parent, g, x, y, name);
}

// A push button whose face is a sheet of `frames` cells; its own empty
// renderer ranks its collider with the face's layer and order.
SimpleButton* button(DisplayObjectContainer& parent, const std::string& name, TexturePtr faceSheet, int frames,
                     float w, float h, const std::string& layer, int order, float x, float y) {
    // Two nodes: the outer one has the collider and the SimpleButton, the inner one the visible
    // face. The size comes in design pixels and the collider takes scene units, so a button of 210
    // by 56 gets a box of 2.1 by 0.56.
    engine::Node* n = engine::Node::create(name, parent.node());
    auto* hit = n->addComponent<engine::SpriteRenderer>();
    hit->sortingLayerName = layer;
    hit->sortingOrder = order;
    n->addComponent<engine::BoxCollider2D>()->size = {w / 100, h / 100};
    auto* b = n->addComponent<SimpleButton>();
    engine::Node* f = engine::Node::create("face", n);
    auto* r = f->addComponent<engine::SpriteRenderer>();
    r->pixelsPerUnit = 100.0f * kArtScale;
    r->material().mainTexture = std::move(faceSheet);
    r->sortingLayerName = layer;
    r->sortingOrder = order;
    b->_button_display = f->addComponent<MovieClip>();
    // Must equal the number of cells in the face sheet, or the frames would be cut at the wrong
    // places.
    b->_button_movie_col = frames;
    place(parent, b, x, y, name);
    return b;
}

SimpleButton* roundButton(DisplayObjectContainer& parent, const std::string& name, RoundSymbol symbol, int size,
                          const std::string& layer, int order, float x, float y) {
    // One sheet for each symbol and size, kept for the life of the program. The layer, order and
    // position are not part of the key because they belong to the button, not to its picture.
    static std::map<std::pair<int, int>, TexturePtr> cache;
    // A new key inserts a null pointer, which is what the test below looks for. The reference
    // stays valid, as a map does not move its elements.
    auto& t = cache[{int(symbol), size}];
    if (!t) {
        // Captures by value, since followContrast is given this function to redraw the sheet after
        // the call has returned. It makes three cells, matching the frame count passed to button()
        // below.
        auto draw = [=](bool on) {
            return sheet({makeRoundButton(size, symbol, false, false, on), makeRoundButton(size, symbol, true, false, on),
                          makeRoundButton(size, symbol, false, true, on)});
        };
        t = artTexture("round-sheet-" + std::to_string(size) + "-" + std::to_string(int(symbol)),
                       [=] { return draw(false); }, "round_button");
        followContrast(t, draw);
    }
    return button(parent, name, t, 3, float(size), float(size), layer, order, x, y);
}

SimpleButton* plainButton(DisplayObjectContainer& parent, const std::string& name, int w, int h, ButtonColor color,
                          const std::string& layer, int order, float x, float y) {
    // The colour is part of the key as well as the size. Buttons that agree in all three share a
    // sheet: the resume button and the main button of the result windows are both green, 210 by
    // 56.
    static std::map<std::tuple<int, int, int>, TexturePtr> cache;
    auto& t = cache[{w, h, int(color)}];
    if (!t) {
        // The key names what the picture depends on, so a new parameter that changes the drawing
        // has to go into this name and into the map key above.
        t = artTexture("button-" + std::to_string(w) + "x" + std::to_string(h) + "-" + std::to_string(int(color)),
                       [=] { return makeButtonSheet(w, h, color); }, "button");
        followContrast(t, [=](bool on) { return makeButtonSheet(w, h, color, on); });
    }
    return button(parent, name, t, kButtonFrames, float(w), float(h), layer, order, x, y);
}

TexturePtr backdropTexture() {
    // The contrast callback is registered inside the initialiser, so it happens once, however many
    // pages use the backdrop.
    static const TexturePtr t = [] {
        TexturePtr tex = artTexture("backdrop", [] { return makeStageBackdrop(); }, "game_backdrop");
        followContrast(tex, [](bool on) { return on ? makeContrastBackdrop() : makeStageBackdrop(); });
        return tex;
    }();
    return t;
}

// ---- the level map

engine::Template levelButtonTemplate() {
    // Statics, which is why the factory below can use them without capturing anything. They are
    // drawn when the template is made, not when the first button is.
    static const TexturePtr locked = artTexture("level-locked", [] { return makeLevelPlate(false); }, "level_locked"),
                            open = artTexture("level-open", [] { return makeLevelPlate(true); }, "level_open"),
                            plate = artTexture("score-plate-" + std::to_string(kScorePlateWidth) + "x" +
                                                   std::to_string(kScorePlateHeight),
                                               [] { return makeScorePlate(); }, "score_plate"),
                            lock = artTexture("padlock-34", [] { return makePadlock(34); }, "padlock");
    // A static initialiser used to run the four registrations a single time; as plain statements
    // they would be repeated with each call of this function.
    static const bool followed = [] {
        followContrast(locked, [](bool on) { return makeLevelPlate(false, on); });
        followContrast(open, [](bool on) { return makeLevelPlate(true, on); });
        followContrast(plate, [](bool on) { return makeScorePlate(on); });
        followContrast(lock, [](bool on) { return makePadlock(34, on); });
        return true;
    }();
    (void)followed;
    return engine::Template("LevelSelectThume", [](engine::Node* parent) {
        engine::Node* n = engine::Node::create("LevelSelectThume", parent);
        // Has no texture: as in button(), it gives the collider a layer and order to be ranked by.
        auto* hit = n->addComponent<engine::SpriteRenderer>();
        hit->sortingLayerName = kPageLayer;
        hit->sortingOrder = kPlateOrder;
        auto* box = n->addComponent<engine::BoxCollider2D>();
        box->size = {kLevelButtonSize / 100.0f, kLevelButtonSize / 100.0f};
        box->handCursor = true;
        auto* b = n->addComponent<LevelSelectThume>();
        engine::Node* bgNode = engine::Node::create("BackGrooud_Obj", n);
        auto* bg = place(*b, bgNode->addComponent<MultipleView>(), 0, 0, "BackGrooud_Obj");
        // The order of Objects matters: index 0 is the locked look and index 1 the open one, the
        // same as for the path dots.
        bg->Objects.emplace_back(art(*bg, "locked", locked, kPageLayer, kPlateOrder, 0, 0));
        bg->Objects.emplace_back(art(*bg, "open", open, kPageLayer, kPlateOrder, 0, 0));
        b->BackGrooud_Obj = bg;
        NumberStyle level;
        level.set = "LevelNum";
        level.wei = 2;
        level.effect = NumberStyle::Effect::None;
        b->levelNum = number(*b, "levelNum", level, 0, -6);
        // The plate and the score digits share the position 0, 38, so moving one means moving the
        // other.
        b->ScoreBG = art(*b, "ScoreBG", plate, kPageLayer, kScorePlateOrder, 0, 38);
        NumberStyle score;
        score.set = "TipNum";
        score.wei = 5;
        score.effect = NumberStyle::Effect::None;
        // Smaller digits, so that five of them stay inside the plate.
        score.scale = 0.8f;
        score.numWidth = 0.115f;
        b->ScoreNum = number(*b, "ScoreNum", score, 0, 38);
        // Light digits on the dark plate.
        if (auto* s = b->ScoreNum.get()) s->color(engine::Color::rgba8(255, 236, 190));
        // Order 6 puts the lock over the level digits, which are drawn at 5.
        b->slock = art(*b, "slock", lock, kPageLayer, kLockOrder, 0, -2);
        return n;
    });
}

engine::Template pathDotTemplate() {
    // One picture serves both states; the locked dot below is the same texture with a grey tint.
    static const TexturePtr dot = [] {
        TexturePtr t = artTexture("path-dot", [] { return makePathDot(); }, "path_dot");
        followContrast(t, [](bool on) { return makePathDot(on); });
        return t;
    }();
    return engine::Template("SelectPoint", [](engine::Node* parent) {
        engine::Node* n = engine::Node::create("SelectPoint", parent);
        auto* p = n->addComponent<SelectPointBase>();
        engine::Node* bgNode = engine::Node::create("BackGrooud_Obj", n);
        auto* bg = place(*p, bgNode->addComponent<MultipleView>(), 0, 0, "BackGrooud_Obj");
        DisplayObject* grey = art(*bg, "locked", dot, kPageLayer, kDotOrder, 0, 0);
        grey->color(engine::Color::rgba8(170, 176, 176));
        // Locked goes in first, so that it has index 0 as in the level button.
        bg->Objects.emplace_back(grey);
        bg->Objects.emplace_back(art(*bg, "open", dot, kPageLayer, kDotOrder, 0, 0));
        p->BackGrooud_Obj = bg;
        return n;
    });
}

engine::Template markerTemplate() {
    // The pin and the light are not registered with followContrast here, unlike the plates and
    // dots.
    static const TexturePtr pin = artTexture("marker-pin", [] { return makeMarkerPin(); }, "marker_pin"),
                            glow = artTexture("marker-light-" + std::to_string(kMarkerLightSize), [] { return makeMarkerLight(); },
                                              "marker_light");
    return engine::Template("YouIcon", [](engine::Node* parent) {
        engine::Node* n = engine::Node::create("YouIcon", parent);
        auto* icon = n->addComponent<LevelIcon>();
        engine::Node* ln = engine::Node::create("light", n);
        auto* lr = ln->addComponent<engine::SpriteRenderer>();
        lr->pixelsPerUnit = 100.0f * kArtScale;
        lr->material().mainTexture = glow;
        // The light turns behind the current level's plate (the marker stands
        // 40 above the button), not above it, where it would reach the title.
        lr->sortingLayerName = kBackLayer;
        // Just above the map picture, which is at order 1 on the same layer.
        lr->sortingOrder = 2;
        icon->light = place(*icon, ln->addComponent<Corvane::Core::Display::AnimRotation>(), 0, 40, "light");
        // The pin stands with its tip on the button's rim, clear of the number.
        art(*icon, "pin", pin, kMarkerLayer, 10, 0, -12);
        return n;
    });
}

engine::Template pageLockTemplate() {
    // A padlock drawn at 76 rather than the 34 of the level buttons enlarged, so it has its own
    // texture.
    static const TexturePtr lock = [] {
        TexturePtr t = artTexture("padlock-76", [] { return makePadlock(76); }, "page_lock");
        followContrast(t, [](bool on) { return makePadlock(76, on); });
        return t;
    }();
    return engine::Template("PageLock", [](engine::Node* parent) {
        engine::Node* n = engine::Node::create("PageLock", parent);
        auto* l = n->addComponent<LevelLock>();
        // The veil covers the three rows and the lock below them, clear of
        // the middle level's button.
        DisplayObject* veil = art(*l, "veil", texture(makeVeil(), "lock_veil"), kMarkerLayer, 11, 400, 263);
        // Stretches the veil to 660 by 410 design pixels. Around its middle at 400, 263 that
        // covers x 70 to 730 and y 58 to 468, which takes in the lock at 405, 422.
        veil->node()->getComponent<engine::SpriteRenderer>()->size = {6.6f, 4.1f};
        engine::Node* mn = engine::Node::create("MoveLock", n);
        auto* mr = mn->addComponent<engine::SpriteRenderer>();
        mr->pixelsPerUnit = 100.0f * kArtScale;
        mr->material().mainTexture = lock;
        mr->sortingLayerName = kMarkerLayer;
        // Over the veil at 11, which itself lies over the marker pin at 10 on the same layer.
        mr->sortingOrder = 12;
        l->MoveLock = place(*l, mn->addComponent<Corvane::Core::Display::AnimUpDown>(), 405, 422, "MoveLock");
        return n;
    });
}

// ---- the round windows

struct WindowLook {
    int width, height;
    std::string title;
    Ribbon ribbon = Ribbon::Green;
};

// Creates the window with its middle at x 400, halfway across the 800 wide stage, and adds the
// frame first. What the callers add afterwards is placed relative to that middle, so negative y is
// above it.
template <class W>
W* windowBase(engine::Node* parent, const std::string& name, const WindowLook& look, float y = 240) {
    engine::Node* n = engine::Node::create(name, parent);
    auto* w = n->addComponent<W>();
    w->SetFlashPostion(400, y);
    addWindowFrame(*w, look.width, look.height, look.title, look.ribbon);
    return w;
}

// The size is the wanted width in design pixels; dividing by kFaceDesignSize turns it into a
// scale. The picture is the fruit set's face for that type, even in a round that wears other
// tiles.
DisplayObject* windowIcon(DisplayObjectContainer& w, int type, float x, float y, float size) {
    DisplayObject* d = art(w, std::string("icon") + std::to_string(type), tileFaceTexture(type), kWindowLayer, kWindowContentOrder, x, y);
    d->scale(size / kFaceDesignSize);
    return d;
}

// The common style of digits inside a window: no effect, and one order above the window's content
// so that they are not hidden by pictures.
NumberStyle windowNumber(const std::string& set, int wei, bool showAll = false) {
    NumberStyle s;
    s.set = set;
    s.wei = wei;
    s.showAll = showAll;
    s.effect = NumberStyle::Effect::None;
    s.sortName = kWindowLayer;
    s.sortId = kWindowContentOrder + 1;
    return s;
}

}  // namespace

engine::Template prepareWindowTemplate() {
    return engine::Template("PrepareUI", [](engine::Node* parent) {
        // A little above the middle, so that the best-score tip below it
        // leaves the play button clear.
        auto* w = windowBase<PrepareUI>(parent, "PrepareUI", {400, 320, i18n::mark("Ready?")}, 218);
        // Clear of the title ribbon above it.
        w->LevelNum = number(*w, "LevelNum", windowNumber("LevelBigNum", 3), 0, -70);
        w->LevelNum->color(engine::Color::rgba8(255, 255, 255));
        art(*w, "clock", textTexture("Time", 18, TextLook::Brown), kWindowLayer, kWindowContentOrder, -92, -12);
        // Minutes are aligned right and end at 2, the colon stands at 10 and the seconds are
        // aligned left from 18. Both sides thus keep 8 from the colon however wide their digits
        // are.
        NumberStyle minutes = windowNumber("ScoreNum", 1);
        minutes.align = "right";
        w->MinNum = number(*w, "MinNum", minutes, 2, -12);
        art(*w, "colon", textTexture(":", 22, TextLook::Brown), kWindowLayer, kWindowContentOrder, 10, -14);
        NumberStyle seconds = windowNumber("ScoreNum", 2, true);
        seconds.align = "left";
        w->SecNum = number(*w, "SecNum", seconds, 18, -12);
        // types and xs share an index, and the three counts below follow the same order: hint,
        // bomb, shuffle. An icon stands 18 left of its column and the count 20 right of it, so the
        // hint pair is at -128 and -90.
        const int types[] = {kHintType, kBombType, kShuffleType};
        const float xs[] = {-110, 0, 110};
        for (int i = 0; i < 3; ++i) windowIcon(*w, types[i], xs[i] - 18, 48, 34);
        w->FindNum = number(*w, "FindNum", windowNumber("ScoreNum", 2), xs[0] + 20, 48);
        w->BombNum = number(*w, "BombNum", windowNumber("ScoreNum", 2), xs[1] + 20, 48);
        w->FrushNum = number(*w, "FrushNum", windowNumber("ScoreNum", 2), xs[2] + 20, 48);
        w->PlayBtn = plainButton(*w, "PlayBtn", 200, 56, ButtonColor::Green, kWindowLayer, kPanelOrder + 1, 0, 112);
        // The text holder sits 4 above the middle of its button, at 108 against 112. The other
        // windows keep the same offset.
        w->playTxt = holder(*w, "playTxt", 0, 108);
        // What Escape does, for the mouse: back to the map. In the panel's
        // top-right corner, clear of the ribbon.
        w->CloseBtn = roundButton(*w, "CloseBtn", RoundSymbol::Close, 40, kWindowLayer, kPanelOrder + 1, 170, -126);
        return w->node();
    });
}

engine::Template pausedWindowTemplate() {
    return engine::Template("PausedWin", [](engine::Node* parent) {
        auto* w = windowBase<PausedWin>(parent, "PausedWin", {400, 320, i18n::mark("Paused")});
        w->AllCompletedTxt = holder(*w, "AllCompletedTxt", 0, -66);
        w->ResumeBtn = plainButton(*w, "ResumeBtn", 210, 56, ButtonColor::Green, kWindowLayer, kPanelOrder + 1, 0, 10);
        w->ResumeTxt = holder(*w, "ResumeTxt", 0, 6);
        // The lower pair stands at 84 either side of the middle. With a width of 150 their inner
        // edges are at 9, leaving a gap of 18 between them.
        w->ReStartBtn =
            plainButton(*w, "ReStartBtn", 150, 48, ButtonColor::Orange, kWindowLayer, kPanelOrder + 1, -84, 90);
        w->ReStartTxt = holder(*w, "ReStartTxt", -84, 86);
        w->MenuBtn = plainButton(*w, "MenuBtn", 150, 48, ButtonColor::Blue, kWindowLayer, kPanelOrder + 1, 84, 90);
        w->MenuTxt = holder(*w, "MenuTxt", 84, 86);
        return w->node();
    });
}

namespace {

// Win and loss windows differ in class, title, ribbon and the name of the main button; the layout
// is shared here, so a change of position affects both.
template <class W>
engine::Template resultWindow(const char* name, const char* title, const char* mainName,
                              Ribbon ribbon = Ribbon::Green) {
    // The names are captured as pointers, not copies, so callers must pass strings that live as
    // long as the template, such as literals.
    return engine::Template(name, [name, title, mainName, ribbon](engine::Node* parent) {
        auto* w = windowBase<W>(parent, name, {400, 300, title, ribbon});
        w->AllCompletedTxt = holder(*w, "AllCompletedTxt", 0, -66);
        auto* main = plainButton(*w, mainName, 210, 56, ButtonColor::Green, kWindowLayer, kPanelOrder + 1, 0, 30);
        auto* mainTxt = holder(*w, std::string(mainName) + "Txt", 0, 26);
        w->MenuBtn = plainButton(*w, "MenuBtn", 170, 48, ButtonColor::Blue, kWindowLayer, kPanelOrder + 1, 0, 98);
        w->MenuTxt = holder(*w, "MenuTxt", 0, 94);
        // Decided at compile time: the branch not taken is dropped, so a window class needs just
        // its own pair of members, Next or Again.
        if constexpr (std::is_same_v<W, LevelWin>) {
            w->NextBtn = main;
            w->NextTxt = mainTxt;
        } else {
            w->AgainBtn = main;
            w->AgainTxt = mainTxt;
        }
        return w->node();
    });
}

}  // namespace

engine::Template levelWinWindowTemplate() { return resultWindow<LevelWin>("LevelWin", i18n::mark("Level Clear!"), "NextBtn"); }
// A loss is a warning, not a go: the amber ribbon.
engine::Template lostWindowTemplate() {
    return resultWindow<GameLostWin>("GameLostWin", i18n::mark("Time's Up"), "AgainBtn", Ribbon::Amber);
}

engine::Template levelPageTemplate() {
    // The part templates are made once, with the page template, and copied into its factory;
    // opening the map again does not build them anew.
    engine::Template thume = levelButtonTemplate(), dot = pathDotTemplate(), icon = markerTemplate(),
                     lock = pageLockTemplate();
    return engine::Template("LevelPage", [=](engine::Node* parent) {
        engine::Node* n = engine::Node::create("LevelPage", parent);
        auto* p = n->addComponent<LevelPage>();
        // Drawn when the map first opens, not at start-up.
        static const TexturePtr land = [] {
            TexturePtr t = cachedTexture("map-bg", "", [] { return makeMapBackground(); }, "map_background");
            // Width and height are read now and kept, so the contrast picture is made at the size
            // of the map it replaces.
            followContrast(t, [w = t->width(), h = t->height()](bool on) {
                return on ? makeContrastBackdrop(w, h) : makeMapBackground();
            });
            return t;
        }();
        art(*p, "background", land, kBackLayer, 1, 400, 240);
        // Links only: the page gets the templates here, and no level button, dot, marker or lock
        // is created yet.
        p->selectThume_link = thume;
        p->selectPoint_link = dot;
        p->YouIcon_link = icon;
        p->PageLock_link = lock;
        p->BackButton = roundButton(*p, "BackButton", RoundSymbol::Back, 56, kPageLayer, kButtonOrder, 40, 38);
        // The arrows mirror each other about x 400, at 40 and 760. The back button shares the left
        // arrow's column.
        p->flipPrev = roundButton(*p, "flipPrev", RoundSymbol::ArrowLeft, 64, kPageLayer, kButtonOrder, 40, 240);
        p->flipNext = roundButton(*p, "flipNext", RoundSymbol::ArrowRight, 64, kPageLayer, kButtonOrder, 760, 240);
        p->YouHighTxt = holder(*p, "YouHighTxt", 360, 30);
        NumberStyle total;
        total.set = "ScoreNum";
        total.wei = 7;
        total.align = "left";
        total.effect = NumberStyle::Effect::None;
        p->levelHighScore = number(*p, "levelHighScore", total, 462, 30);
        return n;
    });
}

// Fills a page that already exists, so that different kinds of game page can share the board,
// windows and bar. LevelWin_link is not set here; mainPageTemplate() adds it. The flags pick the
// label beside the number: LEVEL with a score, else BOARD with props, else PAIRS.
void dressGamePage(MainPage& page, bool withScore, bool withProps) {
    MainPage* p = &page;
    // Enlarged by kArtScale after placing, unlike the map's picture, so the backdrop image can be
    // that many times smaller in each direction for the same cover.
    art(*p, "background", backdropTexture(), kBackLayer, 1, 400, 240)->scale(float(kArtScale));
    const BoardTemplates& board = boardTemplates();
    p->MyCard_link = board.card;
    p->Miss_link = board.miss;
    p->PopBounsView_link = board.bounsview;
    p->PrepareUI_link = prepareWindowTemplate();
    p->PausedWin_link = pausedWindowTemplate();
    p->GameLostWin_link = lostWindowTemplate();

    static_assert(kHudTop == MainPage::kBarTop, "the board is balanced above the bar");
    // A static, so game pages share one bar picture. The panel is as wide as the stage.
    static const TexturePtr bar = windowPanelTexture(800, int(kHudHeight), false);
    const float y = kHudCentre;
    art(*p, "hud", bar, kPageLayer, 0, 400, kHudTop + kHudHeight / 2);
    p->PausedBtn = roundButton(*p, "PausedBtn", RoundSymbol::Pause, 44, kPageLayer, kButtonOrder, 30, y);
    // The endless page counts boards, as its start page does.
    art(*p, "levelLabel", textTexture(withScore ? "LEVEL" : withProps ? "BOARD" : "PAIRS", pageTextSize(14), TextLook::Brown), kPageLayer, 3, 80, y);
    NumberStyle level;
    level.set = "LevelNum";
    level.wei = 3;
    level.align = "left";
    // Larger labels push the numbers after them to the right.
    const float gap = settings::textScale() != 1 ? 8 : 0;
    p->LevelNum = number(*p, "LevelNum", level, 110 + gap, y);
    if (withScore) {
        art(*p, "scoreLabel", textTexture("SCORE", pageTextSize(14), TextLook::Brown), kPageLayer, 3, 192 + gap, y);
        NumberStyle score;
        score.set = "ScoreNum";
        score.wei = 6;
        score.align = "left";
        score.effect = NumberStyle::Effect::Counter;
        p->ScoreNum = number(*p, "ScoreNum", score, 222 + 2 * gap, y);
    }
    NumberStyle minutes;
    minutes.set = "TimeNum";
    minutes.wei = 2;
    minutes.align = "right";
    // The same arrangement as in the ready window: minutes end at 404, the colon is at 412 and the
    // seconds begin at 420.
    p->MinNum = number(*p, "MinNum", minutes, 404, y);
    art(*p, "colon", textTexture(":", pageTextSize(24), TextLook::Brown), kPageLayer, 3, 412, y - 2);
    // Copied from the minutes to keep the digit set and count alike; the alignment must then be
    // changed, or the seconds would run back over the colon.
    NumberStyle seconds = minutes;
    seconds.align = "left";
    seconds.showAll = true;
    p->SecNum = number(*p, "SecNum", seconds, 420, y);
    // Without props the three buttons and their counts are not created and their links on the page
    // are left as they were.
    if (!withProps) return;

    const int types[] = {kHintType, kBombType, kShuffleType};
    const char* names[] = {"FindBtn", "BombBtn", "FrushBtn"};
    // Columns 80 apart for buttons 72 wide, so 8 stays free between them and the last one ends at
    // 781, inside the stage.
    const float xs[] = {585, 665, 745};
    GameScoreScript* counts[3] = {};
    for (int i = 0; i < 3; ++i) {
        auto* b = plainButton(*p, names[i], 72, 44, ButtonColor::Orange, kPageLayer, kButtonOrder, xs[i], y);
        // No release lock: it would give a button at 0 its input back.
        b->_button_needwait = false;
        // Icon and count ride on the button's node, so they dim with it.
        DisplayObject* icon = addArtSprite(b->node(), "icon", tileFaceTexture(types[i]), kPageLayer, 3);
        // Placed on the button's node directly and not through place(), so these are scene units:
        // 14 design pixels left of the middle, with the count below at 18 right of it.
        icon->node()->setLocalPosition({-0.14f, 0.03f, 0});
        icon->node()->setLocalScale({30.0f / kFaceDesignSize, 30.0f / kFaceDesignSize, 1});
        NumberStyle count;
        count.set = "LevelNum";
        count.wei = 2;
        engine::Node* cn = numberTemplate(count).instantiate(b->node());
        cn->setName("count");
        cn->setLocalPosition({0.18f, 0.03f, 0});
        counts[i] = cn->getComponent<GameScoreScript>();
        // The index ties the button to its prop, in the order of types: 0 hint, 1 bomb, 2 shuffle.
        // The counts after the loop rely on the same order.
        if (i == 0) p->FindBtn = b;
        if (i == 1) p->BombBtn = b;
        if (i == 2) p->FrushBtn = b;
    }
    p->FindNum = counts[0];
    p->BombNum = counts[1];
    p->FrushNum = counts[2];
}

engine::Template mainPageTemplate() {
    // Made outside the factory and captured, so each page instance is given the same win window
    // template.
    engine::Template win = levelWinWindowTemplate();
    return engine::Template("MainPage", [=](engine::Node* parent) {
        engine::Node* n = engine::Node::create("MainPage", parent);
        auto* p = n->addComponent<MainPage>();
        dressGamePage(*p, true);
        p->LevelWin_link = win;
        return n;
    });
}

void addClassicPages(std::vector<engine::Template>& pages) {
    // Page indices count from 1, so page n lives in slot n - 1 and MAIN_INDEX slots are enough.
    // This relies on LEVEL_INDEX being from 1 to MAIN_INDEX.
    const std::size_t need = GameConfig::MAIN_INDEX;
    // Grows the list but never shrinks it; pages already registered in other slots are kept.
    if (pages.size() < need) pages.resize(need);
    pages[GameConfig::LEVEL_INDEX - 1] = levelPageTemplate();
    pages[GameConfig::MAIN_INDEX - 1] = mainPageTemplate();
}

}  // namespace duolink::content

namespace duolink::content {

// The helper is in an unnamed namespace and cannot be called from other source files; this and the
// functions below forward to such helpers unchanged, so other pages get the same look and the same
// cached textures.
DisplayObject* artAt(DisplayObjectContainer& parent, const std::string& name, TexturePtr tex, const std::string& layer,
                     int order, float x, float y) {
    return art(parent, name, std::move(tex), layer, order, x, y);
}
DisplayObjectContainer* holderAt(DisplayObjectContainer& parent, const std::string& name, float x, float y) {
    return holder(parent, name, x, y);
}
// Can return null, as number() does when the template gives no score display; check before using
// it.
GameScoreScript* numberAt(DisplayObjectContainer& parent, const std::string& name, const NumberStyle& style, float x,
                          float y) {
    return number(parent, name, style, x, y);
}
// The face has no text on it. A caller adds the label itself, for example in a holder placed over
// the button.
SimpleButton* plainButtonAt(DisplayObjectContainer& parent, const std::string& name, int w, int h, ButtonColor color,
                            const std::string& layer, int order, float x, float y) {
    return plainButton(parent, name, w, h, color, layer, order, x, y);
}
SimpleButton* roundButtonAt(DisplayObjectContainer& parent, const std::string& name, RoundSymbol symbol, int size,
                            const std::string& layer, int order, float x, float y) {
    return roundButton(parent, name, symbol, size, layer, order, x, y);
}

}  // namespace duolink::content
