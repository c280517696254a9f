#pragma once

#include <string>

#include "core/display/SimpleButton.h"
#include "freeplay/Round.h"
#include "pages/PageInterface.h"

namespace Corvane::Core::Display {
class DisplayObjectContainer;
}

namespace duolink {

// The free-play start page: the board size, tile set and sliding rule
// (each a button that steps to the next choice, kept in the store), Play,
// Continue for a round left unfinished, today's deal and the statistics.
class FreePlayPage : public PageInterface {
public:
    static const engine::CallTable& calls();
    const engine::CallTable& callTable() const override { return calls(); }
    static FreePlayPage* current();

    void OnInit(int index) override;
    void OnShow(const engine::Table& Para) override;
    void Dispose() override;
    void NamedControls(NamedControlList& out) const override;

    void SizeHandle();
    void SetHandle();
    void RuleHandle();
    void PlayHandle();
    void ContinueHandle();
    void DailyHandle();
    void StatsHandle();
    void BackHandle();

    const freeplay::Options& options() const { return options_; }
    bool canContinue() const { return canContinue_; }
    // The value a choice shows: "Medium 14 × 7", "Fruit", "Up".
    static std::string sizeText(int index);
    static std::string setText(int index);
    static std::string ruleText(int index);
    // Puts a line of the UI font into `holder` (its old text goes), shrunk
    // to `width` if it is wider; align -1 left, 0 centre, 1 right.
    static void putLine(PageInterface& page, Corvane::Core::Display::DisplayObjectContainer* holder,
                        const std::string& text, float scale, int align = 0, float width = 0);

    using Button = Corvane::Core::Display::SimpleButton;
    using Container = Corvane::Core::Display::DisplayObjectContainer;
    engine::Ref<Button> SizeBtn, SetBtn, RuleBtn, PlayButton, ContinueButton, DailyButton, StatsButton,
        BackButton;
    engine::Ref<Container> SizeValue, SetValue, RuleValue, SizeLabel, SetLabel, RuleLabel, Title, Info;

private:
    void refresh();
    void bindAll(bool on);
    void keep();
    freeplay::Options options_;
    bool canContinue_ = false;
};

}  // namespace duolink
