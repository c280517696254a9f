#pragma once

#include <string>
#include <string_view>

#include "engine/scene/Template.h"
#include "pages/PageInterface.h"

namespace Corvane::Core::Display {
class SimpleButton;
}
namespace Corvane::Core::Events {
class Event;
}

namespace duolink {

class GameScoreScript;
class NewGameWin;
class UHttp;

// The endless start page: the record and the board to continue with,
// continue, new game (after a confirmation), back to the menu and more
// games. The endless records are read from the level file on the first
// visit of the run.
class EndlessLevelPage : public PageInterface {
public:
    static const engine::CallTable& calls();
    const engine::CallTable& callTable() const override { return calls(); }

    // The endless start page on screen, if any (automation reads it).
    static EndlessLevelPage* current();

    void OnInit(int page_index) override;
    void OnShow(const engine::Table& Para) override;
    void Dispose() override;

    void BackHandle();
    void MoreHandle();
    void StartLevelHandle();
    void NewLevelHandle();
    void CLoseNewGameWinHandle(const std::string& Type);

    void ReadLocalWebJson();
    // Appends the "ENDLESS" records of the text to the endless list; a text
    // with any bad record adds none. False when nothing was added.
    static bool AnalysisJson(std::string_view JsonTxt, bool isResources);
    void loadCompletedHandle(Corvane::Core::Events::Event& e);
    void loadErrorHandle();
    void Init();

    void NamedControls(NamedControlList& out) const override;

    // The furthest board the page shows and starts (its four digits); a
    // larger saved number, as a damaged store may hold, is read as the
    // board before it.
    static constexpr int kLastBoard = 9999;

    // What the two displays show.
    int shownRecord() const { return shownRecord_; }
    int continueBoard() const { return DoneArcadeLevel + 1; }
    bool buttonsEnabled() const;

    using Button = Corvane::Core::Display::SimpleButton;
    engine::Ref<Button> BackButton, MoreButton, NewLevelButton, LevelButton, NewButton;
    engine::Ref<GameScoreScript> RecordLevelNum, CurrentLevelNum;
    engine::Template NewGameWin_link;
    engine::Ref<NewGameWin> NewGameWin_Object;
    engine::Ref<UHttp> loader;
    int DoneArcadeLevel = 0;

private:
    void buttons(bool on);
    void dropLoader();
    void bind(const engine::Ref<Button>& b, void (EndlessLevelPage::*handler)(), bool on);
    int shownRecord_ = 0;
};

}  // namespace duolink
