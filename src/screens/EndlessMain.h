#pragma once

#include <string>

#include "screens/MainPage.h"

namespace duolink {

// The endless game page: the classic page's round machinery with the
// endless rules. Props come from the saved "endless_" counts (board 1
// resets them to one each) and are saved when a board is cleared, with
// the board number as "DoneArcadeLevel"; there is no score; a cleared
// board leads to the next one; leaving always returns to the main menu.
class EndlessMain : public MainPage {
public:
    static const engine::CallTable& calls();
    const engine::CallTable& callTable() const override { return calls(); }

    // Counts saved at or above this start a board as kMaxProps.
    static constexpr int kMaxProps = 99;

    void OnShow(const engine::Table& Para) override;

    void initData() override;
    void initGame() override;
    void ShowWin() override;

    // The three counts under their "endless_" keys.
    void saveProps() const;

protected:
    void propRefused() override {}
    void pauseSound() override {}
    int mapIndex() const override;
    int leaveIndex() const override;
    bool hasNextRound() const override { return true; }
};

}  // namespace duolink
