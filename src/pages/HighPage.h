#pragma once

#include <array>

#include "freeplay/RecordTable.h"
#include "pages/StripPage.h"

namespace Corvane::Core::Display {
class DisplayObject;
class SimpleButton;
class DisplayObjectContainer;
}  // namespace Corvane::Core::Display

namespace duolink {

class GameScoreScript;

// The endless record, with buttons back to the menu, to more games and to
// play; the menu's button strip along the bottom. Opened with "freeplay"
// set it shows free play's record instead: best times by size and rule and
// the statistics, and a back button to the page it came from.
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

    bool showsFreePlay() const { return freePlay_; }
    // Free play's record as shown; empty unless showsFreePlay().
    const freeplay::RecordTable& freePlayTable() const { return table_; }
    // Where the free-play back button leads.
    int backTo() const { return from_; }
    void FreeBackHandle();
    static HighPage* current();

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
    engine::Ref<Corvane::Core::Display::DisplayObject> Panel, Trophy;
    // Free play's view: its back button, panels and the holder of its lines.
    engine::Ref<Button> FreeBack;
    engine::Ref<Corvane::Core::Display::DisplayObject> FreePanel, StatsPanel;
    engine::Ref<Container> FreeRows;
    TextLineMaker Line;

    // Where the free-play table sits, design px: at the usual text size,
    // and under larger text, where its panels take more of the page.
    struct TableLayout {
        float titleY, ruleX, firstColX, colStep, headY, headStep, firstRowY, rowStep, statLabelX, statValueX,
            firstStatY, statStep;
    };
    static constexpr TableLayout kUsualTable{40, 48, 306, 90, 106, 20, 152, 25, 566, 754, 126, 40};
    static constexpr TableLayout kLargerTable{32, 30, 330, 95, 88, 25, 145, 29, 580, 772, 118, 47};

private:
    void bindAll(bool on);
    void showFreePlay();
    std::array<Corvane::Core::Display::DisplayObject*, 3> freeParts() const;
    int shownRecord_ = 0;
    bool freePlay_ = false;
    int from_ = 0;
    freeplay::RecordTable table_;
};

}  // namespace duolink
