/*
 * Lets automation read what the game shows and tap its controls by name. registerPageAutomation
 * ties each state key to a function that looks at the live objects on every call, so no result is
 * kept between calls. The page and window keys start from currentPage and openWindows, while the
 * texts are gathered from the whole scene. Positions go out in design pixels with y pointing down:
 * 100 to a world unit, with the world origin at (400, 240).
 */
#include "pages/PageAutomation.h"

#include <algorithm>
#include <cmath>

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>

#include "core/display/KeyFocus.h"
#include "core/display/Stage.h"
#include "core/fonts/ImageText.h"
#include "data/GameData.h"
#include "engine/base/Automation.h"
#include "engine/base/Utf8.h"
#include "engine/input/Collider.h"
#include "engine/input/Input.h"
#include "engine/io/Image.h"
#include "engine/render/Camera.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "pages/PageEffectsManager.h"
#include "pages/PageInterface.h"
#include "windows/Tip.h"
#include "windows/WindowsBase.h"
#include "i18n/Language.h"
#include "settings/Settings.h"
#include "core/fonts/ImageText.h"
#include "engine/input/Collider.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"

namespace duolink {
namespace {

using Corvane::Core::Display::DisplayObject;
using Corvane::Core::Display::DisplayObjectContainer;
using Corvane::Core::Display::InteractiveObject;
using Corvane::Core::Display::Stage;

// Null when there is no scene, no stage in it, or a page manager of another type; callers have to
// check.
PageEffectsManager* manager() {
    engine::Scene* scene = engine::Scene::current();
    Stage* stage = scene ? scene->findObjectOfType<Stage>() : nullptr;
    return stage ? dynamic_cast<PageEffectsManager*>(stage->pageManager.get()) : nullptr;
}

PageInterface* currentPage() {
    PageEffectsManager* m = manager();
    return m ? m->CurGameView.get() : nullptr;
}

// The class name without its namespace.
std::string className(const engine::Object& o) {
    const char* raw = typeid(o).name();
    int status = 0;
    // __cxa_demangle allocates its result with malloc, hence std::free as the deleter. If it
    // fails, the raw type name is used instead.
    std::unique_ptr<char, void (*)(void*)> full(abi::__cxa_demangle(raw, nullptr, nullptr, &status), std::free);
    std::string name = status == 0 && full ? full.get() : raw;
    auto colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

// Open windows, registry order.
std::vector<WindowsBase*> openWindows() {
    std::vector<WindowsBase*> out;
    // Empty entries and windows already disposed are left out, so callers may use each pointer
    // without a check.
    for (auto& w : WindowsBase::_winpool())
        if (WindowsBase* win = w.get(); win && !win->deleted()) out.push_back(win);
    return out;
}

bool takesInput(const DisplayObject* control, engine::Vec2& centreWorld) {
    return Corvane::Core::Display::takesPointerInput(control, centreWorld);
}

// Appends to the list, so several holders can be gathered into one; a null or disposed holder adds
// nothing.
void controlsOf(const DisplayObjectContainer* holder, DisplayObjectContainer::NamedControlList& out) {
    if (holder && !holder->deleted()) holder->NamedControls(out);
}

// The page's controls come first and the windows' after them, so where two share a name and both
// take input, the window's position replaces the page's. A centre at world (1.5, -0.4) is given as
// 550, 280.
nlohmann::json buttonsState() {
    nlohmann::json out = nlohmann::json::object();
    DisplayObjectContainer::NamedControlList controls;
    controlsOf(currentPage(), controls);
    for (WindowsBase* w : openWindows()) controlsOf(w, controls);
    for (auto& [field, control] : controls) {
        engine::Vec2 c;
        if (!control || !takesInput(control, c)) continue;
        // Stage design pixels, as `tap X Y` takes them.
        out[field] = {c.x * 100 + 400, 240 - c.y * 100};
    }
    return out;
}

// One entry for each open tip that has a text holder. Its pieces are joined in child order with
// nothing between them; a holder without image text gives an empty string.
nlohmann::json tipsState() {
    nlohmann::json out = nlohmann::json::array();
    for (WindowsBase* w : openWindows()) {
        auto* tip = dynamic_cast<Corvane::Core::Window::Tip*>(w);
        DisplayObjectContainer* holder = tip ? tip->Text.get() : nullptr;
        if (!holder) continue;
        std::string text;
        for (auto& [key, child] : holder->container_childsList)
            if (auto* t = dynamic_cast<Corvane::Core::Fonts::ImageText*>(child.get())) text += t->text;
        out.push_back(text);
    }
    return out;
}

// Looks in the last window of the registry first and in the page only if the name is not found
// there. Within one holder the last control of that name wins. A control that is found but takes
// no input ends the search with an error rather than falling back to the page.
bool tapName(const std::vector<std::string>& args, std::string& error) {
    if (args.size() != 1) {
        error = "usage: tapname FIELD";
        return false;
    }
    const std::string& field = args[0];
    std::vector<WindowsBase*> windows = openWindows();
    DisplayObject* found = nullptr;
    for (const DisplayObjectContainer* holder :
         {static_cast<const DisplayObjectContainer*>(windows.empty() ? nullptr : windows.back()),
          static_cast<const DisplayObjectContainer*>(currentPage())}) {
        DisplayObjectContainer::NamedControlList controls;
        controlsOf(holder, controls);
        for (auto& [name, control] : controls)
            if (name == field && control) found = control;
        if (found) break;
    }
    engine::Vec2 centre;
    if (!found) {
        error = "tapname: no control \"" + field + "\" is shown";
        return false;
    }
    if (!takesInput(found, centre)) {
        error = "tapname: \"" + field + "\" does not take pointer input now";
        return false;
    }
    // Press and release each get a frame of their own, so the game handles the press before the
    // release arrives. The frames run game code that may dispose the control, so found must not be
    // used after this point.
    const engine::Vec2 screen = engine::Camera::main().worldToScreenPoint({centre.x, centre.y, 0});
    engine::Input::pointerDown(screen);
    engine::Automation::runFrames(1);
    engine::Input::pointerUp(screen);
    engine::Automation::runFrames(1);
    return true;
}

// Design pixels (y down) of a world box.
nlohmann::json designBox(float x0, float y0, float x1, float y1) {
    // Turning y over swaps top and bottom: the upper edge y1 becomes the first y. The world box
    // (-4, -2.4, 4, 2.4) becomes 0, 0, 800, 480.
    return {x0 * 100 + 400, 240 - y1 * 100, x1 * 100 + 400, 240 - y0 * 100};
}

// The window a node is in, else its page.
const engine::Node* ownerOf(const engine::Node* n) {
    // The climb goes on after a page is met, because a window higher up takes precedence over it.
    // Of several pages the nearest one counts; with neither, the result is null.
    const engine::Node* page = nullptr;
    for (; n; n = n->parent()) {
        if (n->getComponent<WindowsBase>()) return n;
        if (!page && n->getComponent<PageInterface>()) page = n;
    }
    return page;
}

// The world box of a sprite as drawn.
void growBox(const engine::SpriteRenderer& r, float& x0, float& y0, float& x1, float& y1) {
    // Widens the box passed in, so calls for several sprites give their union; a fresh box must
    // start inside out, at 1e9 and -1e9. The pivot is a fraction of the size: 2 by 1 with a pivot
    // of 0.5, 0.5 has the local corners (-1, -0.5) and (1, 0.5).
    const engine::Vec2 sz = r.drawnSize();
    const engine::Vec3 c[2] = {r.node()->localToWorld({-sz.x * r.pivot.x, -sz.y * r.pivot.y, 0}),
                               r.node()->localToWorld({sz.x * (1 - r.pivot.x), sz.y * (1 - r.pivot.y), 0})};
    for (const engine::Vec3& p : c) {
        x0 = std::min(x0, p.x), y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    }
}

// Every text shown, bitmap-font texts and baked labels alike, with its box
// and the box of what holds it, and its size (the height of its tallest
// letter's line, whatever its rows): the smallest button of its own window or
// page under its middle, else the panel of the window it is in, else the
// design area.
nlohmann::json textsState() {
    nlohmann::json out = nlohmann::json::array();
    engine::Scene* scene = engine::Scene::current();
    if (!scene) return out;
    // Gathered once and tried against each text below.
    const std::vector<engine::BoxCollider2D*> boxes = scene->findObjectsOfType<engine::BoxCollider2D>();
    auto add = [&](const engine::Node* node, const std::string& text, float x0, float y0, float x1, float y1,
                   float size) {
        const engine::Vec2 mid{(x0 + x1) / 2, (y0 + y1) / 2};
        // The fallback, the whole design area, stays if neither a button nor a panel is found.
        nlohmann::json holder = designBox(-4, -2.4f, 4, 2.4f);
        float best = 1e9f;
        const engine::Node* owner = ownerOf(node);
        for (const engine::BoxCollider2D* b : boxes) {
            // Comparing owners keeps a page's button that lies behind a window from being taken as
            // the holder of the window's text.
            if (!b->enabled() || !b->node() || !b->node()->activeInHierarchy() || ownerOf(b->node()) != owner)
                continue;
            const engine::Vec2 c = b->worldCenter(), sz = b->worldSize();
            // The veils of windows and the pages' catch-all buttons hold nothing.
            if (sz.x >= 7.9f && sz.y >= 4.7f) continue;
            // Keeps the smallest box around the text's middle: of boxes 2 by 1 and 1 by 0.5 the
            // second is chosen, its area being 0.5 against 2. A best still at 1e9 afterwards means
            // that no button matched.
            if (std::abs(mid.x - c.x) > sz.x / 2 || std::abs(mid.y - c.y) > sz.y / 2 || sz.x * sz.y >= best) continue;
            best = sz.x * sz.y;
            holder = designBox(c.x - sz.x / 2, c.y - sz.y / 2, c.x + sz.x / 2, c.y + sz.y / 2);
        }
        // A page's panel holds what stands on it, as a window's does.
        if (best == 1e9f)
            for (const engine::Node* n = node->parent(); n; n = n->parent()) {
                const bool window = n->getComponent<WindowsBase>() != nullptr;
                if (!window && !n->getComponent<PageInterface>()) continue;
                // Only the nearest window or page above the text is searched, and only its direct
                // children. A window's panel is taken wherever the text stands, a page's only if
                // the text's middle lies on it; of several that fit, the last one counts.
                for (const auto& child : n->children()) {
                    const auto* r = child->name() == "panel" && child->activeInHierarchy()
                                        ? child->getComponent<engine::SpriteRenderer>()
                                        : nullptr;
                    if (!r) continue;
                    float a0 = 1e9f, b0 = 1e9f, a1 = -1e9f, b1 = -1e9f;
                    growBox(*r, a0, b0, a1, b1);
                    if (window || (mid.x >= a0 && mid.x <= a1 && mid.y >= b0 && mid.y <= b1))
                        holder = designBox(a0, b0, a1, b1);
                }
                break;
            }
        // The text is made valid UTF-8 first, since the JSON library throws on broken bytes when
        // it writes a string out. The size is in design pixels with two decimals: 0.23456 world
        // units give 23.46.
        out.push_back(nlohmann::json{
            {"text", engine::validUtf8(text)}, {"box", designBox(x0, y0, x1, y1)}, {"holder", holder},
            {"size", std::round(size * 100 * 100) / 100}});
    };
    for (const Corvane::Core::Fonts::ImageText* t : scene->findObjectsOfType<Corvane::Core::Fonts::ImageText>()) {
        if (!t->node() || !t->node()->activeInHierarchy() || t->deleted()) continue;
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f, size = 0;
        for (const engine::SpriteRenderer* r : t->node()->getComponentsInChildren<engine::SpriteRenderer>())
            if (r->enabled() && r->material().mainTexture && r->node()) {
                // Each letter is measured alone for the size and then added to the common box. Two
                // rows of letters 0.3 high thus report a size of 0.3, though the box is taller.
                float a0 = 1e9f, b0 = 1e9f, a1 = -1e9f, b1 = -1e9f;
                growBox(*r, a0, b0, a1, b1);
                size = std::max(size, b1 - b0);
                growBox(*r, x0, y0, x1, y1);
            }
        // With no visible letter the box is still inside out, 1e9 against -1e9, and the text is
        // left out.
        if (x0 <= x1) add(t->node(), t->text, x0, y0, x1, y1, size);
    }
    // Baked labels: their pictures are named after what they say.
    static const std::string kBaked = "text:";
    // A picture named "text:Play" is reported as "Play". Its size is the height of the whole
    // picture, since there are no single letters to measure.
    for (const engine::SpriteRenderer* r : scene->findObjectsOfType<engine::SpriteRenderer>()) {
        const auto& tex = r->material().mainTexture;
        if (!tex || !r->enabled() || !r->node() || !r->node()->activeInHierarchy() ||
            tex->name().compare(0, kBaked.size(), kBaked) != 0)
            continue;
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        growBox(*r, x0, y0, x1, y1);
        add(r->node(), tex->name().substr(kBaked.size()), x0, y0, x1, y1, y1 - y0);
    }
    return out;
}

}  // namespace

// The key names are what automation scripts ask for, so they must stay as they are even if the
// fields behind them are renamed.
void registerPageAutomation() {
    // Gives JSON null, not an empty string, when no page is shown.
    engine::Automation::addStateKey("page", [] {
        PageInterface* p = currentPage();
        return p ? nlohmann::json(p->PageName) : nlohmann::json(nullptr);
    });
    // Without a page manager this is false, the same as when no transition runs.
    engine::Automation::addStateKey("transition", [] {
        PageEffectsManager* m = manager();
        return nlohmann::json(m && m->transitioning());
    });
    engine::Automation::addStateKey("windows", [] {
        nlohmann::json out = nlohmann::json::array();
        for (WindowsBase* w : openWindows()) out.push_back(className(*w));
        return out;
    });
    engine::Automation::addStateKey("buttons", buttonsState);
    engine::Automation::addStateKey("tips", tipsState);
    engine::Automation::addStateKey("texts", textsState);
    engine::Automation::addStateKey("switches", [] {
        const GameData& gd = GameData::getInstance();
        return nlohmann::json{{"music", gd.music}, {"sound", gd.sound}};
    });
    // Gathers from three places: the music and sound flags from GameData, as under "switches", the
    // fullscreen state from a call of its own, and the rest from the current settings.
    engine::Automation::addStateKey("settings", [] {
        const GameData& gd = GameData::getInstance();
        const settings::Settings& s = settings::current();
        return nlohmann::json{{"music", gd.music},
                              {"sound", gd.sound},
                              {"musicVolume", s.musicVolume},
                              {"effectVolume", s.effectVolume},
                              {"fullscreen", settings::windowFullscreen()},
                              {"language", s.language},
                              {"tileSet", s.tileSet},
                              {"largerText", s.largerText},
                              {"highContrast", s.highContrast},
                              {"reducedMotion", s.reducedMotion}};
    });
    // The language texts are shown in, whether chosen or the desktop's.
    engine::Automation::addStateKey("language", [] { return nlohmann::json(i18n::language()); });
    engine::Automation::addCommand("tapname", tapName);
}

}  // namespace duolink
