/*
 * Makes the parts that windows, tips and pop-ups share: sprites at design scale, cached panel and
 * text textures, the veil, panel and title of a window, and the Tip template. addWindowFrame draws
 * on the two texture functions and attaches the results to the caller's window as children.
 * Textures are kept in static maps or statics, so windows of the same look share them, and most
 * register a redraw for the contrast setting.
 */
#include "content/WindowTemplates.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <tuple>

#include "content/ContrastArt.h"
#include "content/art/ArtCache.h"
#include "content/art/Canvas.h"
#include "core/display/DisplayObjectContainer.h"
#include "core/display/SimpleButton.h"
#include "core/display/Sprite.h"
#include "windows/Tip.h"
#include "engine/input/Collider.h"
#include "engine/io/Image.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"
#include "i18n/Language.h"
#include "core/fonts/ImageText.h"
#include "settings/Settings.h"

namespace duolink::content {
namespace {

using Corvane::Core::Display::DisplayObject;
using TexturePtr = std::shared_ptr<engine::Texture>;

// Art pixels per scene unit: 100 design px to a unit, times the scale the art is drawn at.
constexpr float kArtPixelsPerUnit = 100.0f * kArtScale;
// The veil reaches past any letterbox of a wide or tall window.
constexpr float kVeilWidth = 1600, kVeilHeight = 960;

}  // namespace

// The sprite's size follows from the texture and the density above. The DisplayObject is returned
// so that the caller can add it to a container or place it.
DisplayObject* addArtSprite(engine::Node* parent, const std::string& name, TexturePtr texture,
                            const std::string& layer, int order) {
    engine::Node* n = engine::Node::create(name, parent);
    auto* r = n->addComponent<engine::SpriteRenderer>();
    r->pixelsPerUnit = kArtPixelsPerUnit;
    r->material().mainTexture = std::move(texture);
    r->sortingLayerName = layer;
    r->sortingOrder = order;
    return n->addComponent<DisplayObject>();
}

engine::Template artSpriteTemplate(const std::string& name, TexturePtr texture, const std::string& layer,
                                   int order) {
    // The closure copies the texture pointer, so each instance is a new node showing the same
    // shared texture.
    return engine::Template(name, [=](engine::Node* parent) {
        return addArtSprite(parent, name, texture, layer, order)->node();
    });
}

TexturePtr windowPanelTexture(int designWidth, int designHeight, bool titled, Ribbon ribbon) {
    static std::map<std::tuple<int, int, bool, int>, TexturePtr> cache;
    // A first request creates an empty entry, and t refers to the entry itself, so filling t below
    // fills the cache.
    auto& t = cache[{designWidth, designHeight, titled, static_cast<int>(ribbon)}];
    if (!t) {
        const int band = titled ? kTitleBand : 0;
        // Large and shown only through the renderer's copies: kept in the
        // content cache, one entry per contrast, so its pixels may go.
        auto draw = [=](bool on) {
            // The key has to name everything that changes the drawing. A 480 x 280 panel starts
            // with "window-panel-480x280-", and the contrast drawing has its own ending so that
            // the two do not replace each other.
            const std::string key = "window-panel-" + std::to_string(designWidth) + "x" +
                                    std::to_string(designHeight) + "-" + std::to_string(band) + "-" +
                                    std::to_string(static_cast<int>(ribbon)) + (on ? "-contrast" : "");
            return cachedArt(key, "", [=] { return makeWindowPanel(designWidth, designHeight, band, ribbon, on); });
        };
        t = engine::Texture::fromImage(draw(false), "window_panel");
        followContrast(t, draw, true);
    }
    return t;
}

// Draws a text in the current language and caches it under the translated words, so another
// language gets its own entries. Only a text that differs from its source is fitted to a width;
// room, in design px, can widen that limit but not narrow it.
TexturePtr textTexture(const std::string& text, int designSize, TextLook look, int room) {
    static std::map<std::tuple<std::string, int, int, int>, TexturePtr> cache;
    const std::string shown = i18n::tr(text);
    auto& t = cache[{shown, designSize, static_cast<int>(look), room}];
    if (t) return t;
    engine::Image img = makeTextImage(shown, designSize, look);
    int size = designSize;
    if (shown != text) {
        // A translation keeps to the width its English source was made for.
        static std::map<std::pair<std::string, int>, int> sourceWidth;
        int& w = sourceWidth[{text, designSize}];
        // Zero means not measured yet. Storing at least 1 keeps a source of zero width from being
        // measured again on each call.
        if (!w) w = std::max(1, makeTextImage(text, designSize, look).width);
        // The widths compared are in art pixels, so room is scaled up to match.
        const int limit = std::max(w, static_cast<int>(room * kArtScale));
        if (img.width > limit) {
            // Shrinks the type in proportion: at size 24, a translation 400 wide with a limit of
            // 300 is redrawn at 18. The fraction is cut off, which errs towards the narrower side.
            // The floor of 8 takes precedence over the limit, so a very long text may still end up
            // wider.
            size = std::max(8, static_cast<int>(designSize * static_cast<float>(limit) / img.width));
            img = makeTextImage(shown, size, look);
        }
    }
    // Named after what it says, so that the snapshot can report it.
    t = engine::Texture::fromImage(std::move(img), "text:" + shown);
    // The closure holds the fitted size, so the redraw matches the first drawing without measuring
    // again.
    followContrast(t, [=](bool on) { return makeTextImage(shown, size, look, on); });
    return t;
}

int pageTextSize(int designSize) {
    return static_cast<int>(std::ceil(static_cast<float>(designSize) * settings::textScale()));
}

// Adds the veil, the panel and, if there is one, the title to a window. Positions are relative to
// the window's centre with y growing downwards, so callers place their own parts the same way.
WindowFrame addWindowFrame(Corvane::Core::Display::DisplayObjectContainer& window, int designWidth,
                           int designHeight, const std::string& title, Ribbon ribbon) {
    static const TexturePtr veilTex = engine::Texture::fromImage(makeVeil(), "veil");
    WindowFrame f;
    engine::Node* wn = window.node();
    // A window without a node gets nothing added and a default WindowFrame back.
    if (!wn) return f;
    f.veil = addArtSprite(wn, "veil", veilTex, kWindowLayer, kVeilOrder);
    auto* vr = f.veil->node()->getComponent<engine::SpriteRenderer>();
    vr->size = {kVeilWidth / 100, kVeilHeight / 100};
    auto* block = f.veil->node()->addComponent<engine::BoxCollider2D>();
    // The touch area matches the veil. For a window centred at 400, 240 it spans x from -400 to
    // 1200 and y from -240 to 720, well past the stage on each side.
    block->size = {kVeilWidth / 100, kVeilHeight / 100};
    block->cover = true;
    window.addChild(f.veil, true, "veil");
    f.veil->SetFlashPostion(0, 0);

    // An empty title means a panel without the ribbon's band, and f.title stays unset.
    const bool titled = !title.empty();
    f.panel = addArtSprite(wn, "panel", windowPanelTexture(designWidth, designHeight, titled, ribbon), kWindowLayer,
                           kPanelOrder);
    window.addChild(f.panel, true, "panel");
    f.panel->SetFlashPostion(0, 0);
    // For a 480 x 280 window the title has 360 px of room, and its centre lies half the band plus
    // 3 px below the top edge at -140.
    if (titled) {
        // The ribbon is a little narrower than the panel.
        f.title = addArtSprite(wn, "title", textTexture(title, 24, TextLook::White, designWidth - 120), kWindowLayer,
                               kTitleOrder);
        window.addChild(f.title, true, "title");
        // Centred on the ribbon, which starts a few px inside the top edge.
        f.title->SetFlashPostion(0, -designHeight / 2.0f + 3 + kTitleBand / 2.0f);
    }
    // Larger text grows the window as a whole: panel, buttons and texts.
    if (const float k = settings::textScale(); k != 1) {
        // The scale is on the window's node, so parts the caller adds afterwards grow too and are
        // laid out in unscaled design px.
        wn->setLocalScale({k, k, k});
        wn->addComponent<Corvane::Core::Fonts::GrownText>()->factor = k;
    }
    return f;
}

engine::Template tipTemplate() {
    static const auto slices = [] {
        std::array<TexturePtr, 9> t;
        auto images = makeTipBubbleSlices();
        for (size_t i = 0; i < t.size(); ++i) {
            t[i] = engine::Texture::fromImage(std::move(images[i]), "tip_slice");
            // Each slice follows the contrast on its own: the closure keeps its index, draws the
            // whole set of nine and takes the one it needs.
            followContrast(t[i], [i](bool on) { return std::move(makeTipBubbleSlices(on)[i]); });
        }
        return t;
    }();
    static const TexturePtr close = [] {
        TexturePtr t = engine::Texture::fromImage(makeCloseButton(), "tip_close");
        followContrast(t, [](bool on) { return makeCloseButton(on); });
        return t;
    }();
    return engine::Template("Tip", [](engine::Node* parent) {
        using Corvane::Core::Window::Tip;
        engine::Node* n = engine::Node::create("Tip", parent);
        auto* tip = n->addComponent<Tip>();
        engine::Node* hoot = engine::Node::create("Figure9Hoot", n);
        tip->Figure9Hoot = hoot->addComponent<Corvane::Core::Display::Sprite>();
        // The order must be that of the slices, left to right and then top to bottom, because the
        // loop pairs them by index; swapping two entries would show a corner's picture in another
        // place.
        engine::Ref<DisplayObject>* parts[9] = {
            &tip->Figure9_left_top,    &tip->Figure9_center_top,    &tip->Figure9_right_top,
            &tip->Figure9_left_center, &tip->Figure9_center_center, &tip->Figure9_right_center,
            &tip->Figure9_left_bottom, &tip->Figure9_center_bottom, &tip->Figure9_right_bottom};
        for (size_t i = 0; i < 9; ++i) *parts[i] = addArtSprite(n, "Figure9", slices[i], kWindowLayer, kTipOrder);
        tip->Text = engine::Node::create("Text", n)->addComponent<Corvane::Core::Display::DisplayObjectContainer>();
        engine::Node* b = engine::Node::create("closeBtn", n);
        auto* face = b->addComponent<engine::SpriteRenderer>();
        face->pixelsPerUnit = kArtPixelsPerUnit;
        face->material().mainTexture = close;
        face->sortingLayerName = kWindowLayer;
        // One above the bubble's nine slices, which share kTipOrder.
        face->sortingOrder = kTipOrder + 1;
        // The touch area is 40 design px square, set apart from the size of the drawn button.
        b->addComponent<engine::BoxCollider2D>()->size = {0.4f, 0.4f};
        tip->closeBtn = b->addComponent<Corvane::Core::Display::SimpleButton>();
        // Centred across the stage; Init gives the height.
        tip->x(400);
        return n;
    });
}

}  // namespace duolink::content
