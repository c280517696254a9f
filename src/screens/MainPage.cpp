/*
 * Runs a round on the game page: it owns the GameManager, shows clock, score and prop counts, and
 * opens the prepare, paused, win and lose windows. OnShow goes through initData and initGame to
 * newRound, which sets up a paused board; CLosePrepareHandle starts it. During play the prop
 * buttons call the game and spend their counts, while ChangeGameTime and ChangeScore update the
 * display. An open window is held in a member that roundRunning checks, and its close handler
 * releases that member before it resumes, restarts or leaves. dropGame ends the old board first.
 */
#include "screens/MainPage.h"

#include <algorithm>

#include "board/Data.h"
#include "board/GameManager.h"
#include "board/LevelConfig.h"
#include "core/display/ScreenAdaptation.h"
#include "core/display/SimpleButton.h"
#include "core/display/Stage.h"
#include "core/events/EventHandlerFunction.h"
#include "core/events/MouseEvent.h"
#include "data/GameConfig.h"
#include "data/GameData.h"
#include "data/Util.h"
#include "effects/GameScoreScript.h"
#include "engine/scene/Node.h"
#include "screens/ClearedWin.h"
#include "screens/GameLostWin.h"
#include "screens/PausedWin.h"
#include "screens/PrepareUI.h"
#include "settings/Settings.h"
#include "sound/SoundManage.h"
#include "windows/PopBounsView.h"
#include "i18n/Language.h"

namespace duolink {

using Corvane::Core::Display::DisplayObject;
using Corvane::Core::Display::SimpleButton;
using Corvane::Core::Events::EventHandlerFunction;
using Corvane::Core::Events::MouseEvent;

namespace {
engine::Ref<MainPage>& shown() {
    static engine::Ref<MainPage> page;
    return page;
}
}  // namespace

const engine::CallTable& MainPage::calls() {
    static const engine::CallTable t(
        &PageInterface::calls(),
        {{"CLosePrepareHandle", engine::CallTable::method(&MainPage::CLosePrepareHandle)},
         {"ClosePausedHandle", engine::CallTable::method(&MainPage::ClosePausedHandle)},
         {"CloseLevelWinHandle", engine::CallTable::method(&MainPage::CloseLevelWinHandle)},
         {"CloseLostWinHandle", engine::CallTable::method(&MainPage::CloseLostWinHandle)}});
    return t;
}

MainPage* MainPage::current() { return shown().get(); }

MainPage::MainPage() = default;
MainPage::~MainPage() = default;

PrepareUI* MainPage::prepare() const { return _prepare.get(); }

void MainPage::OnInit(int page_index) {
    PageInterface::OnInit(page_index);
    if (GameData::getInstance().earn_gem) Util::CheckEarnTime();
    for (auto* b : {FindBtn.get(), BombBtn.get(), FrushBtn.get()})
        if (b) addChild(b, false);
    for (auto* n : {FindNum.get(), BombNum.get(), FrushNum.get(), ScoreNum.get(), LevelNum.get(),
                    MinNum.get(), SecNum.get()})
        if (n) n->init();
}

void MainPage::OnShow(const engine::Table& Para) {
    if (init) return;
    PageInterface::OnShow(Para);
    init = true;
    PageName = "MainPage";
    Corvane::Core::Display::ScreenAdaptation::curPage = this;
    shown() = this;
    // Has to come before initData and initGame, which show this level's number and look up its
    // best score. Without the parameter the current level stays.
    if (const engine::Value* v = Para.find("LevelNum")) Data::currentLevel = static_cast<int>(v->number());
    initData();
    initGame();
    initEvents();
}

void MainPage::initData() {
    for (auto* n : {FindNum.get(), BombNum.get(), FrushNum.get(), ScoreNum.get(), LevelNum.get(),
                    MinNum.get(), SecNum.get()})
        if (n) n->ReInit(0);
    clearClock();
    findNum(1);
    bombNum(1);
    riffleNum(1);
    score(0);
    // No time from 0 up gives -1, so the first ChangeGameTime writes both parts of the clock, even
    // for 0:00.
    tmpMin = tmpSec = -1;
    level(Data::currentLevel);
}

void MainPage::initGame() {
    highScores(GameData::getInstance().getScoreOflevel(Data::currentLevel));
    if (_highScores > 0) {
        const engine::Table font = {{"fontWidth", 17.0},
                                    {"sortLayer", std::string("win")},
                                    {"sortId", 21.0},
                                    {"rowWidth", 1000.0},
                                    {"align", std::string("center")}};
        tip(i18n::tr("BEST LEVEL SCORE:") + std::to_string(_highScores), font);
    }
    newRound();
}

// Sets up a board that waits, paused and turned back, behind the prepare window until
// CLosePrepareHandle starts it. A caller that still has a board calls dropGame first, since
// replacing the pointer here does not call the old game's Dispose.
void MainPage::newRound() {
    _game = std::make_unique<GameManager>();
    _game->init(this);
    seatBoard();
    _game->pause = true;
    _game->turnBack();
    if (auto* w = openWindow<PrepareUI>(PrepareUI_link)) {
        _prepare = w;
        w->init();
    }
}

void MainPage::seatBoard() {
    auto* con = _game ? _game->_cardCon.get() : nullptr;
    if (!con) return;
    // Tile centres run from cell 0 to cell LINE + 1 (the ring rows).
    const float spanX = float((GameManager::COL + 1) * GameManager::WIDTH);
    const float spanY = float((GameManager::LINE + 1) * GameManager::HEIGHT);
    // The smallest of three scales wins, so the board shrinks to fit but does not grow past the
    // scale it came with. If spanX were 900 and kRingTop 40, the width would allow (800 - 80) /
    // 900 = 0.8.
    const float scale = std::min({con->scaleY(), (kBarTop - 2 * kRingTop) / spanY, (800 - 2 * kRingTop) / spanX});
    con->scaleX(scale);
    con->scaleY(scale);
    // Centres the board on x 400 and on half of kBarTop. With a span of 900 at scale 0.8, the
    // first column's centre lies at 400 - 360 = 40, which is the margin kept above.
    con->SetFlashPostion(400 - spanX * scale / 2, kBarTop / 2 - spanY * scale / 2);
}

void MainPage::initEvents() {
    if (auto* b = FindBtn.get())
        b->addEventListener(MouseEvent::MOUSE_DOWN, EventHandlerFunction(this, &MainPage::findOne));
    if (auto* b = BombBtn.get())
        b->addEventListener(MouseEvent::MOUSE_DOWN, EventHandlerFunction(this, &MainPage::bombOne));
    if (auto* b = FrushBtn.get())
        b->addEventListener(MouseEvent::MOUSE_DOWN, EventHandlerFunction(this, &MainPage::riffle));
    // A button puts its full colour back on release; a count that reached 0
    // on the press keeps its faded, deaf look.
    for (auto* b : {FindBtn.get(), BombBtn.get(), FrushBtn.get()})
        if (b)
            for (const std::string* e : {&MouseEvent::MOUSE_UP, &MouseEvent::MOUSE_UPOUTSIDE})
                b->addEventListener(*e, EventHandlerFunction(this, &MainPage::propLooks));
    if (auto* b = PausedBtn.get())
        b->addEventListener(MouseEvent::MOUSE_DOWN, EventHandlerFunction(this, &MainPage::PausedHandle));
}

void MainPage::CLosePrepareHandle() {
    if (auto* w = _prepare.get()) w->Dispose();
    // Has to be released before play, because roundRunning stays false while it is held.
    _prepare.reset();
    if (!_game) return;
    _game->initData();
    // Together with turnFront this undoes the pause and turnBack that newRound left the board in.
    _game->resume();
    _game->turnFront();
    GameData::getInstance().HideAd();
}

void MainPage::level(int v) {
    if (v == _level) return;
    _level = v;
    if (auto* n = LevelNum.get()) n->TweenToNumber(v);
}

void MainPage::highScores(int v) {
    BeforeHighScore = _highScores;
    _highScores = v;
}

void MainPage::score(int v) {
    BeforeScore = _score;
    _score = v;
    // Once passed, the best score rises with the score, so newRecord is what keeps the
    // announcement to one. With a best of 500 and newRecord unset, 510 announces it and 520 does
    // not.
    if (v > _highScores) {
        if (!newRecord) {
            // The first score of a level never won before is no record.
            if (_highScores != 0)
                showNewRecord();
            else
                newRecord = true;
        }
        BeforeHighScore = _highScores;
        _highScores = v;
    }
    // A falling score is written at once instead of being counted, and does not go below 0: a
    // change from 30 to -10 leaves both the score and its display at 0.
    if (v < BeforeScore) {
        BeforeScore = v;
        if (v <= 0) v = BeforeScore = _score = 0;
        if (auto* n = ScoreNum.get()) n->setNumber(v);
        return;
    }
    // The score display is handed the gain, where the other number displays get the full value:
    // from 100 to 130 it receives 30.
    const int d = v - BeforeScore;
    if (auto* n = ScoreNum.get()) {
        const engine::Table step = {{"addNum", double(scoreStep(d))}};
        n->TweenToNumber(d, &step);
    }
}

void MainPage::showNewRecord() {
    playSound(GameConfig::NewhighSclip);
    newRecord = true;
    const engine::Table font = {{"fontWidth", 18.0},  {"sortLayer", std::string("win")},
                                {"sortId", 21.0},     {"scale", 1.1},
                                {"rowWidth", 1000.0}, {"align", std::string("center")}};
    tip(i18n::mark("HighScore,New Record!"), font);
}

void MainPage::propCount(SimpleButton* btn, GameScoreScript* num, int v) {
    if (num) num->TweenToNumber(v);
    if (btn) {
        btn->mouseEnabled(v != 0);
        btn->alpha(v != 0 ? 1.0f : 0.5f);
    }
}

// Sets the same button looks as propCount, but from the stored counts and without touching the
// number displays, so releasing a button starts no tween.
void MainPage::propLooks() {
    auto look = [](SimpleButton* b, int v) {
        if (!b) return;
        b->mouseEnabled(v != 0);
        b->alpha(v != 0 ? 1.0f : 0.5f);
    };
    look(FindBtn.get(), _findNum);
    look(BombBtn.get(), _bombNum);
    look(FrushBtn.get(), _riffleNum);
}

void MainPage::findNum(int v) {
    // Stored before the display changes, and read again by propLooks when the button is released.
    // The other two counts work the same way.
    _findNum = v;
    propCount(FindBtn.get(), FindNum.get(), v);
}
void MainPage::bombNum(int v) {
    _bombNum = v;
    propCount(BombBtn.get(), BombNum.get(), v);
}
void MainPage::riffleNum(int v) {
    _riffleNum = v;
    propCount(FrushBtn.get(), FrushNum.get(), v);
}

void MainPage::clockHurry(bool on) {
    hurry_ = on;
    // High contrast: a lighter red, still 7:1 on the digits' black outline.
    const engine::Color hurry =
        settings::current().highContrast ? engine::Color::rgba8(255, 130, 112) : engine::Color::rgba8(255, 96, 80);
    const engine::Color c = on ? hurry : engine::Color::white();
    for (auto* n : {MinNum.get(), SecNum.get()})
        if (n) n->color(c);
}

void MainPage::clearClock() {
    // A pulse keeps its number through ReInit, so the clock would go on
    // showing the last round's time until the first tick of the new one.
    for (auto* n : {MinNum.get(), SecNum.get()})
        if (n) n->setNumber(0);
    // Resets hurry_ along with the colour; ChangeGameTime recolours only when the two states
    // differ, so a stale flag would leave the new round's clock in the wrong colour.
    clockHurry(false);
}

// Takes the time in seconds. The colour changes only when the hurry limit is crossed, in either
// direction, so a time raised above it turns the clock white again.
void MainPage::ChangeGameTime(int lefttime) {
    // The clock turns red for the seconds the hurry sound counts down.
    if ((lefttime <= kHurrySeconds) != hurry_) clockHurry(!hurry_);
    // Only a part that changed is tweened: 125 seconds shows 2 and 5, and at 124 the minutes are
    // left alone.
    const int minutes = lefttime / 60, seconds = lefttime % 60;
    if (minutes != tmpMin) {
        tmpMin = minutes;
        if (auto* n = MinNum.get()) n->TweenToNumber(minutes);
    }
    if (seconds != tmpSec) {
        tmpSec = seconds;
        if (auto* n = SecNum.get()) n->TweenToNumber(seconds);
    }
}

void MainPage::ChangeScore(int tmpScore) { score(tmpScore); }

// The three prop handlers share this shape. A press while the board is paused or a window is open
// is ignored without a sound; only an empty count in a running round reaches propRefused.
void MainPage::findOne() {
    if (!roundRunning()) return;
    if (_game && _findNum > 0) {
        _game->find();
        findNum(_findNum - 1);
    } else {
        propRefused();
    }
}

void MainPage::bombOne() {
    if (!roundRunning()) return;
    if (_game && _bombNum > 0) {
        _game->autoDelCard();
        bombNum(_bombNum - 1);
    } else {
        propRefused();
    }
}

void MainPage::riffle() {
    if (!roundRunning()) return;
    if (_game && _riffleNum > 0) {
        _game->riffle();
        riffleNum(_riffleNum - 1);
    } else {
        propRefused();
    }
}

// Purely a visual effect: if the pop cannot be made, this returns early and the callers still
// raise their count.
void MainPage::propBonus(SimpleButton* btn) {
    auto* pop = dynamic_cast<PopBounsView*>(GetObjectByName("bounsview"));
    if (!pop) return;
    addChild(pop, true);
    if (btn) pop->SetFlashPostion(btn->x(), btn->y());
    pop->init(3, 0, 0, nullptr);
}

void MainPage::addFindNum() {
    propBonus(FindBtn.get());
    findNum(_findNum + 1);
}
void MainPage::addBombNum() {
    propBonus(BombBtn.get());
    bombNum(_bombNum + 1);
}
void MainPage::addRiffleNum() {
    propBonus(FrushBtn.get());
    riffleNum(_riffleNum + 1);
}

// Makes a new object on each call instead of searching the page; the caller has to add it, as
// propBonus does. An unknown name, an unset template or a node without a DisplayObject gives null.
DisplayObject* MainPage::GetObjectByName(const std::string& tmpName) {
    const engine::Template* t = tmpName == "card"        ? &MyCard_link
                                : tmpName == "miss"      ? &Miss_link
                                : tmpName == "bounsview" ? &PopBounsView_link
                                                         : nullptr;
    if (!t || !*t) return nullptr;
    engine::Node* n = t->instantiate(nullptr);
    return n ? n->getComponent<DisplayObject>() : nullptr;
}

// Virtual so that a page can answer in its own way; the free-play page overrides it to do nothing.
void MainPage::propRefused() { playSound(GameConfig::ErrorClip); }

void MainPage::pauseSound() { playSound(GameConfig::ButtonClip); }

void MainPage::PausedHandle() {
    if (!roundRunning()) return;
    pauseSound();
    auto* w = openWindow<PausedWin>(PausedWin_link);
    // Without a window the round is left running, because ClosePausedHandle, which the window
    // leads to, is what resumes it.
    if (!w) return;
    PausedWin_Object = w;
    w->init();
    if (_game) {
        _game->pause = true;
        _game->turnBack();
    }
}

// A window blocks play for as long as its member is held, so a close handler that failed to reset
// it would leave the props and the pause button dead.
bool MainPage::roundRunning() const {
    return _game && !_game->pause && !_game->over() && !PausedWin_Object && !_prepare && !LevelWin_Object &&
           !GameLostWin_Object;
}

void MainPage::onApplicationFocus(bool focused) {
    PageInterface::onApplicationFocus(focused);
    // Coming back into focus does not resume the round; the player does that from the window. The
    // check also keeps a second paused window from opening over the first.
    if (!focused && roundRunning()) PausedHandle();
}

void MainPage::backToMap() {
    if (auto* w = _prepare.get()) w->Dispose();
    _prepare.reset();
    dropGame();
    navigate(mapIndex());
}

// Used by backToMap and when no next round is left, while leaveIndex serves the "menu" choice of
// the win and lose windows. Both lead to the map here, but a subclass can part them.
int MainPage::mapIndex() const { return GameConfig::LEVEL_INDEX; }

int MainPage::leaveIndex() const { return GameConfig::LEVEL_INDEX; }

// Does nothing when there is no game, which lets Dispose call it again after a handler has already
// dropped the board.
void MainPage::dropGame() {
    if (_game) _game->Dispose();
    _game.reset();
}

void MainPage::ClosePausedHandle(const std::string& Type) {
    if (auto* w = PausedWin_Object.get()) w->Dispose();
    PausedWin_Object.reset();
    if (Type == "resume") {
        if (_game) {
            _game->resume();
            _game->turnFront();
        }
    } else if (Type == "menu") {
        dropGame();
        navigate(GameConfig::MENU_INDEX);
    } else {
        // Any type other than "resume" or "menu" restarts the level. It calls newRound directly
        // and not initGame, so the best-score tip is not shown a second time.
        dropGame();
        initData();
        for (auto* n : {MinNum.get(), SecNum.get()})
            if (n) n->ReInit(0);
        newRound();
    }
}

void MainPage::ShowWin(int, int) { showCleared(); }

void MainPage::showCleared() {
    // A paused window still up is closed first, so that it does not share the screen with the
    // result; gameLose does the same.
    if (auto* w = PausedWin_Object.get()) w->Dispose();
    PausedWin_Object.reset();
    // Opened as the base type ClearedWin, so the template may carry any window derived from it.
    if (auto* w = openWindow<ClearedWin>(LevelWin_link)) {
        LevelWin_Object = w;
        w->init();
    }
}

void MainPage::gameLose() {
    if (auto* w = PausedWin_Object.get()) w->Dispose();
    PausedWin_Object.reset();
    if (auto* w = openWindow<GameLostWin>(GameLostWin_link)) {
        GameLostWin_Object = w;
        w->init();
    }
}

// With total_level 50, level 49 has a next round (50 >= 50) and level 50 has none (50 >= 51
// fails).
bool MainPage::hasNextRound() const { return LevelConfig::total_level >= Data::currentLevel + 1; }

// A type other than "next" or "menu" only closes the window and leaves the game in place.
void MainPage::CloseLevelWinHandle(const std::string& Type) {
    if (auto* w = LevelWin_Object.get()) w->Dispose();
    LevelWin_Object.reset();
    if (Type == "next") {
        dropGame();
        // Asked before currentLevel goes up, as hasNextRound already looks one level ahead;
        // initData and initGame then read the raised number.
        if (hasNextRound()) {
            ++Data::currentLevel;
            initData();
            initGame();
        } else {
            navigate(mapIndex());
        }
    } else if (Type == "menu") {
        dropGame();
        navigate(leaveIndex());
    }
}

void MainPage::CloseLostWinHandle(const std::string& Type) {
    if (auto* w = GameLostWin_Object.get()) w->Dispose();
    GameLostWin_Object.reset();
    if (Type == "again") {
        // The same round afresh; the endless screen's initData brings back
        // the counts saved when its last board was cleared.
        dropGame();
        initData();
        initGame();
    } else if (Type == "menu") {
        dropGame();
        navigate(leaveIndex());
    }
}

void MainPage::navigate(int pageIndex) {
    if (auto* st = stage()) st->BackToPage(pageIndex);
}

void MainPage::tip(const std::string& text, const engine::Table& font) {
    tips_.push_back(text);
    ShowTip("font1", text, &font);
}

void MainPage::NamedControls(NamedControlList& out) const {
    out.emplace_back("PausedBtn", PausedBtn.get());
    out.emplace_back("FindBtn", FindBtn.get());
    out.emplace_back("BombBtn", BombBtn.get());
    out.emplace_back("FrushBtn", FrushBtn.get());
}

void MainPage::playSound(int id) const {
    // The cast gives null both for no sound object and for one of another type, and the sound is
    // then skipped.
    if (auto* s = dynamic_cast<SoundManage*>(Sound())) s->PlaySound(id, 1, 0, 0);
}

void MainPage::Dispose() {
    if (deleted()) return;
    // Only the page still recorded clears the record; one shown since may have replaced it.
    if (shown().get() == this) shown().reset();
    // The game was handed this page in newRound, so it is disposed while the base page is still
    // intact.
    dropGame();
    PageInterface::Dispose();
}

}  // namespace duolink
