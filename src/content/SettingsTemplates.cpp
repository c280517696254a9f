/*
 * Lays out the settings page and the window that confirms a reset, and puts the page's template
 * into the list of pages. The page builder makes a label, a button and a value text for each row
 * SettingsPage names, and stores them under the row's index. The confirmation is only linked as a
 * template, not built with the page.
 */
#include "content/SettingsTemplates.h"

#include "content/ClassicParts.h"
#include "content/PageTemplates.h"
#include "content/WindowTemplates.h"
#include "core/display/SimpleButton.h"
#include "data/GameConfig.h"
#include "engine/scene/Node.h"
#include "pages/SettingsPage.h"

namespace duolink::content {
namespace {

constexpr const char* kPageLayer = "Default";
constexpr int kButtonOrder = 2;
constexpr int kButtonWidth = 140, kButtonHeight = 44;
// Two columns of rows: a label on the left of each, its button on the right.
constexpr float kLabelX[2] = {86, 446}, kButtonX[2] = {330, 690};
// With buttons 44 high, a step of 54 leaves 10 px between them; the six left rows run from y 100
// to 370.
constexpr float kFirstRowY = 100, kRowStep = 54;
constexpr int kLeftRows = 6;

}  // namespace

engine::Template resetProgressWindowTemplate() {
    return engine::Template("ResetProgressWin", [](engine::Node* parent) {
        engine::Node* n = engine::Node::create("ResetProgressWin", parent);
        auto* w = n->addComponent<ResetProgressWin>();
        // The centre of the 800 x 480 stage. The frame and the parts below are placed relative to
        // it, with y growing downwards.
        w->SetFlashPostion(400, 240);
        addWindowFrame(*w, 480, 280, "Reset progress");
        w->MessageTxt = holderAt(*w, "MessageTxt", 0, -50);
        // Keeping is the safe answer, so it is the green one.
        w->NoBtn = plainButtonAt(*w, "NoBtn", 170, 56, ButtonColor::Green, kWindowLayer, kPanelOrder + 1, -100, 76);
        // The text sits 4 px above its button's position, as does YesTxt.
        w->NoTxt = holderAt(*w, "NoTxt", -100, 72);
        w->YesBtn = plainButtonAt(*w, "YesBtn", 150, 50, ButtonColor::Orange, kWindowLayer, kPanelOrder + 1, 100, 76);
        w->YesTxt = holderAt(*w, "YesTxt", 100, 72);
        return n;
    });
}

engine::Template settingsPageTemplate() {
    engine::Template confirm = resetProgressWindowTemplate();
    return engine::Template("SettingsPage", [confirm](engine::Node* parent) {
        engine::Node* n = engine::Node::create("SettingsPage", parent);
        auto* p = n->addComponent<SettingsPage>();
        addPageBackground(n);
        p->ResetWin_link = confirm;
        p->Title = holderAt(*p, "Title", 400, 48);
        p->BackButton = roundButtonAt(*p, "BackButton", RoundSymbol::Back, 56, kPageLayer, kButtonOrder, 40, 38);
        for (int i = 0; i < SettingsPage::RowCount; ++i) {
            const int col = i < kLeftRows ? 0 : 1;
            // Rows 0 to 5 fill the left column and the count starts again at the top of the right
            // one: row 7 is the second there, at y 154, with its label at x 446 and its button at
            // 690.
            const float y = kFirstRowY + kRowStep * static_cast<float>(col ? i - kLeftRows : i);
            const auto at = static_cast<size_t>(i);
            const bool reset = i == SettingsPage::ResetRow;
            p->Labels[at] = holderAt(*p, std::string(SettingsPage::kRowNames[i]) + "Label", kLabelX[col], y);
            p->Buttons[at] = plainButtonAt(*p, SettingsPage::kRowNames[i], kButtonWidth, kButtonHeight,
                                           reset ? ButtonColor::Orange : ButtonColor::Blue, kPageLayer, kButtonOrder,
                                           kButtonX[col], y);
            // The value shares its button's x and sits 3 px higher, so it reads as the button's
            // caption.
            p->Values[at] = holderAt(*p, std::string(SettingsPage::kRowNames[i]) + "Value", kButtonX[col], y - 3);
        }
        return n;
    });
}

void addSettingsPage(std::vector<engine::Template>& pages) {
    const std::size_t need = GameConfig::SETTINGS_INDEX;
    // Only a list that is too short is resized, since resizing a longer one would drop the pages
    // after this. Entries added before the settings page are default templates.
    if (pages.size() < need) pages.resize(need);
    pages[GameConfig::SETTINGS_INDEX - 1] = settingsPageTemplate();
}

}  // namespace duolink::content
