#include <fstream>
#include <limits>

#include "data/Util.h"
#include "engine/io/Prefs.h"
#include "effects/GameScoreScript.h"
#include "engine/audio/AudioSource.h"
#include "screens/EndLessLevelWin.h"
#include "screens/EndlessLevelPage.h"
#include "screens/EndlessMain.h"
#include "screens/NewGameWin.h"
#include "screens/PausedWin.h"
#include "sound/SoundBase.h"
#include "support/ClassicFixture.h"

namespace {

using duolink::Data;
using duolink::EndlessLevelPage;
using duolink::EndLessLevelWin;
using duolink::EndlessMain;
using duolink::GameConfig;
using duolink::Util;

class EndlessTest : public ClassicFixture {
protected:
    void TearDown() override {
        LevelConfig::SetLevelFileOverride({});
        ClassicFixture::TearDown();
    }
    using LevelConfig = duolink::LevelConfig;
    EndlessLevelPage* start() const { return EndlessLevelPage::current(); }
    EndlessMain* endless() const { return dynamic_cast<EndlessMain*>(game()); }
    // The menu's endless button, then the slide to the start page.
    void openStart() {
        tapDesign(400, 300);
        run(1.2);
    }
    void continueGame() {
        ASSERT_NE(start(), nullptr);
        tap(start()->LevelButton.get());
        run(1.4);
        ASSERT_NE(endless(), nullptr);
    }
    int effectPlays() const {
        auto* s = dynamic_cast<duolink::SoundBase*>(stage->Sound.get());
        return s && s->audioSource() ? s->audioSource()->playCount() : -1;
    }
};

// A level file the endless list cannot come from sends the start page back
// to the menu, with a line saying why; nothing else is shown.
TEST_F(EndlessTest, ALevelFileWithoutTheEndlessBoardsLeadsBackToTheMenu) {
    const std::string shortFile = (std::filesystem::path(dir.path()) / "short.txt").string();
    {
        std::ofstream f(shortFile);
        f << R"({"NORMAL": [], "ENDLESS": [{"id":1,"findNum":1,"riffleNum":1,"bombNum":1,"gameTime":100,)"
             R"("winScore":0,"findCard":0,"reffleCard":0,"bombCard":0,"diffNum":8}]})";
    }
    for (const std::string& file : {shortFile, (std::filesystem::path(dir.path()) / "missing.txt").string()}) {
        LevelConfig::SetLevelFileOverride(file);
        duolink::GameConfig::endLesslevelList.clear();
        openStart();
        run(1.5);
        EXPECT_EQ(pageShown(), GameConfig::MENU_INDEX) << file;
        EXPECT_TRUE(duolink::GameConfig::endLesslevelList.empty());
    }
}

// The list is read once: a second visit finds it filled and the buttons
// bound at once.
TEST_F(EndlessTest, TheEndlessBoardsAreReadOnceAndAppendedInOrder) {
    openStart();
    ASSERT_NE(start(), nullptr);
    const auto& list = duolink::GameConfig::endLesslevelList;
    ASSERT_GE(list.size(), 30u);
    for (size_t i = 0; i < list.size(); ++i) EXPECT_EQ(list[i].id, int(i) + 1);
    const size_t n = list.size();
    stage->BackToPage(GameConfig::MENU_INDEX);
    run(1.2);
    openStart();
    EXPECT_EQ(list.size(), n);
    EXPECT_TRUE(start()->buttonsEnabled());
}

// The start page shows the furthest board reached and the continue point;
// a saved negative continue point counts as none.
TEST_F(EndlessTest, RecordAndContinuePointAsSaved) {
    struct Case {
        int record, done, shownRecord, shownContinue;
    };
    constexpr int kMax = std::numeric_limits<int>::max();
    for (const Case c : {Case{0, 0, 1, 1}, Case{12, 7, 13, 8}, Case{3, -4, 4, 1}, Case{kMax, kMax, 9999, 9999}}) {
        engine::Prefs::instance().setInt("HIGHSCORES_1", c.record);
        engine::Prefs::instance().setInt("DoneArcadeLevel", c.done);
        restart();
        openStart();
        ASSERT_NE(start(), nullptr);
        EXPECT_EQ(start()->RecordLevelNum->currentScore, c.shownRecord);
        EXPECT_EQ(start()->CurrentLevelNum->currentScore, c.shownContinue);
        EXPECT_EQ(start()->continueBoard(), c.shownContinue);
    }
}

// A cleared board saves its counts and number; "next" deals the next board
// with the counts carried, and the prepare window shows them.
TEST_F(EndlessTest, NextAfterAClearedBoardCarriesTheCountsOn) {
    Util::SaveIntPrefs("DoneArcadeLevel", 1);
    Util::SaveIntPrefs(Data::ENDLESS_FIND_NUM, 4);
    Util::SaveIntPrefs(Data::ENDLESS_BOMB_NUM, 2);
    Util::SaveIntPrefs(Data::ENDLESS_RIFFLE_NUM, 5);
    openStart();
    continueGame();
    EXPECT_EQ(endless()->level(), 2);
    EXPECT_EQ(endless()->PageName, "EndlessMain");
    play();
    tap(endless()->BombBtn.get());
    run(0.5);
    endless()->ChangeGameTime(100);
    board()->gameWin();
    run(0.8);
    ASSERT_TRUE(dynamic_cast<EndLessLevelWin*>(endless()->LevelWin_Object.get()));
    EXPECT_EQ(endless()->LevelWin_Object->message(), EndLessLevelWin::kMessage);
    EXPECT_EQ(Util::ReadIntPrefs("DoneArcadeLevel", 0), 2);
    EXPECT_EQ(Util::ReadIntPrefs(Data::ENDLESS_BOMB_NUM, 0), 1);
    EXPECT_EQ(duolink::GameData::getInstance().getHighScore(duolink::GameData::getInstance().scoreMode_Index), 2);

    tap(endless()->LevelWin_Object->NextBtn.get());
    run(1);
    EXPECT_FALSE(endless()->LevelWin_Object);
    EXPECT_EQ(Data::currentLevel, 3);
    EXPECT_EQ(endless()->level(), 3);
    ASSERT_NE(endless()->prepare(), nullptr);
    EXPECT_EQ(endless()->prepare()->shownFind(), 4);
    EXPECT_EQ(endless()->prepare()->shownBomb(), 1);
    EXPECT_EQ(endless()->prepare()->shownRiffle(), 5);
    // The next board's clock starts from 0:00, not from where the last stopped.
    EXPECT_EQ(endless()->MinNum->currentScore, 0);
    EXPECT_EQ(endless()->SecNum->currentScore, 0);
}

// Unlike the classic page, the endless page's pause button and its prop
// buttons with none left make no sound; "menu" of the board-cleared
// window leads to the main menu.
TEST_F(EndlessTest, SilentPauseAndEmptyPropsAndMenuToTheMainMenu) {
    Util::SaveIntPrefs("DoneArcadeLevel", 3);
    Util::SaveIntPrefs(Data::ENDLESS_FIND_NUM, 0);
    Util::SaveIntPrefs(Data::ENDLESS_RIFFLE_NUM, 1);
    openStart();
    continueGame();
    play();
    EXPECT_EQ(endless()->findNum(), 0);
    EXPECT_FLOAT_EQ(endless()->FindBtn->alpha(), 0.5f);
    const int before = effectPlays();
    endless()->findOne();
    endless()->PausedHandle();
    run(0.6);
    ASSERT_GE(before, 0);
    EXPECT_EQ(effectPlays(), before);
    ASSERT_TRUE(endless()->PausedWin_Object);
    tap(endless()->PausedWin_Object->ResumeBtn.get());
    run(0.8);
    // The player is heard: a shuffle with one in hand makes its sound.
    const int resumed = effectPlays();
    endless()->riffle();
    run(0.3);
    EXPECT_GT(effectPlays(), resumed);
    board()->gameWin();
    run(0.8);
    ASSERT_TRUE(endless()->LevelWin_Object);
    tap(endless()->LevelWin_Object->MenuBtn.get());
    run(1.5);
    EXPECT_EQ(pageShown(), GameConfig::MENU_INDEX);
}

}  // namespace
