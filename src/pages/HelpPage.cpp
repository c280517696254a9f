#include "pages/HelpPage.h"

#include "core/display/DisplayObjectContainer.h"
#include "core/display/ScreenAdaptation.h"
#include "core/display/SimpleButton.h"
#include "core/display/Stage.h"
#include "core/fonts/ImageText.h"
#include "i18n/Language.h"
#include "settings/Settings.h"

namespace duolink {

using Corvane::Core::Fonts::ImageText;

// The rules of this game: the text first written for this page described
// another one (groups of three blocks).
const char* const HelpPage::kHelpText = i18n::mark(
    "Pick two tiles with the same fruit. If a line with at most two turns through empty cells joins them, "
    "the pair goes. The line may run around the board. Clear the board before the clock runs out. "
    "Stuck? A hint shows a pair, a bomb takes one away, a shuffle deals again. A pair of prop tiles "
    "gives one more of that prop. On some levels the other tiles then slide to an edge, a half or the "
    "middle.        ");

const char* const HelpPage::kFreePlayHelpText = i18n::mark(
    "Free play: choose the board, the tiles and the sliding rule; every deal can be cleared. The clock counts "
    "up and a hint adds 10 s. U or Ctrl+Z undoes, Ctrl+Shift+Z redoes.");

namespace {
constexpr const char* kPanelFont = "font3";
}  // namespace

const engine::CallTable& HelpPage::calls() {
    using CT = engine::CallTable;
    // Built on the first call and then shared; it is given the PageInterface table as its base,
    // beside this page's own entries.
    static const CT t(&PageInterface::calls(), {{"OnInit", CT::method<HelpPage>(&HelpPage::OnInit)},
                                                {"OnShow", CT::method<HelpPage>(&HelpPage::OnShow)},
                                                {"Dispose", CT::method<HelpPage>(&HelpPage::Dispose)}});
    return t;
}

void HelpPage::OnInit(int index) {
    PageInterface::OnInit(index);
    PageName = "HelpPage";
    initStrip();
    if (auto* t = HelpTxt1.get()) addChildAdapte(t);
    caption(HelpTitle.get(), "HELP", {{"scale", 1.4}});
    // Larger text takes the wider panel the template gives it.
    const bool larger = settings::textScale() != 1;
    // Our glyphs run wider than the 0.9 / 35 px rows were made for: at that
    // size the text takes nine rows and reaches the button strip, so it is
    // set a little smaller and tighter.
    // Dark brown on the cream panel; the title keeps the outlined face on
    // its ribbon.
    ImageText* first = caption(HelpTxt1.get(), kHelpText,
                               {{"upToLowdifference", 0.0}, {"rowWidth", larger ? 690.0 : 460.0}, {"fontWidth", 15.0},
                                {"scale", 0.7}, {"rowHeight", 25.0}},
                               kPanelFont);
    if (auto* t = HelpTxt2.get()) addChildAdapte(t);
    // Under larger text the second part follows the first's rows.
    if (auto* t = HelpTxt2.get(); t && first && larger) t->y(HelpTxt1.get()->y() + first->FontHeight() + 4);
    caption(HelpTxt2.get(), kFreePlayHelpText,
            {{"upToLowdifference", 0.0}, {"rowWidth", larger ? 700.0 : 500.0}, {"fontWidth", 15.0}, {"scale", 0.6},
             {"rowHeight", 21.0}},
            kPanelFont);
    caption(HelpBackTxt.get(), i18n::mark("Tap to go back"), {{"upToLowdifference", 0.0}, {"room", 500.0}},
            kPanelFont);
}

void HelpPage::OnShow(const engine::Table& Para) {
    if (init) return;
    init = true;
    PageName = "HelpPage";
    PageInterface::OnShow(Para);
    if (Para.has("from")) returnTo_ = static_cast<int>(Para.get("from").number());
    Corvane::Core::Display::ScreenAdaptation::curPage = this;
    tryPopup();
    bindAll(true);
    ShowBanner(kBannerX, kBannerY);
}

void HelpPage::bindAll(bool on) {
    bindStrip(on);
    bindUp<HelpPage>(this, bgButtom.get(), &HelpPage::GoBack, on);
}

void HelpPage::GoBack() {
    PlaySound(GameConfig::ButtonClip);
    if (auto* s = stage()) s->BackToPage(returnTo_);
}

void HelpPage::NamedControls(NamedControlList& out) const {
    StripPage::NamedControls(out);
    out.emplace_back("bgButtom", bgButtom.get());
}

void HelpPage::Dispose() {
    // A second Dispose stops here, before the controls and the base class are touched again.
    if (deleted()) return;
    bindAll(false);
    clearEvents();
    PageInterface::Dispose();
}

}  // namespace duolink
