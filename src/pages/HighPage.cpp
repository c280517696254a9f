/*
 * Shows one of two views on the same page: the classic highscore with its buttons, or free play's
 * table of times and statistics. OnInit prepares the classic view and hides the other; OnShow
 * reads the parameters, picks the view through freePlay_ and fills it, then binds the buttons.
 * That flag also decides what bindAll unbinds and which names NamedControls gives, so it has to
 * keep its value from OnShow until Dispose. The page last shown is kept in a file-wide reference
 * for current().
 */
#include "pages/HighPage.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "board/Data.h"
#include "board/LevelConfig.h"
#include "core/display/DisplayObjectContainer.h"
#include "core/display/ScreenAdaptation.h"
#include "core/display/SimpleButton.h"
#include "core/display/Stage.h"
#include "data/GameConfig.h"
#include "data/GameData.h"
#include "effects/GameScoreScript.h"
#include "engine/io/Prefs.h"
#include "freeplay/Store.h"
#include "i18n/Language.h"
#include "pages/PageEffectsManager.h"
#include "settings/Settings.h"

namespace duolink {

namespace {
// Set by OnShow and emptied by Dispose, so it is not set for a page that has only been through
// OnInit.
engine::Ref<HighPage> g_shown;
}  // namespace

HighPage* HighPage::current() { return g_shown.get(); }

const engine::CallTable& HighPage::calls() {
    using CT = engine::CallTable;
    static const CT t(&PageInterface::calls(), {{"OnInit", CT::method<HighPage>(&HighPage::OnInit)},
                                                {"OnShow", CT::method<HighPage>(&HighPage::OnShow)},
                                                {"Dispose", CT::method<HighPage>(&HighPage::Dispose)}});
    return t;
}

// Reads the record once, so HighNum and shownRecord() keep the figure of this moment even if a
// better score is stored later. Parts the template leaves unset are skipped where this method
// touches them directly.
void HighPage::OnInit(int index) {
    PageInterface::OnInit(index);
    PageName = "HighPage";
    initStrip();
    for (auto* b : {BackButtom.get(), MoreButton.get(), PlayButton.get()})
        if (b) addChildAdapte(b);
    caption(HighScoreTxt.get(), "HIGHSCORE", {{"scale", 1.4}});
    // Button captions may take the buttons' faces, not just the English words' width.
    caption(BackTxt.get(), "BACK MENU", {{"room", 150.0}});
    caption(MoreTxt.get(), "MORE GAME", {{"room", 150.0}});
    caption(PlayTxt.get(), "PLAY GAME", {{"room", 170.0}});
    // Free play's view is opened by OnShow's parameters.
    for (auto* d : freeParts())
        if (d) d->visible(false);
    GameData& gd = GameData::getInstance();
    shownRecord_ = gd.getHighScore(gd.scoreMode_Index);
    if (auto* n = HighNum.get()) {
        n->init();
        n->setNumber(shownRecord_);
    }
}

// Works once per page: a second call returns at the guard, so the buttons are not bound twice and
// from_ keeps its first value.
void HighPage::OnShow(const engine::Table& Para) {
    if (init) return;
    init = true;
    PageName = "HighPage";
    // The page shown until now is the one to go back to.
    auto* s = stage();
    auto* pages = s ? dynamic_cast<PageEffectsManager*>(s->pageManager.get()) : nullptr;
    // An explicit "from" wins; without it the page manager's previous state is used, or the menu
    // when there is no such manager.
    from_ =
        static_cast<int>(Para.get("from").number(pages ? pages->GAME_BEFORE_STATE : GameConfig::MENU_INDEX));
    // Zero, a negative index or this page's own index would give the back button nowhere useful to
    // lead, so the menu takes their place.
    if (from_ <= 0 || from_ == PAGE_INDEX) from_ = GameConfig::MENU_INDEX;
    freePlay_ = Para.get("freeplay").boolean();
    PageInterface::OnShow(Para);
    g_shown = engine::Ref<HighPage>(this);
    if (freePlay_) showFreePlay();
    Corvane::Core::Display::ScreenAdaptation::curPage = this;
    // Comes after freePlay_ is settled, because bindAll chooses its buttons by it.
    bindAll(true);
    tryPopup();
    ShowBanner(kBannerX, kBannerY);
}

// With 60 levels a current level of 61 gives 60, and 0 gives 1. The early return also keeps
// std::clamp from getting an upper bound below its lower one, which is undefined.
int HighPage::playLevel() {
    if (LevelConfig::total_level <= 0) return 0;
    return std::clamp(LevelConfig::current_level, 1, LevelConfig::total_level);
}

void HighPage::PlayHandle() {
    PlaySound(GameConfig::ButtonClip);
    // Set before the page change, so the board page finds the classic mode already chosen.
    Data::gameMode = Data::NORMAL;
    auto* s = stage();
    if (!s) return;
    if (int level = playLevel(); level > 0)
        s->GoToPage(GameConfig::MAIN_INDEX, engine::Table{{"LevelNum", double(level)}});
    else
        s->GoToPage(GameConfig::LEVEL_INDEX);
}

// The parts that OnInit hides and showFreePlay shows again. FreeRows is not among them, as it gets
// its lines only in showFreePlay.
std::array<Corvane::Core::Display::DisplayObject*, 3> HighPage::freeParts() const {
    return {FreeBack.get(), FreePanel.get(), StatsPanel.get()};
}

void HighPage::FreeBackHandle() {
    PlaySound(GameConfig::ButtonClip);
    if (auto* s = stage()) s->BackToPage(from_);
}

// Swaps the visible parts, then builds the table from the stored statistics and writes it line by
// line into FreeRows. It only adds lines and does not clear the holder first, so it relies on
// OnShow running it once.
void HighPage::showFreePlay() {
    Corvane::Core::Display::DisplayObject* classic[] = {
        Panel.get(),   Trophy.get(),  HighNum.get(),    HighScoreTxt.get(), BackButtom.get(),
        BackTxt.get(), MoreTxt.get(), MoreButton.get(), PlayButton.get(),   PlayTxt.get()};
    for (auto* d : classic)
        if (d) d->visible(false);
    for (auto* d : freeParts())
        if (d) d->visible(true);
    // Filled before the check below, so freePlayTable() has its content even when there is nothing
    // to draw the lines with.
    table_ = freeplay::recordTable(freeplay::load(engine::Prefs::instance()).stats);
    Container* rows = FreeRows.get();
    if (!Line || !rows) return;
    // The table keeps the English texts (the snapshot reports them); the
    // page shows them in the player's language.
    const float grow = settings::textScale();
    const TableLayout& at = grow != 1 ? kLargerTable : kUsualTable;
    // Rounds up, so a scaled size never falls below the exact product: 17 at a scale of 1.25 is
    // 21.25 and becomes 22.
    auto size = [grow](int s) { return static_cast<int>(std::ceil(static_cast<float>(s) * grow)); };
    Line(*rows, i18n::tr("Free play records"), size(28), false, 400, at.titleY, 0);
    for (size_t s = 0; s < table_.sizes.size(); ++s) {
        // "Small 10 x 6" over two lines: the name, then the size.
        const std::string& head = table_.sizes[s];
        // A head without a space leaves cut at npos: the whole text is then the name and the
        // second line is left out.
        const size_t cut = head.find(' ');
        // The times below use the same formula, which keeps each under its head: in the usual
        // layout the third column (s = 2) sits at 306 + 2 * 90 = 486.
        const float x = at.firstColX + at.colStep * static_cast<float>(s);
        Line(*rows, i18n::tr(head.substr(0, cut)), size(17), true, x, at.headY, 0);
        if (cut != std::string::npos) Line(*rows, head.substr(cut + 1), size(14), true, x, at.headY + at.headStep, 0);
    }
    float y = at.firstRowY;
    for (const auto& row : table_.rows) {
        Line(*rows, i18n::tr(row.rule), size(16), true, at.ruleX, y, -1);
        for (size_t s = 0; s < row.times.size(); ++s)
            Line(*rows, row.times[s], size(16), true, at.firstColX + at.colStep * static_cast<float>(s), y, 0);
        y += at.rowStep;
    }
    y = at.firstStatY;
    for (const auto& [label, value] : table_.stats) {
        Line(*rows, i18n::tr(label), size(17), true, at.statLabelX, y, -1);
        Line(*rows, value, size(17), true, at.statValueX, y, 1);
        y += at.statStep;
    }
}

// Called with false it has to undo exactly what the call with true did, so a button added here
// needs no separate line in Dispose.
void HighPage::bindAll(bool on) {
    bindStrip(on);
    // Free play's view binds only what it shows.
    if (freePlay_) {
        bindUp<HighPage>(this, FreeBack.get(), &HighPage::FreeBackHandle, on);
        return;
    }
    bindUp<StripPage>(this, BackButtom.get(), &StripPage::BackHandle, on);
    bindUp<StripPage>(this, MoreButton.get(), &StripPage::MoreHandle, on);
    bindUp<HighPage>(this, PlayButton.get(), &HighPage::PlayHandle, on);
}

void HighPage::NamedControls(NamedControlList& out) const {
    StripPage::NamedControls(out);
    // Free play's view has one way out, named as the keys' back looks for it.
    if (freePlay_) {
        out.emplace_back("BackButton", FreeBack.get());
        return;
    }
    out.emplace_back("BackButtom", BackButtom.get());
    out.emplace_back("MoreButton", MoreButton.get());
    out.emplace_back("PlayButton", PlayButton.get());
    out.emplace_back("HighNum", HighNum.get());
}

// The guard makes a repeated call harmless.
void HighPage::Dispose() {
    if (deleted()) return;
    // Cleared only when it still points here, so disposing an old page does not drop the reference
    // to one shown after it.
    if (g_shown.get() == this) g_shown = {};
    bindAll(false);
    clearEvents();
    PageInterface::Dispose();
}

}  // namespace duolink
