#pragma once

#include <memory>
#include <string>
#include <vector>

#include "board/IBoardRoot.h"
#include "engine/scene/Node.h"
#include "engine/scene/Template.h"
#include "pages/PageInterface.h"

namespace Corvane::Core::Display {
class SimpleButton;
}

namespace duolink {

class GameManager;
class GameScoreScript;
class PrepareUI;
class PausedWin;
class ClearedWin;
class GameLostWin;

// The classic game page: one board manager per round, the level, score,
// clock and prop displays, the prop and pause buttons, and the round
// windows before, during and after play.
class MainPage : public PageInterface, public IBoardRoot {
public:
    static const engine::CallTable& calls();
    const engine::CallTable& callTable() const override { return calls(); }

    // The classic page on screen, if any (automation reads it).
    static MainPage* current();

    MainPage();
    ~MainPage() override;

    void OnInit(int page_index) override;
    void OnShow(const engine::Table& Para) override;
    void Dispose() override;
    void NamedControls(NamedControlList& out) const override;

    // IBoardRoot.
    Corvane::Core::Display::DisplayObjectContainer* boardPage() override { return this; }
    Corvane::Core::Display::DisplayObject* GetObjectByName(const std::string& tmpName) override;
    void ChangeGameTime(int lefttime) override;
    void ChangeScore(int tmpScore) override;
    void gameLose() override;
    void ShowWin(int timeBouns, int levelBouns) override;
    void addFindNum() override;
    void addBombNum() override;
    void addRiffleNum() override;

    // Called by the round windows when they have closed.
    void CLosePrepareHandle();
    virtual void ClosePausedHandle(const std::string& Type);
    virtual void CloseLevelWinHandle(const std::string& Type);
    virtual void CloseLostWinHandle(const std::string& Type);

    void findOne();
    void bombOne();
    void riffle();
    void PausedHandle();
    // A round on the board that the clock is running for: dealt, not
    // paused, not over, no round window open. The prop and pause buttons
    // do nothing otherwise.
    bool roundRunning() const;
    // Desktop rule: leaving the window during a running round pauses it as
    // the pause button does; coming back leaves the pause window open.
    void onApplicationFocus(bool focused) override;
    // Leaves the round for the level map (the prepare window's way back).
    void backToMap();
    // The page that map is.
    virtual int mapIndex() const;
    // The page a round window's "menu" leads to.
    virtual int leaveIndex() const;
    // Whether "next" in the cleared window has a round to start; without
    // one it leads to the map.
    virtual bool hasNextRound() const;
    // The prop buttons' look and input by their counts.
    void propLooks();

    // The endless screen, this page's twin, starts its rounds its own way.
    virtual void initData();
    virtual void initGame();
    void initEvents();
    void showNewRecord();

    int level() const { return _level; }
    void level(int v);
    int score() const { return _score; }
    void score(int v);
    int highScores() const { return _highScores; }
    void highScores(int v);
    int findNum() const { return _findNum; }
    void findNum(int v);
    int bombNum() const { return _bombNum; }
    void bombNum(int v);
    int riffleNum() const { return _riffleNum; }
    void riffleNum(int v);
    // Minutes and seconds last shown.
    int shownMinutes() const { return tmpMin < 0 ? 0 : tmpMin; }
    int shownSeconds() const { return tmpSec < 0 ? 0 : tmpSec; }
    GameManager* game() const { return _game.get(); }
    PrepareUI* prepare() const;

    // The step the score counter counts a gain of `d` in.
    static int scoreStep(int d) { return d >= 150 ? d / 30 : 5; }
    // The top edge the board's outer ring must stay below, so that link
    // lines running there are on screen.
    static constexpr float kRingTop = 6;
    // The top edge of the bar along the bottom of the stage; the board is
    // balanced in the room above it.
    static constexpr float kBarTop = 420;
    // Seconds left from which the board plays its hurry sound.
    static constexpr int kHurrySeconds = 11;
    bool clockHurried() const { return hurry_; }

    engine::Ref<Corvane::Core::Display::SimpleButton> PausedBtn, FindBtn, BombBtn, FrushBtn;
    engine::Ref<GameScoreScript> ScoreNum, LevelNum, FindNum, BombNum, FrushNum, MinNum, SecNum;
    engine::Template MyCard_link, Miss_link, PopBounsView_link;
    engine::Template PrepareUI_link, PausedWin_link, LevelWin_link, GameLostWin_link;

    int _level = -1;
    int BeforeScore = 0;
    int _score = 0;
    bool newRecord = false;
    int BeforeHighScore = 0;
    int _highScores = 0;
    // The cleared window of either mode.
    engine::Ref<ClearedWin> LevelWin_Object;
    engine::Ref<PausedWin> PausedWin_Object;
    engine::Ref<GameLostWin> GameLostWin_Object;
    engine::Ref<PrepareUI> _prepare;
    int _findNum = 1, _bombNum = 1, _riffleNum = 1;
    int tmpMin = -1, tmpSec = -1;
    std::unique_ptr<GameManager> _game;

    // Every tip the page has shown, oldest first.
    const std::vector<std::string>& tips() const { return tips_; }

protected:
    // A prop button pressed with none left, and the pause button: classic
    // answers with a sound, the endless screen silently.
    virtual void propRefused();
    virtual void pauseSound();
    // Builds, pauses and hides a new board and opens the prepare window.
    void newRound();
    // Centres the board and its outer ring in the room above the bar, drawn
    // smaller where both ring rows would not show there; only drawn
    // positions change, the cells stay.
    void seatBoard();
    // Closes the pause window and opens LevelWin_link's cleared window.
    void showCleared();
    void dropGame();
    // The clock shows 0:00 in its own colour until the round's first tick.
    void clearClock();
    void navigate(int pageIndex);
    template <class W>
    W* openWindow(const engine::Template& t);
    void playSound(int id) const;

private:
    void tip(const std::string& text, const engine::Table& font);
    void propCount(Corvane::Core::Display::SimpleButton* btn, GameScoreScript* num, int v);
    void propBonus(Corvane::Core::Display::SimpleButton* btn);
    std::vector<std::string> tips_;
    bool hurry_ = false;
    void clockHurry(bool on);
};

template <class W>
W* MainPage::openWindow(const engine::Template& t) {
    engine::Node* n = t ? t.instantiate(nullptr) : nullptr;
    W* w = n ? n->getComponent<W>() : nullptr;
    if (!w) {
        if (n) n->destroy();
        return nullptr;
    }
    addChild(w, true);
    return w;
}

}  // namespace duolink
