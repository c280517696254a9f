#pragma once

#include <string>

#include "freeplay/FreePlayMode.h"
#include "freeplay/Round.h"
#include "freeplay/Stats.h"
#include "i18n/Language.h"
#include "screens/ClearedWin.h"
#include "screens/MainPage.h"

namespace duolink {

// The free-play game page: the classic page's board and windows with a
// round of its own. The clock counts up (hints add their penalty), the
// bar shows the pairs that can go now, and undo, redo, restart and a new
// deal sit on it. Every change is saved so the round can be taken up
// again; a daily round is the day's deal for every player.
class FreePlayMain : public MainPage {
public:
    static const engine::CallTable& calls();
    const engine::CallTable& callTable() const override { return calls(); }
    static FreePlayMain* current();

    FreePlayMain();
    ~FreePlayMain() override;

    // "resume": the saved round; "daily": today's deal; otherwise a new
    // deal with the start page's choices.
    void OnShow(const engine::Table& Para) override;
    void Dispose() override;
    void NamedControls(NamedControlList& out) const override;

    void initData() override;
    void initGame() override;
    void ShowWin() override;
    void ChangeGameTime(int lefttime) override;
    void ClosePausedHandle(const std::string& Type) override;
    void CloseLevelWinHandle(const std::string& Type) override;

    void hintOne();
    void shuffleOne();
    void undoOne();
    void redoOne();
    void restartDeal();
    void newDeal();

    const freeplay::Round& round() const { return round_; }
    const freeplay::Stats& stats() const { return stats_; }
    // The UTC date of the daily deal this round is, or empty.
    const std::string& dailyDate() const { return daily_; }
    bool dailyCounted() const { return dailyCounted_; }
    // What the win window says.
    std::string clearedText() const;

    using Button = Corvane::Core::Display::SimpleButton;
    engine::Ref<Button> HintBtn, ShuffleBtn, UndoBtn, RedoBtn, RestartBtn, NewBtn;
    engine::Ref<Corvane::Core::Display::DisplayObjectContainer> PenaltyTxt;

    // The sliding rule of the daily deal, an index of slideRules() ("Up").
    static constexpr int kDailyRule = 1;
    static constexpr int kDailySize = 1;

protected:
    void propRefused() override {}
    int mapIndex() const override;
    int leaveIndex() const override;
    bool hasNextRound() const override { return true; }

private:
    void startBoard();
    void showClock();
    void looks();
    void changed();
    void bindAll(bool on);
    bool dealDaily();

    freeplay::Round round_;
    freeplay::Stats stats_;
    freeplay::Options options_;
    freeplay::FreePlayMode mode_{round_, stats_};
    std::string daily_;
    bool dailyCounted_ = false, best_ = false, wasBest_ = false;
    int levelBefore_ = 0;
    std::string modeBefore_;
};

// The free-play win window: the time, the best time, and for the daily
// deal whether this clear counted.
class FreePlayWin : public ClearedWin {
public:
protected:
    std::string clearedMessage() const override;
    std::string nextLabel() const override { return i18n::mark("New deal"); }
};

// State key "freeplay": size, set, rule, clock, pairs available, undo
// depth and the daily deal (null while no free-play round is shown).
void registerFreePlayAutomation();

}  // namespace duolink
