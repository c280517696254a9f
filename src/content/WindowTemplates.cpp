#include "content/WindowTemplates.h"

#include <map>
#include <tuple>

#include "content/art/Canvas.h"
#include "core/display/DisplayObjectContainer.h"
#include "engine/input/Collider.h"
#include "engine/io/Image.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"

namespace duolink::content {
namespace {

using Corvane::Core::Display::DisplayObject;
using TexturePtr = std::shared_ptr<engine::Texture>;

constexpr float kArtPixelsPerUnit = 100.0f * kArtScale;
// The veil reaches past any letterbox of a wide or tall window.
constexpr float kVeilWidth = 1600, kVeilHeight = 960;

}  // namespace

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
    return engine::Template(name, [=](engine::Node* parent) {
        return addArtSprite(parent, name, texture, layer, order)->node();
    });
}

TexturePtr windowPanelTexture(int designWidth, int designHeight, bool titled) {
    static std::map<std::tuple<int, int, bool>, TexturePtr> cache;
    auto& t = cache[{designWidth, designHeight, titled}];
    if (!t)
        t = engine::Texture::fromImage(makeWindowPanel(designWidth, designHeight, titled ? kTitleBand : 0),
                                       "window_panel");
    return t;
}

TexturePtr textTexture(const std::string& text, int designSize, TextLook look) {
    static std::map<std::tuple<std::string, int, int>, TexturePtr> cache;
    auto& t = cache[{text, designSize, static_cast<int>(look)}];
    if (!t) t = engine::Texture::fromImage(makeTextImage(text, designSize, look), "text");
    return t;
}

WindowFrame addWindowFrame(Corvane::Core::Display::DisplayObjectContainer& window, int designWidth,
                           int designHeight, const std::string& title) {
    static const TexturePtr veilTex = engine::Texture::fromImage(makeVeil(), "veil");
    WindowFrame f;
    engine::Node* wn = window.node();
    if (!wn) return f;
    f.veil = addArtSprite(wn, "veil", veilTex, kWindowLayer, kVeilOrder);
    auto* vr = f.veil->node()->getComponent<engine::SpriteRenderer>();
    vr->size = {kVeilWidth / 100, kVeilHeight / 100};
    f.veil->node()->addComponent<engine::BoxCollider2D>()->size = {kVeilWidth / 100, kVeilHeight / 100};
    window.addChild(f.veil, true, "veil");
    f.veil->SetFlashPostion(0, 0);

    const bool titled = !title.empty();
    f.panel = addArtSprite(wn, "panel", windowPanelTexture(designWidth, designHeight, titled), kWindowLayer,
                           kPanelOrder);
    window.addChild(f.panel, true, "panel");
    f.panel->SetFlashPostion(0, 0);
    if (titled) {
        f.title = addArtSprite(wn, "title", textTexture(title, 24, TextLook::White), kWindowLayer, kTitleOrder);
        window.addChild(f.title, true, "title");
        // Centred on the ribbon, which starts a few px inside the top edge.
        f.title->SetFlashPostion(0, -designHeight / 2.0f + 3 + kTitleBand / 2.0f);
    }
    return f;
}

}  // namespace duolink::content
