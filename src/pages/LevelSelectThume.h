#pragma once

#include "pages/SelectPointBase.h"

namespace duolink {

class GameScoreScript;

// A level button of the map: its number and best score, or a lock. The
// current level pulses; a tap on an unlocked level starts it.
class LevelSelectThume : public SelectPointBase {
public:
    static const engine::CallTable& calls();
    const engine::CallTable& callTable() const override { return calls(); }

    void init(int level) override;
    void PressHandle();
    // A release off the plate: nothing is chosen.
    void Cancelled() {}
    // The shake after a tap has ended: the level starts.
    void SelectComplete();
    void Pulse();
    void Dispose() override;

    bool locked() const { return locked_; }
    bool pulsing() const { return pulsing_; }

    engine::Ref<GameScoreScript> levelNum, ScoreNum;
    engine::Ref<Corvane::Core::Display::DisplayObject> ScoreBG, slock;

private:
    bool locked_ = true;
    bool pulsing_ = false;
};

}  // namespace duolink
