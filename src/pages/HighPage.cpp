#include "pages/HighPage.h"

#include <algorithm>

#include "board/Data.h"
#include "board/LevelConfig.h"
#include "core/display/DisplayObjectContainer.h"
#include "core/display/ScreenAdaptation.h"
#include "core/display/SimpleButton.h"
#include "core/display/Stage.h"
#include "data/GameConfig.h"
#include "data/GameData.h"
#include "effects/GameScoreScript.h"

namespace duolink {

const engine::CallTable& HighPage::calls() {
    using CT = engine::CallTable;
    static const CT t(&PageInterface::calls(), {{"OnInit", CT::method<HighPage>(&HighPage::OnInit)},
                                                {"OnShow", CT::method<HighPage>(&HighPage::OnShow)},
                                                {"Dispose", CT::method<HighPage>(&HighPage::Dispose)}});
    return t;
}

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
    GameData& gd = GameData::getInstance();
    shownRecord_ = gd.getHighScore(gd.scoreMode_Index);
    if (auto* n = HighNum.get()) {
        n->init();
        n->setNumber(shownRecord_);
    }
}

void HighPage::OnShow(const engine::Table& Para) {
    if (init) return;
    init = true;
    PageName = "HighPage";
    PageInterface::OnShow(Para);
    Corvane::Core::Display::ScreenAdaptation::curPage = this;
    bindAll(true);
    tryPopup();
    ShowBanner(kBannerX, kBannerY);
}

int HighPage::playLevel() {
    if (LevelConfig::total_level <= 0) return 0;
    return std::clamp(LevelConfig::current_level, 1, LevelConfig::total_level);
}

void HighPage::PlayHandle() {
    PlaySound(GameConfig::ButtonClip);
    Data::gameMode = Data::NORMAL;
    auto* s = stage();
    if (!s) return;
    if (int level = playLevel(); level > 0)
        s->GoToPage(GameConfig::MAIN_INDEX, engine::Table{{"LevelNum", double(level)}});
    else
        s->GoToPage(GameConfig::LEVEL_INDEX);
}

void HighPage::bindAll(bool on) {
    bindStrip(on);
    bindUp<StripPage>(this, BackButtom.get(), &StripPage::BackHandle, on);
    bindUp<StripPage>(this, MoreButton.get(), &StripPage::MoreHandle, on);
    bindUp<HighPage>(this, PlayButton.get(), &HighPage::PlayHandle, on);
}

void HighPage::NamedControls(NamedControlList& out) const {
    StripPage::NamedControls(out);
    out.emplace_back("BackButtom", BackButtom.get());
    out.emplace_back("MoreButton", MoreButton.get());
    out.emplace_back("PlayButton", PlayButton.get());
    out.emplace_back("HighNum", HighNum.get());
}

void HighPage::Dispose() {
    if (deleted()) return;
    bindAll(false);
    clearEvents();
    PageInterface::Dispose();
}

}  // namespace duolink
