/*
 * Plays a free-play round on the classic page: round_ holds the deal, time, penalty and undo
 * history, and startBoard can build a new GameManager for it. OnShow installs mode_ and picks the
 * round before the classic step runs. Undo, redo and shuffle go through mode_, whose onChanged
 * callback leads to changed(), the one place that saves; hints come from round_ directly. A clear
 * passes through ShowWin to a window that reads its text back from this page. Dispose puts the
 * earlier mode and level back if mode_ is still the current one.
 */
#include "screens/FreePlayMain.h"

#include <cmath>

#include "board/Data.h"
#include "board/GameManager.h"
#include "board/MyCard.h"
#include "board/RoundMode.h"
#include "core/display/SimpleButton.h"
#include "core/display/Stage.h"
#include "core/events/EventHandlerFunction.h"
#include "core/events/MouseEvent.h"
#include "data/GameConfig.h"
#include "effects/GameScoreScript.h"
#include "engine/base/Automation.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/io/Prefs.h"
#include "freeplay/Store.h"
#include "i18n/Language.h"
#include "leaderboard/LeaderboardClient.h"
#include "screens/FreePlayPage.h"
#include "screens/PausedWin.h"

namespace duolink {

using Corvane::Core::Display::SimpleButton;
using Corvane::Core::Events::EventHandlerFunction;
using Corvane::Core::Events::MouseEvent;

namespace {

// A plain pointer that does not keep the page alive, so both Dispose and the destructor clear it,
// and only while it still points to this page.
FreePlayMain*& shown() {
    static FreePlayMain* page = nullptr;
    return page;
}

// From the game's one random source, so a --seed run deals the same boards.
std::uint64_t freshSeed() { return engine::Random::bits(); }

std::string clockText(double seconds) {
    // Rounded before it is split, so the seconds part cannot reach 60: 59.6 gives 1:00 and 65.2
    // gives 1:05.
    const int s = static_cast<int>(std::lround(seconds));
    const int sec = s % 60;
    return std::to_string(s / 60) + (sec < 10 ? ":0" : ":") + std::to_string(sec);
}

}  // namespace

const engine::CallTable& FreePlayMain::calls() {
    using CT = engine::CallTable;
    static const CT t(&MainPage::calls(), {{"OnShow", CT::method<FreePlayMain>(&FreePlayMain::OnShow)}});
    return t;
}

FreePlayMain* FreePlayMain::current() { return shown(); }

FreePlayMain::FreePlayMain() {
    mode_.onChanged = [this] { changed(); };
    mode_.onCleared = [this](bool best) { best_ = best; };
}

FreePlayMain::~FreePlayMain() {
    if (shown() == this) shown() = nullptr;
}

void FreePlayMain::OnShow(const engine::Table& Para) {
    if (init) return;
    shown() = this;
    levelBefore_ = Data::currentLevel;
    // Classic is what the game starts in; a free-play page before this one left its own name.
    modeBefore_ = Data::gameMode != freeplay::kModeName ? Data::gameMode : std::string(Data::NORMAL);
    RoundMode::add(freeplay::kModeName, &mode_);
    Data::gameMode = freeplay::kModeName;

    freeplay::Saved saved = freeplay::load(engine::Prefs::instance());
    options_ = saved.options;
    stats_ = saved.stats;
    const engine::Value* resume = Para.find("resume");
    const engine::Value* daily = Para.find("daily");
    // Today's deal comes before a resume. When neither yields a round, as with a resume that has
    // nothing saved, the test below deals a new one.
    if (daily && daily->boolean()) {
        if (!dealDaily()) engine::Log::error("free play: today's deal could not be built");
    } else if (resume && resume->boolean() && saved.round) {
        round_ = std::move(*saved.round);
    }
    if (!round_.dealt() && !round_.deal(options_, freshSeed()))
        engine::Log::error("free play: no deal could be built for these choices");
    // The classic step reads no "LevelNum" here.
    MainPage::OnShow(engine::Table{});
    PageName = "FreePlayMain";
    bindAll(true);
}

// The seed is made from the day's board text, not drawn at random. Size and rule are fixed, while
// the other choices stay the player's. A filled daily_ marks the round as a daily one until
// newDeal clears it.
bool FreePlayMain::dealDaily() {
    daily_ = LeaderboardClient::today();
    dailyCounted_ = false;
    freeplay::Options o = options_;
    o.size = kDailySize;
    o.rule = kDailyRule;
    return round_.deal(o, freeplay::seedFromText(LeaderboardClient::dailyBoard(daily_)));
}

void FreePlayMain::initData() {
    for (auto* n : {MinNum.get(), SecNum.get()})
        if (n) n->ReInit(0);
    clearClock();
    findNum(0);
    bombNum(0);
    riffleNum(0);
    tmpMin = tmpSec = -1;
    best_ = false;
}

// No prepare window: a free-play round starts as soon as it is shown.
void FreePlayMain::initGame() {
    Data::currentLevel = levelBefore_;
    startBoard();
}

// Builds a new board around round_ as it stands and deals nothing, so the first show, a restart
// and a new deal all end here. Data::time can start from zero since the time shown comes from
// round_.
void FreePlayMain::startBoard() {
    dropGame();
    Data::time = 0;
    _game = std::make_unique<GameManager>();
    _game->init(this);
    seatBoard();
    _game->initData();
    _game->resume();
    showClock();
    looks();
}

// The passed time is ignored. The save test looks at whole seconds, so it is met at 5, 10, 15 and
// so on; after the clear the round no longer ticks.
void FreePlayMain::ChangeGameTime(int) {
    // The board ticks once a second while the round runs; the round keeps
    // the time so that it survives a resume.
    if (!round_.cleared()) round_.tick(1.0);
    showClock();
    // Saved now and then, so a kill loses seconds at most.
    if (static_cast<int>(round_.elapsed()) % 5 == 0) changed();
}

void FreePlayMain::showClock() {
    // The class name is needed: a plain call would come back to the override above, which calls
    // showClock again, without end.
    MainPage::ChangeGameTime(static_cast<int>(round_.clock()));
    // The hurry colour is a countdown's; it has no meaning here.
    for (auto* n : {MinNum.get(), SecNum.get()})
        if (n) n->color(engine::Color::white());
}

// Hint and shuffle exclude each other: with 3 pairs open only the hint is on, with none only the
// shuffle, and after the clear neither. The pair count also takes the place of the level number.
void FreePlayMain::looks() {
    const int pairs = round_.pairsAvailable();
    if (auto* n = LevelNum.get()) n->setNumber(pairs);
    _level = pairs;
    auto look = [](SimpleButton* b, bool on) {
        if (!b) return;
        b->mouseEnabled(on);
        b->alpha(on ? 1.0f : 0.45f);
    };
    const bool left = round_.dealt() && !round_.cleared();
    look(HintBtn.get(), left && pairs > 0);
    look(ShuffleBtn.get(), left && pairs == 0);
    look(UndoBtn.get(), round_.history().canUndo() && !round_.cleared());
    look(RedoBtn.get(), round_.history().canRedo() && !round_.cleared());
    look(RestartBtn.get(), round_.begun());
}

void FreePlayMain::changed() {
    looks();
    // A daily round does not take the slot of the round kept to resume.
    if (!daily_.empty()) {
        // The stored round is read back and written out again next to the new statistics. saved
        // has to live through the call, as save gets a pointer into it.
        const freeplay::Saved saved = freeplay::load(engine::Prefs::instance());
        freeplay::save(engine::Prefs::instance(), options_, stats_, saved.round ? &*saved.round : nullptr);
        return;
    }
    // A cleared round is stored as none, so there is nothing to resume.
    freeplay::save(engine::Prefs::instance(), options_, stats_, round_.cleared() ? nullptr : &round_);
}

void FreePlayMain::hintOne() {
    if (!roundRunning()) return;
    auto pair = round_.hint();
    if (!pair) return;
    _game->find();
    // The board marks the pair the round proved, not one of its own.
    for (auto& t : _game->_delArr)
        if (auto* c = t.get()) c->select(false);
    // The list is replaced along with the marks, so both name the same pair.
    _game->_delArr = {_game->cardAt(pair->first.row, pair->first.col),
                      _game->cardAt(pair->second.row, pair->second.col)};
    for (auto& t : _game->_delArr)
        if (auto* c = t.get()) c->select(true);
    // Seconds added: the unit is the catalogue's, in the form the count takes.
    auto seconds = [](int s) {
        return i18n::fill(i18n::ntr("+%s s", "+%s s", static_cast<unsigned long>(s)), std::to_string(s));
    };
    ShowTip("font1", seconds(static_cast<int>(freeplay::Round::kHintPenalty)));
    FreePlayPage::putLine(*this, PenaltyTxt.get(), seconds(static_cast<int>(round_.penalty())), 0.55f);
    showClock();
    // Needed here because this change did not go through mode_.
    changed();
}

void FreePlayMain::shuffleOne() {
    if (!roundRunning() || !_game) return;
    // A refusal sounds the error clip. No refresh is called here, as mode_ has changed() for its
    // callback; undoOne and redoOne work alike.
    if (!mode_.reDeal(*_game)) playSound(GameConfig::ErrorClip);
}

void FreePlayMain::undoOne() {
    if (!roundRunning() || !_game) return;
    if (!mode_.undo(*_game)) playSound(GameConfig::ErrorClip);
}

void FreePlayMain::redoOne() {
    if (!roundRunning() || !_game) return;
    if (!mode_.redo(*_game)) playSound(GameConfig::ErrorClip);
}

void FreePlayMain::restartDeal() {
    if (!_game || _game->over() || LevelWin_Object) return;
    if (round_.begun()) stats_.abandoned();
    round_.restart();
    FreePlayPage::putLine(*this, PenaltyTxt.get(), "", 0.55f);
    initData();
    startBoard();
    changed();
}

void FreePlayMain::newDeal() {
    if (LevelWin_Object) return;
    if (round_.begun() && !round_.cleared()) stats_.abandoned();
    // A new deal leaves today's for an ordinary one.
    daily_.clear();
    if (!round_.deal(options_, freshSeed())) return;
    FreePlayPage::putLine(*this, PenaltyTxt.get(), "", 0.55f);
    initData();
    startBoard();
    changed();
}

void FreePlayMain::ShowWin() {
    if (!daily_.empty() && !LeaderboardClient::dailyDone(daily_)) {
        // The first clear of the day counts, at the time the clock showed.
        const auto ms = static_cast<long long>(std::llround(round_.clock() * 1000.0));
        dailyCounted_ = LeaderboardClient::keepDailyResult(daily_, ms);
    }
    // initData resets best_ for the next round, so the window's text uses this copy.
    wasBest_ = best_;
    // Saves before the window opens, so an ordinary cleared round has left the resume slot
    // whatever the player does next.
    changed();
    showCleared();
}

// With a clock of 65 seconds the text starts "Cleared in 1:05". The new-best remark follows or, if
// a best is stored for this record key, that time, such as "(best 0:58)".
std::string FreePlayMain::clearedText() const {
    std::string text = "Cleared in " + clockText(round_.clock());
    if (wasBest_) {
        text += " - a new best time!";
    } else if (auto best = stats_.bestFor(round_.recordKey())) {
        text += " (best " + clockText(*best) + ")";
    }
    if (!daily_.empty())
        text += dailyCounted_ ? " Today's result is kept." : " Practice: today's first clear counted.";
    return text;
}

std::string FreePlayWin::clearedMessage() const {
    const FreePlayMain* p = FreePlayMain::current();
    return p ? p->clearedText() : std::string("Cleared!");
}

// Resume is left to the classic handler. Otherwise the window is closed here: menu saves and
// leaves, and whatever else arrives restarts the deal.
void FreePlayMain::ClosePausedHandle(const std::string& Type) {
    if (Type == "resume") {
        MainPage::ClosePausedHandle(Type);
        return;
    }
    if (auto* w = PausedWin_Object.get()) w->Dispose();
    PausedWin_Object.reset();
    if (Type == "menu") {
        // Back to the start page, where Continue takes the round up again.
        changed();
        dropGame();
        navigate(leaveIndex());
        return;
    }
    restartDeal();
}

void FreePlayMain::CloseLevelWinHandle(const std::string& Type) {
    if (auto* w = LevelWin_Object.get()) w->Dispose();
    // Reset before newDeal, which returns at once while this is set.
    LevelWin_Object.reset();
    if (Type == "next") {
        newDeal();
    } else if (Type == "menu") {
        dropGame();
        navigate(leaveIndex());
    }
}

int FreePlayMain::mapIndex() const { return GameConfig::FREEPLAY_INDEX; }

int FreePlayMain::leaveIndex() const { return GameConfig::FREEPLAY_INDEX; }

void FreePlayMain::bindAll(bool on) {
    // One table serves adding and removing, so a button bound here is also unbound in Dispose.
    const std::pair<Button*, void (FreePlayMain::*)()> all[] = {
        {HintBtn.get(), &FreePlayMain::hintOne},        {ShuffleBtn.get(), &FreePlayMain::shuffleOne},
        {UndoBtn.get(), &FreePlayMain::undoOne},        {RedoBtn.get(), &FreePlayMain::redoOne},
        {RestartBtn.get(), &FreePlayMain::restartDeal}, {NewBtn.get(), &FreePlayMain::newDeal}};
    for (auto [b, h] : all) {
        if (!b) continue;
        EventHandlerFunction f(this, h);
        on ? b->addEventListener(MouseEvent::MOUSE_UP, f) : b->removeEventListener(MouseEvent::MOUSE_UP, f);
    }
}

void FreePlayMain::Dispose() {
    if (deleted()) return;
    // Leaving keeps the round to take up again.
    if (round_.dealt()) changed();
    // The save above comes before this teardown, because changed() still reaches the buttons
    // through looks().
    bindAll(false);
    MainPage::Dispose();
    // A page shown after this one may have put its own mode in already.
    if (&RoundMode::current() == &mode_) {
        RoundMode::add(freeplay::kModeName, nullptr);
        Data::gameMode = modeBefore_;
        Data::currentLevel = levelBefore_;
    }
    if (shown() == this) shown() = nullptr;
}

void FreePlayMain::NamedControls(NamedControlList& out) const {
    MainPage::NamedControls(out);
    out.emplace_back("HintBtn", HintBtn.get());
    out.emplace_back("ShuffleBtn", ShuffleBtn.get());
    out.emplace_back("UndoBtn", UndoBtn.get());
    out.emplace_back("RedoBtn", RedoBtn.get());
    out.emplace_back("RestartBtn", RestartBtn.get());
    out.emplace_back("NewBtn", NewBtn.get());
}

void registerFreePlayAutomation() {
    // Null without a page or a dealt round. The undo and redo values are history depths, not
    // flags, and daily is null for an ordinary round.
    engine::Automation::addStateKey("freeplay", [] {
        const FreePlayMain* p = FreePlayMain::current();
        if (!p || !p->round().dealt()) return nlohmann::json(nullptr);
        const freeplay::Round& r = p->round();
        nlohmann::json daily = nullptr;
        if (!p->dailyDate().empty())
            daily = {{"date", p->dailyDate()}, {"done", LeaderboardClient::dailyDone(p->dailyDate())}};
        return nlohmann::json{{"size", FreePlayPage::sizeText(r.options().size)},
                              {"set", r.options().tileSet},
                              {"rule", std::string(freeplay::ruleAt(r.options().rule).name)},
                              {"clock", r.clock()},
                              {"penalty", r.penalty()},
                              {"pairs", r.pairsAvailable()},
                              {"undo", r.history().depth()},
                              {"redo", r.history().redoDepth()},
                              {"cleared", r.cleared()},
                              {"daily", daily}};
    });
}

}  // namespace duolink
