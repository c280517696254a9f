/*
 * Builds the templates for the free-play start page, its game page and the window shown when a
 * board is cleared. Each template wraps a function that creates a node, adds the page's component
 * and fills that component's references with buttons and text holders from the shared helpers. The
 * win window's template is captured by the game page's builder and handed over as a link, so
 * building the page does not build the window. addFreePlayPages then files both pages in the
 * stage's list by their page index.
 */
#include "content/FreePlayTemplates.h"

#include "content/ClassicParts.h"
#include "content/ClassicTemplates.h"
#include "content/PageTemplates.h"
#include "content/WindowTemplates.h"
#include "core/display/SimpleButton.h"
#include "data/GameConfig.h"
#include "engine/scene/Node.h"
#include "i18n/Language.h"
#include "settings/Settings.h"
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
// Under larger text: the room round a bar button's label, and between two.
constexpr int kBarPad = 12;
constexpr float kBarGap = 4;

engine::Template freePlayWinTemplate() {
    return engine::Template("FreePlayWin", [](engine::Node* parent) {
        engine::Node* n = engine::Node::create("FreePlayWin", parent);
        auto* w = n->addComponent<FreePlayWin>();
        w->SetFlashPostion(400, 240);
        addWindowFrame(*w, 520, 300, "Board Clear!");
        w->AllCompletedTxt = holderAt(*w, "AllCompletedTxt", 0, -66);
        // The window's buttons are one order above kPanelOrder so that they draw over the panel.
        // They are made without a label; their text has its own holder at nearly the same point.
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
        // These three arrays and the names run in parallel: entry i must mean the same row in
        // each, or a label would end up beside another setting's button.
        engine::Ref<SimpleButton>* buttons[] = {&p->SizeBtn, &p->SetBtn, &p->RuleBtn};
        engine::Ref<FreePlayPage::Container>* labels[] = {&p->SizeLabel, &p->SetLabel, &p->RuleLabel};
        engine::Ref<FreePlayPage::Container>* values[] = {&p->SizeValue, &p->SetValue, &p->RuleValue};
        const char* names[] = {"SizeBtn", "SetBtn", "RuleBtn"};
        for (int i = 0; i < 3; ++i) {
            // The rows land at y 112, 164 and 216, which leaves the Info line at 262 below the
            // last one.
            const float y = kFirstRowY + kRowStep * static_cast<float>(i);
            *labels[i] = holderAt(*p, std::string(names[i]) + "Label", kLabelX, y);
            *buttons[i] = plainButtonAt(*p, names[i], kChoiceWidth, kChoiceHeight, ButtonColor::Blue,
                                        kPageLayer, kButtonOrder, kChoiceX, y);
            *values[i] = holderAt(*p, std::string(names[i]) + "Value", kChoiceX, y - 3);
        }
        p->Info = holderAt(*p, "Info", 400, 262);
        p->ContinueButton = labelledButtonAt(*p, "ContinueButton", i18n::mark("Continue"), 190, 58,
                                             ButtonColor::Blue, 185, 318);
        // Continue, Play and Today's deal share the row at y 318. At the widths given they cover x
        // 90 to 280, 295 to 505 and 520 to 710, so a wider button here eats into gaps of 15 px.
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
        // The position in this list is the index used for w and x and passed to bar() below, so a
        // reordered text needs its button call changed as well.
        const char* texts[] = {i18n::mark("Undo"), i18n::mark("Redo"),    i18n::mark("Hint"),
                               i18n::mark("Shuffle"), i18n::mark("Restart"), i18n::mark("New deal")};
        // Each button's width and middle. Under larger text the plates just
        // hold their labels, side by side from the bar's ends.
        int w[6];
        // Middles for normal text: neighbours are 72 apart, which with 68 px buttons leaves a gap
        // of 4.
        float x[6] = {200, 272, 535, 607, 679, 751};
        for (int i = 0; i < 6; ++i) w[i] = labelledButtonWidth(texts[i], kBarButtonWidth, kBarText, kBarPad);
        if (settings::textScale() != 1) {
            // Undo keeps its middle and Redo moves away from it by half of both widths plus the
            // gap. With widths 90 and 80 that is 200 + 85 + 4 = 289.
            x[1] = x[0] + (w[0] + w[1]) / 2.0f + kBarGap;
            float right = 796;
            // Runs from the last button to Hint because each one is placed against the edge left
            // by the one before. If New deal is 100 wide, its middle is 796 - 50 = 746 and the
            // next button ends at 692.
            for (int i = 5; i >= 2; --i) {
                x[i] = right - w[i] / 2.0f;
                right -= static_cast<float>(w[i]) + kBarGap;
            }
        }
        // Captures by reference, which works because bar is called only while this builder runs;
        // it must not be stored for later.
        auto bar = [&](const char* name, int i, ButtonColor color) {
            SimpleButton* b =
                labelledButtonAt(*p, name, texts[i], w[i], kBarButtonHeight, color, x[i], y, kBarText, kBarPad);
            b->_button_needwait = false;
            return b;
        };
        p->UndoBtn = bar("UndoBtn", 0, ButtonColor::Blue);
        p->RedoBtn = bar("RedoBtn", 1, ButtonColor::Blue);
        // Sits between the left pair and the right four, and stays at 478 whatever the text scale.
        p->PenaltyTxt = holderAt(*p, "PenaltyTxt", 478, y - 3);
        p->HintBtn = bar("HintBtn", 2, ButtonColor::Orange);
        p->ShuffleBtn = bar("ShuffleBtn", 3, ButtonColor::Orange);
        p->RestartBtn = bar("RestartBtn", 4, ButtonColor::Green);
        p->NewBtn = bar("NewBtn", 5, ButtonColor::Green);
        return n;
    });
}

// Page indices count from one, hence the - 1. The list is only ever grown, so pages already filed
// are kept. Its size is checked against FREEPLAYMAIN_INDEX alone, which covers both writes as long
// as FREEPLAY_INDEX is not the larger of the two.
void addFreePlayPages(std::vector<engine::Template>& pages) {
    const std::size_t need = GameConfig::FREEPLAYMAIN_INDEX;
    if (pages.size() < need) pages.resize(need);
    pages[GameConfig::FREEPLAY_INDEX - 1] = freePlayPageTemplate();
    pages[GameConfig::FREEPLAYMAIN_INDEX - 1] = freePlayMainTemplate();
}

}  // namespace duolink::content
