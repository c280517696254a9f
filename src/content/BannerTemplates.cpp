/*
 * Builds the banner's node tree in code, and the template for its moving text. addFlowAds makes a
 * root node with a button, an icon and a text container below it, stores each of them in the
 * FlowAds component and returns that component to the caller.
 */
#include "content/BannerTemplates.h"

#include <memory>

#include "content/ContrastArt.h"
#include "content/Fonts.h"
#include "content/WindowTemplates.h"
#include "content/art/ArtCache.h"
#include "content/art/WindowArt.h"
#include "core/display/AnimScale.h"
#include "core/display/DisplayObjectContainer.h"
#include "core/display/SimpleButton.h"
#include "core/fonts/MoveImageTxt.h"
#include "engine/input/Collider.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"
#include "platform/FlowAds.h"

namespace duolink::content {

engine::Template movingTextTemplate() {
    return engine::Template("MoveFont", [](engine::Node* parent) {
        engine::Node* n = engine::Node::create("MoveFont", parent);
        applyFonts(*n->addComponent<Corvane::Core::Fonts::MoveImageTxt>());
        return n;
    });
}

FlowAds* addFlowAds() {
    // Made on the first call and shared by later banners. The contrast callback is registered in
    // the same step, so this happens once and not again for each banner.
    static const auto plate = [] {
        auto t = artTexture("banner", [] { return makeBannerFrame(); }, "banner");
        followContrast(t, [](bool on) { return makeBannerFrame(on); });
        return t;
    }();
    engine::Node* n = engine::Node::create("FlowAds");
    auto* ads = n->addComponent<FlowAds>();
    ads->Fonts_link = movingTextTemplate();

    // The button covers the banner and carries the plate, so the plate
    // shows and hides with it.
    engine::Node* b = engine::Node::create("Btn", n);
    b->addComponent<engine::BoxCollider2D>()->size = {kBannerWidth / 100.0f, kBannerHeight / 100.0f};
    auto* face = b->addComponent<engine::SpriteRenderer>();
    // The collider measures the banner's size over 100. At 200 pixels per unit, a plate drawn at
    // twice the banner's width and height covers it exactly.
    face->pixelsPerUnit = 200;
    face->material().mainTexture = plate;
    face->sortingLayerName = kBannerLayer;
    face->sortingOrder = 0;
    ads->Btn = b->addComponent<Corvane::Core::Display::SimpleButton>();

    engine::Node* icon = engine::Node::create("ImageAnim", n);
    icon->setLocalPosition({-0.62f, 0.02f, 0});
    auto* ir = icon->addComponent<engine::SpriteRenderer>();
    ir->size = {0.44f, 0.44f};
    ir->sortingLayerName = kBannerLayer;
    // One above the plate, which has order 0 in the same layer, so the icon is drawn over it.
    ir->sortingOrder = 1;
    ads->ImageAnim = icon->addComponent<Corvane::Core::Display::AnimScale>();

    engine::Node* info = engine::Node::create("appInfo", n);
    info->setLocalPosition({0.22f, 0.0f, 0});
    ads->appInfo = info->addComponent<Corvane::Core::Display::DisplayObjectContainer>();
    return ads;
}

}  // namespace duolink::content
