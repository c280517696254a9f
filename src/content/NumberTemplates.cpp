/*
 * Builds the templates for numbers shown as digit pictures. A fixed table gives each set name its
 * size, spacing and paint; from it digitSet draws ten digits the first time a set is asked for and
 * keeps them. A slot carries all five sets, and numberTemplate joins a slot, an optional effect
 * and the values of a NumberStyle into one GameScoreScript. A name missing from the table yields
 * empty digits and a default spacing instead of an error.
 */
#include "content/NumberTemplates.h"

#include <algorithm>
#include <map>
#include <memory>

#include "content/ContrastArt.h"
#include "content/WindowTemplates.h"
#include "content/art/ContrastLook.h"
#include "content/art/WindowArt.h"
#include "effects/ChangeTweenNum.h"
#include "effects/GameScoreScript.h"
#include "effects/SaleTweenNum.h"
#include "engine/io/Image.h"
#include "engine/scene/Node.h"

namespace duolink::content {
namespace {

// spacing is the distance between slots in scene units, used when a style names no width of its
// own.
struct DigitLook {
    int size;
    float spacing;
    TextPaint paint;
};

// The pointer stays valid for the whole run because the table is static and never changes; the
// redraw lambdas in digitSet rely on that. Null means the name is unknown.
const DigitLook* lookOf(const std::string& name) {
    static const std::map<std::string, DigitLook> looks = {
        {"ScoreNum", {24, 0.16f, {{1, 0.94f, 0.42f}, {1.0f, 0.55f, 0.10f}, {0.40f, 0.18f, 0.04f}}}},
        {"LevelNum", {26, 0.17f, {{1, 1, 1}, {0.80f, 0.95f, 0.92f}, {0.06f, 0.30f, 0.27f}}}},
        {"TimeNum", {30, 0.20f, {{1, 0.98f, 0.90f}, {0.96f, 0.84f, 0.62f}, {0.30f, 0.15f, 0.05f}, 1.0f / 9}}},
        {"LevelBigNum", {60, 0.40f, {{1, 1, 1}, {0.78f, 0.96f, 0.62f}, {0.12f, 0.40f, 0.10f}, 1.0f / 10, 0.5f}}},
        {"TipNum", {22, 0.14f, {{0.55f, 0.30f, 0.10f}, {0.36f, 0.20f, 0.07f}, {1, 0.97f, 0.88f}, 1.0f / 7, 0}}},
    };
    auto it = looks.find(name);
    return it == looks.end() ? nullptr : &it->second;
}

}  // namespace

// The reference can be kept: a std::map does not move its entries when others are added. Unknown
// names return the shared empty set before the map is touched, so they leave no entry behind.
const Num::DigitSet& digitSet(const std::string& name) {
    static std::map<std::string, Num::DigitSet> sets;
    static const Num::DigitSet none{};
    const DigitLook* look = lookOf(name);
    if (!look) return none;
    // try_emplace reports whether the entry is new, so the ten digits are drawn on the first
    // request and merely looked up afterwards.
    auto [it, fresh] = sets.try_emplace(name);
    if (fresh)
        for (int d = 0; d < 10; ++d) {
            auto tex = engine::Texture::fromImage(makePaintedText(std::to_string(d), look->size, look->paint),
                                                  name + std::to_string(d));
            // High contrast: the score's gold turns yellow, the rest white, on
            // a black outline as wide as the usual one.
            TextPaint strong = name == "ScoreNum" ? kContrastYellowText : kContrastWhiteText;
            // Takes the wider of the two outlines, so the high-contrast digit never has a thinner
            // edge than the usual one.
            strong.outlineWidth = std::max(look->paint.outlineWidth, strong.outlineWidth);
            followContrast(tex, [d, look, strong](bool on) {
                return makePaintedText(std::to_string(d), look->size, on ? strong : look->paint);
            });
            it->second[static_cast<size_t>(d)] =
                artSpriteTemplate(name + "_" + std::to_string(d), tex, kDigitLayer, kDigitOrder);
        }
    return it->second;
}

// Unknown names get 0.5, wider than the spacing of any set in the table.
float digitSpacing(const std::string& name) {
    const DigitLook* look = lookOf(name);
    return look ? look->spacing : 0.5f;
}

// The sets are fetched when a slot is built, not when the template is made, so the first slot may
// draw up to 50 digits.
engine::Template numSlotTemplate() {
    return engine::Template("num", [](engine::Node* parent) {
        engine::Node* n = engine::Node::create("num", parent);
        auto* num = n->addComponent<Num>();
        num->ScoreNum = digitSet("ScoreNum");
        num->LevelNum = digitSet("LevelNum");
        num->TimeNum = digitSet("TimeNum");
        num->LevelBigNum = digitSet("LevelBigNum");
        num->TipNum = digitSet("TipNum");
        return n;
    });
}

engine::Template counterEffectTemplate() {
    return engine::Template("ChangeTweenNum", [](engine::Node* parent) {
        engine::Node* n = engine::Node::create("ChangeTweenNum", parent);
        n->addComponent<ChangeTweenNum>();
        return n;
    });
}

engine::Template pulseEffectTemplate() {
    return engine::Template("SaleTweenNum", [](engine::Node* parent) {
        engine::Node* n = engine::Node::create("SaleTweenNum", parent);
        n->addComponent<SaleTweenNum>();
        return n;
    });
}

engine::Template numberTemplate(const NumberStyle& style) {
    engine::Template slot = numSlotTemplate();
    // Effect::None leaves an empty template, which is still assigned to Effect_Link below.
    engine::Template effect = style.effect == NumberStyle::Effect::Counter ? counterEffectTemplate()
                              : style.effect == NumberStyle::Effect::Pulse ? pulseEffectTemplate()
                                                                         : engine::Template();
    // style is captured by copy because the caller's object may be gone by the time the template
    // is built.
    return engine::Template(style.set, [style, slot, effect](engine::Node* parent) {
        engine::Node* n = engine::Node::create(style.set, parent);
        auto* g = n->addComponent<GameScoreScript>();
        g->num = slot;
        g->Effect_Link = effect;
        g->Name = style.set;
        g->wei = style.wei;
        g->align = style.align;
        // Zero or less falls back to the set's spacing: a "TimeNum" style with numWidth 0 gets
        // 0.20.
        g->numWidth = style.numWidth > 0 ? style.numWidth : digitSpacing(style.set);
        g->Sale = style.scale;
        g->showAll = style.showAll;
        g->SortName = style.sortName;
        g->SortId = style.sortId;
        return n;
    });
}

}  // namespace duolink::content
