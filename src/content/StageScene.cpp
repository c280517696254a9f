/*
 * Assembles the scene's stage: it sets the drawing layers, creates the GameStage node, hands it
 * its templates and then adds the sound players, the backdrop and the banner. The drawing
 * templates nest, with Graphics holding the templates for lines, line segments and fill meshes and
 * building none of them itself. Textures are statics shared by what is instantiated from them.
 */
#include "content/StageScene.h"

#include <memory>

#include "content/ContrastArt.h"
#include "content/BannerTemplates.h"
#include "content/Fonts.h"
#include "content/PopupTemplates.h"
#include "content/WindowTemplates.h"
#include "content/Sounds.h"
#include "content/art/ArtCache.h"
#include "content/art/SceneArt.h"
#include "content/art/UiArt.h"
#include "core/display/GameStage.h"
#include "core/display/Graphics.h"
#include "core/display/GraphicsLine.h"
#include "engine/render/Camera.h"
#include "engine/io/Image.h"
#include "engine/scene/Node.h"
#include "engine/render/Renderer.h"

namespace duolink::content {
namespace {

using Corvane::Core::Display::GameStage;
using Corvane::Core::Display::Graphics;
using Corvane::Core::Display::GraphicsLine;

constexpr const char* kBackdropLayer = "Background";

// Made on the first call and then shared, so every Line node draws with the same texture.
std::shared_ptr<engine::Texture> lineTexture() {
    static const auto t = engine::Texture::fromImage(makeLineTexture(), "link_line");
    return t;
}

engine::Template lineTemplate() {
    auto tex = lineTexture();
    // The template captures the texture pointer by value, which keeps the texture alive for as
    // long as the template is.
    return engine::Template("Line", [tex](engine::Node* parent) {
        engine::Node* n = engine::Node::create("Line", parent);
        n->addComponent<engine::LineRenderer>()->material().mainTexture = tex;
        return n;
    });
}

engine::Template graphicsLineTemplate() {
    engine::Template line = lineTemplate();
    return engine::Template("GraphicsLine", [line](engine::Node* parent) {
        engine::Node* n = engine::Node::create("GraphicsLine", parent);
        // The segment gets the Line template rather than a finished line node.
        n->addComponent<GraphicsLine>()->lineRenderer_link = line;
        return n;
    });
}

engine::Template emptyQuadTemplate() {
    return engine::Template("EmptyQuat", [](engine::Node* parent) {
        engine::Node* n = engine::Node::create("EmptyQuat", parent);
        n->addComponent<engine::MeshRenderer>();
        return n;
    });
}

void addBackdrop(engine::Node& stageNode) {
    // The initialiser runs once, so the contrast redraw is registered a single time even if a
    // backdrop is added again.
    static const auto tex = [] {
        auto t = cachedTexture("backdrop", "", [] { return makeStageBackdrop(); }, "backdrop");
        followContrast(t, [](bool on) { return on ? makeContrastBackdrop() : makeStageBackdrop(); });
        return t;
    }();
    engine::Node* n = engine::Node::create("Backdrop", &stageNode);
    auto* r = n->addComponent<engine::SpriteRenderer>();
    // The backdrop's design size in px, turned into scene units at 100 px each; the texture's own
    // resolution does not enter into it.
    r->size = {kBackdropWidth / 100.0f, kBackdropHeight / 100.0f};
    r->material().mainTexture = tex;
    r->sortingLayerName = kBackdropLayer;
    // The bars of a window wider or taller than the design area.
    engine::Camera::main().backgroundColor = engine::Color::rgba8(40, 94, 82);
}

}  // namespace

// Lists the layers from back to front. A renderer picks its layer by name, so a name changed here
// must also change where it is set as sortingLayerName.
const std::vector<std::string>& sortingLayerOrder() {
    // The banner sits above the windows, which show it while they are open.
    static const std::vector<std::string> order = {kBackdropLayer, "Default", "GroundLayer",
                                                   "win",          "FlowAd",  "winAd"};
    return order;
}

engine::Template emptyObjectTemplate() {
    return engine::Template("Object",
                            [](engine::Node* parent) { return engine::Node::create("Object", parent); });
}

engine::Template graphicsTemplate() {
    // Graphics gets a Line template directly and another inside the segment template; both lead to
    // the one texture from lineTexture.
    engine::Template line = lineTemplate(), segment = graphicsLineTemplate(), quad = emptyQuadTemplate();
    return engine::Template("Graphics", [line, segment, quad](engine::Node* parent) {
        engine::Node* n = engine::Node::create("Graphics", parent);
        auto* g = n->addComponent<Graphics>();
        g->lineRenderer_link = line;
        g->GraphicsLine_link = segment;
        g->EmptyQuat_Link = quad;
        return n;
    });
}

GameStage* buildStage() {
    // The layer order is set before any node is made, so it is in place when the first renderer
    // names its layer.
    engine::SortingLayers::setOrder(sortingLayerOrder());
    // Created without a parent, so the stage is a root of the scene. The players and the backdrop
    // go under this node.
    engine::Node* node = engine::Node::create("Stage");
    auto* stage = node->addComponent<GameStage>();
    stage->emptyObject_link = emptyObjectTemplate();
    stage->ImageText_link = imageTextTemplate();
    stage->Graphics_link = graphicsTemplate();
    stage->Tip_link = tipTemplate();
    stage->PopAd_link = popupTemplate();
    // Pages come with the screens.
    attachSoundPlayers(*stage);
    addBackdrop(*node);
    // The banner is its own object in the scene; start-up adopts it.
    addFlowAds();
    return stage;
}

}  // namespace duolink::content
