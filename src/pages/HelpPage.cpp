/*
 * Fills in the help page's captions, and wires its full-page button and the shared strip while it
 * is shown. OnInit sets the texts, OnShow binds the handlers once, and Dispose unbinds them before
 * the base class tears the page down.
 */
#include "pages/HelpPage.h"

#include "core/display/DisplayObjectContainer.h"
#include "core/display/ScreenAdaptation.h"
#include "core/display/SimpleButton.h"

namespace duolink {

const char* const HelpPage::kHelpText =
    "Detonate the groups of 3 or more  same blocks. The bigger the group,the larger the bonus! When you pop "
    "them, everything above or around them collapses in on them.Bonuses increase depending on how many "
    "blocks you detonate. At the end of every level the more cleared lines you have the highter the End of "
    "Level bonuses are.        ";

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
    // Our glyphs run wider than the 0.9 / 35 px rows were made for: at that
    // size the text takes nine rows and reaches the button strip, so it is
    // set a little smaller and tighter.
    caption(HelpTxt1.get(), kHelpText,
            {{"upToLowdifference", 0.0}, {"rowWidth", 420.0}, {"fontWidth", 15.0}, {"scale", 0.8},
             {"rowHeight", 30.0}});
    caption(HelpBackTxt.get(), "Tap to Back menu......", {{"upToLowdifference", 0.0}});
}

void HelpPage::OnShow(const engine::Table& Para) {
    // A repeated show returns here, so the handlers are not bound twice.
    if (init) return;
    init = true;
    PageName = "HelpPage";
    PageInterface::OnShow(Para);
    Corvane::Core::Display::ScreenAdaptation::curPage = this;
    tryPopup();
    bindAll(true);
    ShowBanner(kBannerX, kBannerY);
}

// One function both binds and unbinds, so a control added here is released by Dispose as well.
void HelpPage::bindAll(bool on) {
    bindStrip(on);
    bindUp<StripPage>(this, bgButtom.get(), &StripPage::BackHandle, on);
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
