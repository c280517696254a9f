/*
 * Builds the templates for the board's effects: firework bursts, sparks, the row blast, and the
 * score numbers that pop or fly in. Art is drawn once into function-local statics, while the
 * lambdas make a node per instance, add the effect's component and hand it the templates or the
 * number it works with. The row blast reuses the spark template, and both score effects take their
 * number from one style.
 */
#include "content/EffectTemplates.h"

#include <memory>

#include "content/BoardTemplates.h"
#include "content/ContrastArt.h"
#include "content/NumberTemplates.h"
#include "content/WindowTemplates.h"
#include "content/art/Canvas.h"
#include "content/art/EffectArt.h"
#include "content/art/SceneArt.h"
#include "core/display/MovieClip.h"
#include "core/particle/FireCracker.h"
#include "effects/FlyScoreStyle.h"
#include "effects/GameScoreScript.h"
#include "effects/PopScoreStyle.h"
#include "effects/URowBomb.h"
#include "effects/UStarFade.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"

namespace duolink::content {
namespace {

using TexturePtr = std::shared_ptr<engine::Texture>;
// Keeps art at 100 design units to one scene unit whatever kArtScale is. With a scale of 2, a
// 200-pixel picture would be 1 scene unit wide, which is 100 design units.
constexpr float kArtPixelsPerUnit = 100.0f * kArtScale;

// The pop and the fly-in both call this, so a change of style, layer or order here reaches both.
engine::Template scoreNumber() {
    NumberStyle style;
    style.set = "ScoreNum";
    style.wei = 5;
    style.effect = NumberStyle::Effect::None;
    style.sortName = kBoardLayer;
    style.sortId = kScorePopOrder;
    return numberTemplate(style);
}

}  // namespace

// Made on the first call and then returned by reference. Entry k holds the burst of kind k.
const std::vector<engine::Template>& fireworkBursts() {
    static const std::vector<engine::Template> bursts = [] {
        std::vector<engine::Template> out;
        for (int k = 0; k < kFireworkKinds; ++k) {
            TexturePtr sheet = engine::Texture::fromImage(makeFireworkSheet(k), "firework");
            // The sheet is captured by value: the template shares ownership of it, and its
            // instances draw from one texture.
            out.emplace_back("burst", [sheet](engine::Node* parent) {
                engine::Node* n = engine::Node::create("burst", parent);
                auto* r = n->addComponent<engine::SpriteRenderer>();
                r->pixelsPerUnit = kArtPixelsPerUnit;
                r->material().mainTexture = sheet;
                auto* clip = n->addComponent<Corvane::Core::Display::MovieClip>();
                clip->init(1, kFireworkFrames, false, false, engine::Table{{"speed", 0.08f}});
                // Playback starts here, as the node is made, so whoever instantiates a burst has
                // nothing more to start.
                clip->playAndStopAtFrame(kFireworkFrames);
                return n;
            });
        }
        return out;
    }();
    return bursts;
}

engine::Template fireCrackerTemplate() {
    return engine::Template("FireCracker", [](engine::Node* parent) {
        engine::Node* n = engine::Node::create("FireCracker", parent);
        n->addComponent<Corvane::Core::Particle::FireCracker>()->Bombs = fireworkBursts();
        return n;
    });
}

engine::Template starFadeTemplate() {
    static const TexturePtr star = engine::Texture::fromImage(makeStar(), "star");
    static const TexturePtr sparkle = engine::Texture::fromImage(makeSparkle(), "sparkle");
    static const std::vector<engine::Template> images = {
        artSpriteTemplate("star", star, kBoardLayer, kSparkOrder),
        artSpriteTemplate("sparkle", sparkle, kBoardLayer, kSparkOrder)};
    // The images have static storage, so the lambda can use them without a capture. An ordinary
    // local would be gone by the time the template is instantiated.
    return engine::Template("UStarFade", [](engine::Node* parent) {
        engine::Node* n = engine::Node::create("UStarFade", parent);
        n->addComponent<UStarFade>()->Bg = images;
        return n;
    });
}

engine::Template rowBombTemplate() {
    static const TexturePtr bar = engine::Texture::fromImage(makeBlastBar(), "blast_bar");
    static const engine::Template barLink = artSpriteTemplate("RowBomb_BG", bar, kBoardLayer, kBlastOrder);
    static const engine::Template star = starFadeTemplate();
    return engine::Template("URowBomb", [](engine::Node* parent) {
        engine::Node* n = engine::Node::create("URowBomb", parent);
        auto* b = n->addComponent<URowBomb>();
        b->RowBomb_BG_link = barLink;
        b->StarDis_link = star;
        return n;
    });
}

engine::Template popScoreTemplate() {
    static const TexturePtr plus = [] {
        TexturePtr t = engine::Texture::fromImage(makePlusSign(22), "plus");
        // The sign above is drawn for normal contrast, and this call redraws it at once if the
        // setting is on. The static pointer keeps the texture alive, so the follower's weak
        // reference stays valid.
        followContrast(t, [](bool on) { return makePlusSign(22, on); });
        return t;
    }();
    static const engine::Template sign = artSpriteTemplate("plus", plus, kBoardLayer, kScorePopOrder);
    static const engine::Template number = scoreNumber();
    return engine::Template("PopScore", [](engine::Node* parent) {
        engine::Node* n = engine::Node::create("PopScore", parent);
        auto* pop = n->addComponent<PopScoreStyle>();
        pop->extrasuffer_link = sign;
        pop->extrasuffer_width = 16;
        // The template is shared but the number is not: each pop gets its own, made under its
        // node.
        pop->Txt = number.instantiate(n)->getComponent<GameScoreScript>();
        return n;
    });
}

engine::Template flyScoreTemplate() {
    static const engine::Template number = scoreNumber();
    return engine::Template("FlyScore", [](engine::Node* parent) {
        engine::Node* n = engine::Node::create("FlyScore", parent);
        auto* fly = n->addComponent<FlyScoreStyle>();
        fly->Txt = number.instantiate(n)->getComponent<GameScoreScript>();
        return n;
    });
}

}  // namespace duolink::content
