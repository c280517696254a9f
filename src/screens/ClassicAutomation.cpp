/*
 * Lets a script read the state of the classic pages and tap a level on the map. Each state key is
 * a callback that looks up the current page when it is asked, and gives JSON null if that page, or
 * the window within it, is absent. The tap is sent as pointer input at the button's screen
 * position instead of calling the page directly.
 */
#include "screens/ClassicAutomation.h"

#include <charconv>
#include <nlohmann/json.hpp>

#include "effects/GameScoreScript.h"
#include "engine/base/Automation.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/scene/Node.h"
#include "pages/HighPage.h"
#include "pages/LevelPage.h"
#include "pages/LevelSelectThume.h"
#include "screens/MainPage.h"
#include "screens/PrepareUI.h"

namespace duolink {

namespace {

// A negative number stands for "none" and becomes null; 0 is passed on as a number.
nlohmann::json orNull(int v) { return v < 0 ? nlohmann::json(nullptr) : nlohmann::json(v); }

nlohmann::json mapState() {
    LevelPage* p = LevelPage::current();
    if (!p) return nullptr;
    nlohmann::json locked = nlohmann::json::array(), scores = nlohmann::json::object();
    for (const auto& r : p->SelectObj_ary) {
        auto* b = dynamic_cast<LevelSelectThume*>(r.get());
        if (!b) continue;
        // An unlocked button without a visible score lands in neither list, so the two together
        // may not cover startId to endId. Level ids become strings as object keys: level 12
        // showing 3400 gives "12": 3400.
        if (b->locked())
            locked.push_back(b->levelId);
        else if (auto* s = b->ScoreNum.get(); s && s->visible())
            scores[std::to_string(b->levelId)] = s->currentScore;
    }
    // "scores": the best score each unlocked button shows.
    return {{"mapId", p->map_id},
            {"startId", p->start_id},
            {"endId", p->end_id},
            {"marker", orNull(p->markerLevel())},
            {"walking", p->walking()},
            {"locked", locked},
            {"scores", scores}};
}

bool tapLevel(const std::vector<std::string>& args, std::string& error) {
    int level = 0;
    if (args.size() != 1 || std::from_chars(args[0].data(), args[0].data() + args[0].size(), level).ec != std::errc()) {
        error = "usage: taplevel N";
        return false;
    }
    LevelPage* p = LevelPage::current();
    // With no map page b is null as well, so both cases end in the same error below.
    auto* b = p ? dynamic_cast<LevelSelectThume*>(p->buttonOf(level)) : nullptr;
    if (!b || !b->node()) {
        error = "taplevel: level " + args[0] + " is not on the shown map page";
        return false;
    }
    if (b->locked()) {
        error = "taplevel: level " + args[0] + " is locked";
        return false;
    }
    engine::Vec2 at = engine::Camera::main().worldToScreenPoint(b->node()->worldPosition());
    // Both halves of the tap go in at the same point within this call. Returning true means the
    // tap was sent, not that the level has opened.
    engine::Input::pointerDown(at);
    engine::Input::pointerUp(at);
    return true;
}

}  // namespace

void registerClassicAutomation() {
    using engine::Automation;
    Automation::addStateKey("level", [] {
        MainPage* g = MainPage::current();
        return g ? nlohmann::json(g->level()) : nlohmann::json(nullptr);
    });
    Automation::addStateKey("score", [] {
        MainPage* g = MainPage::current();
        return g ? nlohmann::json(g->score()) : nlohmann::json(nullptr);
    });
    Automation::addStateKey("highScore", []() -> nlohmann::json {
        // The game page is asked first, and its value stands directly under the key; the free-play
        // table is wrapped in a "freeplay" object, so a script can tell the two apart.
        if (MainPage* g = MainPage::current()) return g->highScores();
        // The high-score page's free-play rows while it shows them; null
        // otherwise, as before.
        HighPage* h = HighPage::current();
        if (!h || !h->showsFreePlay()) return nullptr;
        const freeplay::RecordTable& t = h->freePlayTable();
        // Starting from an explicit array and object makes an empty table give [] and {} instead
        // of null.
        nlohmann::json rows = nlohmann::json::array(), stats = nlohmann::json::object();
        for (const auto& r : t.rows) rows.push_back({{"rule", r.rule}, {"times", r.times}});
        for (const auto& [label, value] : t.stats) stats[label] = value;
        return {{"freeplay", {{"sizes", t.sizes}, {"best", rows}, {"stats", stats}, {"back", h->backTo()}}}};
    });
    Automation::addStateKey("props", []() -> nlohmann::json {
        MainPage* g = MainPage::current();
        if (!g) return nullptr;
        return {{"find", g->findNum()}, {"bomb", g->bombNum()}, {"riffle", g->riffleNum()}};
    });
    Automation::addStateKey("clock", []() -> nlohmann::json {
        MainPage* g = MainPage::current();
        if (!g) return nullptr;
        return nlohmann::json::array({g->shownMinutes(), g->shownSeconds()});
    });
    Automation::addStateKey("prepare", []() -> nlohmann::json {
        MainPage* g = MainPage::current();
        PrepareUI* w = g ? g->prepare() : nullptr;
        if (!w) return nullptr;
        // shownTime is split into minutes and seconds, so 95 is reported as [1, 35], the same
        // order as the "clock" key.
        return {{"level", w->shownLevel()},
                {"clock", nlohmann::json::array({w->shownTime() / 60, w->shownTime() % 60})},
                {"props", {{"find", w->shownFind()}, {"bomb", w->shownBomb()}, {"riffle", w->shownRiffle()}}}};
    });
    Automation::addStateKey("map", mapState);
    Automation::addCommand("taplevel", tapLevel);
}

}  // namespace duolink
