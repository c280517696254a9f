/*
 * Shows the classic, endless and daily boards on one page and lets the player type a name.
 * OnShow() binds the buttons, asks for the boards and draws; after that update() does the waiting,
 * repeating a held-back request, reading typed keys and redrawing when the client's state has
 * moved on. redraw() rebuilds every line from the current tab, the client and the typing state, so
 * handlers change those fields and then call it. When nothing is pending, watching stops and
 * update() does no more than its base.
 */
#include "leaderboard/LeaderboardPage.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/display/DisplayObjectContainer.h"
#include "core/display/ScreenAdaptation.h"
#include "core/display/SimpleButton.h"
#include "core/display/Stage.h"
#include "core/events/Event.h"
#include "core/events/MouseEvent.h"
#include "data/GameConfig.h"
#include "data/GameData.h"
#include "engine/base/Automation.h"
#include "engine/input/Input.h"
#include "engine/scene/Node.h"
#include "platform/PhoneInterface.h"
#include "i18n/Language.h"
#include "settings/Settings.h"

namespace duolink {
namespace {

using Corvane::Core::Display::DisplayObject;
using Corvane::Core::Display::DisplayObjectContainer;
using Corvane::Core::Events::EventHandlerFunction;
using Corvane::Core::Events::MouseEvent;

// Set by OnShow() and read through current(), which is how the automation state finds the page.
engine::Ref<LeaderboardPage> g_shown;

// Groups of three digits, as the other pages show big numbers.
std::string grouped(long long v) {
    std::string digits = std::to_string(v < 0 ? -v : v), out;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A comma goes before a digit when a multiple of three digits is left: 1234567 gets one at
        // i = 1 (six left) and at i = 4 (three left). The sign is added afterwards so that it does
        // not count as a digit.
        if (i && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return v < 0 ? "-" + out : out;
}

void clear(DisplayObjectContainer* holder) {
    if (!holder) return;
    // Collected first and disposed of in a second pass, so that the child list cannot change while
    // it is being walked.
    std::vector<DisplayObject*> kids;
    for (const auto& child : holder->node()->children())
        if (auto* d = child->getComponent<DisplayObject>()) kids.push_back(d);
    for (DisplayObject* d : kids) d->Dispose();
}

// Drops the last UTF-8 character.
void popCodePoint(std::string& s) {
    // Bytes of the form 10xxxxxx continue a character, so they are taken off until the lead byte
    // has gone too: for C3 A9 that is A9, then C3.
    while (!s.empty()) {
        const auto c = static_cast<unsigned char>(s.back());
        s.pop_back();
        if ((c & 0xC0) != 0x80) break;
    }
}

// Counts the bytes that start a character, the same measure cleanName() uses for its limit.
size_t codePoints(const std::string& s) {
    return static_cast<size_t>(std::count_if(s.begin(), s.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

}  // namespace

const engine::CallTable& LeaderboardPage::calls() {
    using CT = engine::CallTable;
    static const CT t(&PageInterface::calls(),
                      {{"OnInit", CT::method<LeaderboardPage>(&LeaderboardPage::OnInit)},
                       {"OnShow", CT::method<LeaderboardPage>(&LeaderboardPage::OnShow)},
                       {"Dispose", CT::method<LeaderboardPage>(&LeaderboardPage::Dispose)}});
    return t;
}

LeaderboardPage* LeaderboardPage::current() { return g_shown.get(); }

void LeaderboardPage::OnInit(int index) {
    PageInterface::OnInit(index);
    PageName = "LeaderboardPage";
}

void LeaderboardPage::OnShow(const engine::Table& Para) {
    // A second call does nothing, which keeps the listeners from being added twice.
    if (init) return;
    init = true;
    PageName = "LeaderboardPage";
    PageInterface::OnShow(Para);
    Corvane::Core::Display::ScreenAdaptation::curPage = this;
    from_ = static_cast<int>(Para.get("from").number(GameConfig::MENU_INDEX));
    const std::string tab = Para.get("tab").text();
    // A missing or unknown tab name opens the classic board.
    tab_ = tab == "daily" ? Tab::Daily : tab == "endless" ? Tab::Endless : Tab::Classic;
    g_shown = engine::Ref<LeaderboardPage>(this);
    bindAll(true);
    // Asked before the first draw, so that the page opens with "Loading..." when the request went
    // out at once.
    request();
    redraw();
}

// Text entry is switched off if the page closes in the middle of typing, since nothing else here
// would end it. The listeners go before the base class takes the page down.
void LeaderboardPage::Dispose() {
    if (deleted()) return;
    if (editing_) engine::Input::setTextEntry(false);
    watch(false);
    bindAll(false);
    clearEvents();
    PageInterface::Dispose();
}

// Adding and removing share one list of buttons, so what OnShow() binds Dispose() unbinds; a new
// button needs a single line here. A button the page lacks is skipped.
void LeaderboardPage::bindAll(bool on) {
    auto bind = [&](Button* b, void (LeaderboardPage::*h)()) {
        if (!b) return;
        EventHandlerFunction f(this, h);
        if (on)
            b->addEventListener(MouseEvent::MOUSE_UP, f);
        else
            b->removeEventListener(MouseEvent::MOUSE_UP, f);
    };
    bind(BackButton.get(), &LeaderboardPage::BackHandle);
    bind(ClassicTab.get(), &LeaderboardPage::ClassicHandle);
    bind(EndlessTab.get(), &LeaderboardPage::EndlessHandle);
    bind(DailyTab.get(), &LeaderboardPage::DailyHandle);
    bind(NameButton.get(), &LeaderboardPage::NameHandle);
    bind(PlayDailyButton.get(), &LeaderboardPage::PlayDailyHandle);
}

void LeaderboardPage::PlayDailyHandle() {
    if (tab_ != Tab::Daily) return;
    PlaySound(GameConfig::ButtonClip);
    if (auto* s = stage()) s->GoToPage(GameConfig::FREEPLAYMAIN_INDEX, engine::Table{{"daily", true}});
}

void LeaderboardPage::BackHandle() {
    PlaySound(GameConfig::ButtonClip);
    // A page index of 0 or less does not count as a place to return to, and the menu is used
    // instead.
    if (auto* s = stage()) s->BackToPage(from_ > 0 ? from_ : GameConfig::MENU_INDEX);
}

// Sends nothing: request() asks for the three boards together, so a change of tab is just another
// view of what has arrived.
void LeaderboardPage::show(Tab t) {
    PlaySound(GameConfig::ButtonClip);
    tab_ = t;
    redraw();
}

void LeaderboardPage::request() {
    auto* pi = dynamic_cast<PhoneInterface*>(GameData::getInstance().GameInterface.get());
    std::vector<std::string> boards{LeaderboardClient::kClassic, LeaderboardClient::kEndless,
                                    LeaderboardClient::dailyBoard(LeaderboardClient::today())};
    // The sync spacing may hold the request back for a few seconds (the
    // start-up's own exchange); the page asks again each frame until it
    // goes, showing the local figures meanwhile.
    if (!pi) return;
    // A refusal leaves wantRequest_ set and update() comes back here. Once the request is out,
    // watching goes on so that the reply is noticed.
    wantRequest_ = !client_.request(*pi, engine::Ref<engine::Object>(this), boards);
    watch(true);
}

// The first press opens an empty field and the second tries to keep what was typed; Return comes
// here through typeStep(). A refused name leaves the field open with its text and the reason, so
// the player can mend it.
void LeaderboardPage::NameHandle() {
    PlaySound(GameConfig::ButtonClip);
    if (!editing_) {
        editing_ = true;
        typed_.clear();
        nameProblem_.clear();
        engine::Input::setTextEntry(true);
        watch(true);
        redraw();
        return;
    }
    std::string why;
    if (!LeaderboardClient::setPlayerName(typed_, why)) {
        nameProblem_ = why;
        redraw();
        return;
    }
    editing_ = false;
    nameProblem_.clear();
    engine::Input::setTextEntry(false);
    // The new name goes to the boards with the next request.
    request();
    redraw();
}

// Sets the flag update() tests. Whatever starts something to wait for has to switch it on again,
// as update() switches it off when idle.
void LeaderboardPage::watch(bool on) { watching_ = on; }

void LeaderboardPage::update() {
    PageInterface::update();
    if (!watching_) return;
    // Keys and typed text are the frame's own: read every frame.
    if (editing_) typeStep();
    if (wantRequest_) request();
    // The client does not call the page when a reply lands, so the state last drawn is compared
    // with the present one. redraw() records the new state, which makes this fire once for each
    // change seen.
    if (client_.state() != drawnState_) redraw();
    // Nothing to wait for: the page stands still.
    if (!editing_ && !wantRequest_ && client_.state() != LeaderboardClient::State::Loading) watch(false);
}

// Handles the frame's keys first and its text after them. Return and Escape end the step at once,
// because the field may be closed by then. Escape drops the typing and leaves the kept name
// untouched.
void LeaderboardPage::typeStep() {
    bool changed = false;
    for (const std::string& k : engine::Input::keysThisFrame()) {
        if (k == "Backspace" && !typed_.empty()) {
            popCodePoint(typed_);
            changed = true;
        } else if (k == "Return" || k == "Keypad Enter") {
            NameHandle();
            return;
        } else if (k == "Escape") {
            editing_ = false;
            nameProblem_.clear();
            engine::Input::setTextEntry(false);
            redraw();
            return;
        }
    }
    std::string in = engine::Input::textThisFrame();
    // Goes by whole characters: n grows over the continuation bytes, so C3 A9 is added as one
    // piece of two bytes and the limit cannot cut a character in half. With 24 already typed,
    // further ones are passed over.
    for (size_t i = 0; i < in.size();) {
        size_t n = 1;
        while (i + n < in.size() && (static_cast<unsigned char>(in[i + n]) & 0xC0) == 0x80) ++n;
        if (codePoints(typed_) < LeaderboardClient::kMaxNameCodePoints) {
            typed_ += in.substr(i, n);
            changed = true;
        }
        i += n;
    }
    if (changed) {
        // The last refusal was about the old text, so the hint comes back as soon as that changes.
        nameProblem_.clear();
        redraw();
    }
}

std::string LeaderboardPage::board() const {
    switch (tab_) {
        case Tab::Classic:
            return LeaderboardClient::kClassic;
        case Tab::Endless:
            return LeaderboardClient::kEndless;
        case Tab::Daily:
            break;
    }
    // The date is worked out on each call. After midnight UTC this names the new day's board,
    // which the tables lack until another request has been answered.
    return LeaderboardClient::dailyBoard(LeaderboardClient::today());
}

// The tab decides the format, so a value must belong to the board being shown.
std::string LeaderboardPage::valueText(long long value) const {
    if (tab_ == Tab::Endless) return i18n::tr("Board ") + grouped(value);
    if (tab_ == Tab::Daily) {
        char buf[32];
        // 73450 ms gives 73450 / 60000 = 1, 73 % 60 = 13 and 734 % 10 = 4, so "1:13.4". Further
        // digits are cut off, not rounded.
        std::snprintf(buf, sizeof buf, "%lld:%02lld.%lld", value / 60000, value / 1000 % 60, value / 100 % 10);
        return buf;
    }
    return grouped(value);
}

// The figure shown without a server. 0 stands for none, which redraw() turns into "none yet".
long long LeaderboardPage::localValue() const {
    GameData& gd = GameData::getInstance();
    switch (tab_) {
        case Tab::Classic:
            return LeaderboardClient::shownBest(gd.levelMode_Index);
        case Tab::Endless:
            return LeaderboardClient::shownBest(gd.scoreMode_Index);
        case Tab::Daily:
            break;
    }
    return LeaderboardClient::dailyResult(LeaderboardClient::today()).value_or(0);
}

// Throws away the old lines and lays out new ones, so it can be called after any change without
// knowing what changed. The tab marks and the daily button are set first, as they do not depend on
// the row holders.
void LeaderboardPage::redraw() {
    drawnState_ = client_.state();
    for (auto [on, t] : {std::pair{ClassicOn.get(), Tab::Classic}, {EndlessOn.get(), Tab::Endless},
                         {DailyOn.get(), Tab::Daily}})
        if (on) on->visible(tab_ == t);
    if (auto* b = PlayDailyButton.get()) {
        b->visible(tab_ == Tab::Daily);
        b->mouseEnabled(tab_ == Tab::Daily);
    }
    DisplayObjectContainer* rows = Rows.get();
    DisplayObjectContainer* footer = Footer.get();
    clear(rows);
    clear(footer);
    // Emptied together with the rows, so that shownLines() does not report lines that are gone.
    shown_.clear();
    if (!Line || !rows || !footer) return;
    // Larger text: larger lines further apart, and fewer of the top rows,
    // so that they stay on the panel.
    const float grow = settings::textScale();
    // Rounded up, so that a scale just above 1 still enlarges: at 1.25 a size of 18 becomes 22.5
    // and then 23.
    auto size = [grow](int s) { return static_cast<int>(std::ceil(static_cast<float>(s) * grow)); };
    const float step = kRowStep * grow;
    const size_t topRows = grow != 1 ? 6 : size_t(kShownRows);
    float y = kFirstRowY;
    // Draws one line at y, moves y down a step and notes the text for shownLines(). An empty rank
    // or value is not drawn, which is how the plain messages below use it.
    auto row = [&](const std::string& rank, const std::string& name, const std::string& value) {
        if (!rank.empty()) Line(*rows, rank, size(18), true, kRankX, y, 1);
        Line(*rows, name, size(18), true, kNameX, y, -1);
        if (!value.empty()) Line(*rows, value, size(18), true, kValueX, y, 1);
        shown_.push_back(rank + " " + name + " " + value);
        y += step;
    };
    // Tables from an earlier reply stay in the client, so the state is tested too; while loading
    // or offline the local figure is shown instead.
    const LeaderTable* t = client_.state() == LeaderboardClient::State::Online ? client_.table(board()) : nullptr;
    if (t) {
        bool youShown = false;
        for (size_t i = 0; i < t->top.size() && i < topRows; ++i) {
            const LeaderRow& r = t->top[i];
            // Looks at the rows drawn, not at the whole list. With larger text six are drawn, so a
            // player in eighth place is not found here and gets the separate row below, set off by
            // half a step.
            youShown |= r.you;
            row(std::to_string(r.rank) + ".", r.you ? r.name + "  " + i18n::tr("(you)") : r.name, valueText(r.value));
        }
        if (t->top.empty()) row("", tab_ == Tab::Daily ? i18n::tr("Nobody has cleared today's deal yet") : i18n::tr("No scores yet"), "");
        if (t->you && !youShown) {
            y += step * 0.5f;
            row(grouped(t->you->rank) + ".", t->you->name + "  " + i18n::tr("(you)"), valueText(t->you->value));
        } else if (!t->you) {
            y += step * 0.5f;
            row("", tab_ == Tab::Daily ? i18n::tr("You have not cleared today's deal") : i18n::tr("You have no score here yet"), "");
        }
    } else {
        // Offline: the player's own figures, which need no server.
        const long long mine = localValue();
        row("", i18n::tr("Your best"), mine > 0 ? valueText(mine) : i18n::tr("none yet"));
    }
    std::string status;
    switch (client_.state()) {
        case LeaderboardClient::State::Online:
            // No table while online means the reply left this board out. Otherwise ntr() picks the
            // wording by the plain count and fill() puts in the grouped one: 1 gives "1 player",
            // 1234 gives "1,234 players".
            status = !t ? i18n::tr("Online")
                     : t->rows == 0 ? i18n::tr("No players yet")
                                    : i18n::fill(i18n::ntr("%s player", "%s players", static_cast<unsigned long>(t->rows)),
                                                 grouped(t->rows));
            break;
        case LeaderboardClient::State::Loading:
            status = i18n::tr("Loading...");
            break;
        case LeaderboardClient::State::Offline:
        case LeaderboardClient::State::Idle:
            status = i18n::tr("Offline: your own scores");
            break;
    }
    // On the daily tab the status makes room for the button that plays it.
    const bool dailyButton = tab_ == Tab::Daily && PlayDailyButton.get();
    // Larger text: beside the grown button that plays the daily deal the bar
    // has no room for both lines, so the status goes to the panel's foot.
    const bool larger = grow != 1;
    if (larger && dailyButton)
        Line(*footer, status, size(18), false, 140, 388, -1);
    else
        Line(*footer, status, size(18), false, dailyButton ? 215.0f : 30.0f, 452, -1);
    // While typing, the underscore stands for the cursor; it is added here and is not part of
    // typed_.
    std::string name = i18n::tr("Name: ") + (editing_ ? typed_ + "_" : LeaderboardClient::playerName());
    Line(*footer, name, size(18), false, larger ? 600.0f : 610.0f, 452, 1);
    // One line serves for both: the reason for a refusal takes the place of the hint until the
    // text changes.
    if (editing_)
        Line(*footer, nameProblem_.empty() ? i18n::tr("Type a name; Return keeps it, Escape cancels") : i18n::tr(nameProblem_), size(14),
             false, larger ? 600.0f : 610.0f, 430, 1);
}

// The daily button is listed under the same condition that makes it visible in redraw(), so a
// control hidden by the tab is not offered.
void LeaderboardPage::NamedControls(NamedControlList& out) const {
    out.emplace_back("BackButton", BackButton.get());
    out.emplace_back("ClassicTab", ClassicTab.get());
    out.emplace_back("EndlessTab", EndlessTab.get());
    out.emplace_back("DailyTab", DailyTab.get());
    out.emplace_back("NameButton", NameButton.get());
    if (tab_ == Tab::Daily) out.emplace_back("PlayDailyButton", PlayDailyButton.get());
}

void registerLeaderboardAutomation() {
    engine::Automation::addStateKey("leaderboard", [] {
        LeaderboardPage* p = LeaderboardPage::current();
        if (!p) return nlohmann::json(nullptr);
        // Indexed by the enum values, so both lists must keep the order of State and Tab; a new
        // value in either enum needs its word here. With no page shown the key reads as null.
        const char* states[] = {"idle", "loading", "online", "offline"};
        const char* tabs[] = {"classic", "endless", "daily"};
        return nlohmann::json{{"tab", tabs[int(p->tab())]},
                              {"state", states[int(p->client().state())]},
                              {"lines", p->shownLines()},
                              {"name", LeaderboardClient::playerName()},
                              {"editing", p->editing()},
                              {"typed", p->typed()},
                              {"problem", p->nameProblem()}};
    });
}

}  // namespace duolink
