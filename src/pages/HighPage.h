#pragma once

#include "pages/StripPage.h"

namespace Corvane::Core::Display {
class SimpleButton;
class DisplayObjectContainer;
}  // namespace Corvane::Core::Display

namespace duolink {

class GameScoreScript;

// The endless record, with buttons back to the menu, to more games and to
// play; the menu's button strip along the bottom.
class HighPage : public StripPage {
public:
    static const engine::CallTable& calls();
    const engine::CallTable& callTable() const override { return calls(); }

    void OnInit(int index) override;
    void OnShow(const engine::Table& Para) override;
    void Dispose() override;

    // Plays the player's current classic level: the furthest one unlocked,
    // or the last level once all are done. Before the level file has been
    // read in this run there is no level to start, so the level-select
    // page opens instead and reads it.
    void PlayHandle();
    // The level PlayHandle starts; 0 when the level file is not read yet.
    static int playLevel();

    void NamedControls(NamedControlList& out) const override;

    // The record HighNum shows.
    int shownRecord() const { return shownRecord_; }

    using Button = Corvane::Core::Display::SimpleButton;
    using Container = Corvane::Core::Display::DisplayObjectContainer;
    engine::Ref<Button> BackButtom;
    engine::Ref<Container> BackTxt;
    engine::Ref<Button> MoreButton;
    engine::Ref<Container> MoreTxt;
    engine::Ref<Button> PlayButton;
    engine::Ref<Container> PlayTxt;
    engine::Ref<Container> HighScoreTxt;
    engine::Ref<GameScoreScript> HighNum;

private:
    void bindAll(bool on);
    int shownRecord_ = 0;
};

}  // namespace duolink
