#include "content/FreePlayTemplates.h"

#include "content/ClassicParts.h"
#include "content/ClassicTemplates.h"
#include "content/PageTemplates.h"
#include "content/WindowTemplates.h"
#include "core/display/SimpleButton.h"
#include "data/GameConfig.h"
#include "engine/scene/Node.h"
#include "i18n/Language.h"
#include "screens/FreePlayMain.h"
#include "screens/FreePlayPage.h"

namespace duolink::content {
namespace {

using Corvane::Core::Display::SimpleButton;

constexpr const char* kPageLayer = "Default";
constexpr int kButtonOrder = 2;
// The start page: three rows of a label and the button that changes it.
constexpr float kLabelX = 330, kChoiceX = 480, kFirstRowY = 112, kRowStep = 52;
constexpr int kChoiceWidth = 250, kChoiceHeight = 46;
// The bar's buttons, design px.
constexpr int kBarButtonWidth = 68, kBarButtonHeight = 40, kBarText = 13;

engine::Template freePlayWinTemplate() {
    return engine::Template("FreePlayWin", [](engine::Node* parent) {
        engine::Node* n = engine::Node::create("FreePlayWin", parent);
        auto* w = n->addComponent<FreePlayWin>();
        w->SetFlashPostion(400, 240);
        addWindowFrame(*w, 520, 300, "Board Clear!");
        w->AllCompletedTxt = holderAt(*w, "AllCompletedTxt", 0, -66);
        w->NextBtn =
            plainButtonAt(*w, "NextBtn", 210, 56, ButtonColor::Green, kWindowLayer, kPanelOrder + 1, 0, 30);
        w->NextTxt = holderAt(*w, "NextTxt", 0, 26);
        w->MenuBtn =
            plainButtonAt(*w, "MenuBtn", 170, 48, ButtonColor::Blue, kWindowLayer, kPanelOrder + 1, 0, 98);
        w->MenuTxt = holderAt(*w, "MenuTxt", 0, 94);
        return n;
    });
}

}  // namespace

engine::Template freePlayPageTemplate() {
    return engine::Template("FreePlayPage", [](engine::Node* parent) {
        engine::Node* n = engine::Node::create("FreePlayPage", parent);
        auto* p = n->addComponent<FreePlayPage>();
        addPageBackground(n);
        p->Title = holderAt(*p, "Title", 400, 48);
        p->BackButton =
            roundButtonAt(*p, "BackButton", RoundSymbol::Back, 56, kPageLayer, kButtonOrder, 40, 38);
        engine::Ref<SimpleButton>* buttons[] = {&p->SizeBtn, &p->SetBtn, &p->RuleBtn};
        engine::Ref<FreePlayPage::Container>* labels[] = {&p->SizeLabel, &p->SetLabel, &p->RuleLabel};
        engine::Ref<FreePlayPage::Container>* values[] = {&p->SizeValue, &p->SetValue, &p->RuleValue};
        const char* names[] = {"SizeBtn", "SetBtn", "RuleBtn"};
        for (int i = 0; i < 3; ++i) {
            const float y = kFirstRowY + kRowStep * static_cast<float>(i);
            *labels[i] = holderAt(*p, std::string(names[i]) + "Label", kLabelX, y);
            *buttons[i] = plainButtonAt(*p, names[i], kChoiceWidth, kChoiceHeight, ButtonColor::Blue,
                                        kPageLayer, kButtonOrder, kChoiceX, y);
            *values[i] = holderAt(*p, std::string(names[i]) + "Value", kChoiceX, y - 3);
        }
        p->Info = holderAt(*p, "Info", 400, 262);
        p->ContinueButton = labelledButtonAt(*p, "ContinueButton", i18n::mark("Continue"), 190, 58,
                                             ButtonColor::Blue, 185, 318);
        p->PlayButton =
            labelledButtonAt(*p, "PlayButton", i18n::mark("Play"), 210, 64, ButtonColor::Green, 400, 318, 28);
        p->DailyButton = labelledButtonAt(*p, "DailyButton", i18n::mark("Today's deal"), 190, 58,
                                          ButtonColor::Orange, 615, 318, 20);
        p->StatsButton = labelledButtonAt(*p, "StatsButton", i18n::mark("Statistics"), 190, 46,
                                          ButtonColor::Blue, 400, 386, 20);
        return n;
    });
}

engine::Template freePlayMainTemplate() {
    engine::Template win = freePlayWinTemplate();
    return engine::Template("FreePlayMain", [win](engine::Node* parent) {
        engine::Node* n = engine::Node::create("FreePlayMain", parent);
        auto* p = n->addComponent<FreePlayMain>();
        dressGamePage(*p, false, false);
        p->LevelWin_link = win;
        const float y = kHudCentre;
        auto bar = [&](const char* name, const char* text, ButtonColor color, float x) {
            SimpleButton* b =
                labelledButtonAt(*p, name, text, kBarButtonWidth, kBarButtonHeight, color, x, y, kBarText);
            b->_button_needwait = false;
            return b;
        };
        p->UndoBtn = bar("UndoBtn", i18n::mark("Undo"), ButtonColor::Blue, 200);
        p->RedoBtn = bar("RedoBtn", i18n::mark("Redo"), ButtonColor::Blue, 272);
        p->PenaltyTxt = holderAt(*p, "PenaltyTxt", 478, y - 3);
        p->HintBtn = bar("HintBtn", i18n::mark("Hint"), ButtonColor::Orange, 535);
        p->ShuffleBtn = bar("ShuffleBtn", i18n::mark("Shuffle"), ButtonColor::Orange, 607);
        p->RestartBtn = bar("RestartBtn", i18n::mark("Restart"), ButtonColor::Green, 679);
        p->NewBtn = bar("NewBtn", i18n::mark("New deal"), ButtonColor::Green, 751);
        return n;
    });
}

void addFreePlayPages(std::vector<engine::Template>& pages) {
    const std::size_t need = GameConfig::FREEPLAYMAIN_INDEX;
    if (pages.size() < need) pages.resize(need);
    pages[GameConfig::FREEPLAY_INDEX - 1] = freePlayPageTemplate();
    pages[GameConfig::FREEPLAYMAIN_INDEX - 1] = freePlayMainTemplate();
}

}  // namespace duolink::content
