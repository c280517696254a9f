#pragma once

#include <functional>
#include <string>

#include "leaderboard/LeaderboardClient.h"
#include "pages/PageInterface.h"

namespace Corvane::Core::Display {
class SimpleButton;
class DisplayObjectContainer;
}  // namespace Corvane::Core::Display

namespace duolink {

// The trophy's page: the classic total, the endless record and today's
// daily deal as tabs, each with the server's top ten and the player's own
// row, or the local figures while offline. The player's name is changed
// here with the keyboard.
class LeaderboardPage : public PageInterface {
public:
    enum class Tab { Classic, Endless, Daily };
    static constexpr int kShownRows = 10;

    static const engine::CallTable& calls();
    const engine::CallTable& callTable() const override { return calls(); }

    void OnInit(int index) override;
    void OnShow(const engine::Table& Para) override;
    void Dispose() override;
    void update() override;

    void ClassicHandle() { show(Tab::Classic); }
    void EndlessHandle() { show(Tab::Endless); }
    void DailyHandle() { show(Tab::Daily); }
    void BackHandle();
    // Starts typing a new name, or keeps the one typed.
    void NameHandle();
    // The daily tab's way to the day's deal on the free-play page.
    void PlayDailyHandle();

    void NamedControls(NamedControlList& out) const override;

    Tab tab() const { return tab_; }
    bool editing() const { return editing_; }
    const std::string& typed() const { return typed_; }
    const std::string& nameProblem() const { return nameProblem_; }
    const LeaderboardClient& client() const { return client_; }
    // The lines shown on the panel, top to bottom, for the automation.
    const std::vector<std::string>& shownLines() const { return shown_; }
    static LeaderboardPage* current();

    TextLineMaker Line;

    using Button = Corvane::Core::Display::SimpleButton;
    engine::Ref<Button> BackButton;
    engine::Ref<Button> ClassicTab, EndlessTab, DailyTab;
    // The green faces over the tab that is open.
    engine::Ref<Corvane::Core::Display::DisplayObject> ClassicOn, EndlessOn, DailyOn;
    engine::Ref<Button> NameButton, PlayDailyButton;
    // Holders the page fills: the table rows and the line under the panel.
    engine::Ref<Corvane::Core::Display::DisplayObjectContainer> Rows, Footer;

    // Where the table's columns sit, design px.
    static constexpr float kRankX = 215, kNameX = 240, kValueX = 585, kFirstRowY = 152, kRowStep = 22.5f;

private:
    void show(Tab t);
    void redraw();
    void bindAll(bool on);
    void request();
    void watch(bool on);
    void typeStep();
    std::string board() const;
    std::string valueText(long long value) const;
    long long localValue() const;

    LeaderboardClient client_;
    Tab tab_ = Tab::Classic;
    int from_ = 0;
    bool editing_ = false, watching_ = false, wantRequest_ = false;
    std::string typed_, nameProblem_;
    LeaderboardClient::State drawnState_ = LeaderboardClient::State::Idle;
    std::vector<std::string> shown_;
};

// State key "leaderboard": the page's tab, whether it is online, the lines
// it shows and the name being typed (null while the page is not shown).
void registerLeaderboardAutomation();

}  // namespace duolink
