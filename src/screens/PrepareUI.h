#pragma once

#include <string>

#include "windows/WindowsBase.h"

namespace Corvane::Core::Display {
class SimpleButton;
}

namespace duolink {

class GameScoreScript;

// The window before play: the level, its time limit and the props the
// round starts with, and the play button.
class PrepareUI : public WindowsBase {
public:
    void init();
    void WindowsIn(const std::string& para) override;
    void WindowsOut(const std::string& Type) override;
    void PlayHandle();
    // Leaves for the map, as Escape does.
    void CloseHandle();
    void Dispose() override;
    void NamedControls(NamedControlList& out) const override;

    // What the window shows, for the automation snapshot.
    int shownLevel() const { return shownLevel_; }
    int shownTime() const { return shownTime_; }
    int shownFind() const { return shownFind_; }
    int shownBomb() const { return shownBomb_; }
    int shownRiffle() const { return shownRiffle_; }

    engine::Ref<GameScoreScript> LevelNum, MinNum, SecNum, BombNum, FrushNum, FindNum;
    engine::Ref<Corvane::Core::Display::SimpleButton> PlayBtn, CloseBtn;
    engine::Ref<Corvane::Core::Display::DisplayObjectContainer> playTxt;

private:
    int shownLevel_ = 0, shownTime_ = 0, shownFind_ = 0, shownBomb_ = 0, shownRiffle_ = 0;
};

}  // namespace duolink
