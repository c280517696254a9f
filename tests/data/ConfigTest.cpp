#include <gtest/gtest.h>

#include "data/Constant.h"
#include "data/GameConfig.h"

using duolink::Constant;
using duolink::GameConfig;

namespace {

TEST(ConfigTest, PageIndexesSelectTheStagesPages) {
    struct Case {
        const char* page;
        int index, expected;
    };
    for (Case c :
         {Case{"menu", GameConfig::MENU_INDEX, 1}, Case{"level select", GameConfig::LEVEL_INDEX, 2},
          Case{"classic game", GameConfig::MAIN_INDEX, 3}, Case{"high scores", GameConfig::HIGH_INDEX, 4},
          Case{"help", GameConfig::HELP_INDEX, 6}, Case{"endless start", GameConfig::ENDLESSLEVEL_INDEX, 7},
          Case{"endless game", GameConfig::ENDLESSMAIN_INDEX, 8}})
        EXPECT_EQ(c.index, c.expected) << c.page;
}

TEST(ConfigTest, SoundIdsRunFromFireworksToGameOver) {
    const int ids[] = {GameConfig::Fireworks1Clip, GameConfig::Fireworks2Clip, GameConfig::Fireworks3Clip,
                       GameConfig::ButtonClip,     GameConfig::NewhighSclip,   GameConfig::ClickClip,
                       GameConfig::DismissClip,    GameConfig::BombClip,       GameConfig::HintClip,
                       GameConfig::RifrushClip,    GameConfig::ErrorClip,      GameConfig::HurryClip,
                       GameConfig::LevelClearClip, GameConfig::GameOverClip};
    for (int i = 0; i < int(std::size(ids)); ++i) EXPECT_EQ(ids[i], i - 2) << "sound at position " << i;
}

TEST(ConfigTest, CodesAndThresholds) {
    EXPECT_EQ(Constant::IPHONE, 1);
    EXPECT_EQ(Constant::ANDROID, 2);
    EXPECT_EQ(Constant::LANDSCAPE, 1);
    EXPECT_EQ(Constant::PORTRAIR, 2);
    EXPECT_EQ(Constant::SAVE_LEVELMODE, 1);
    EXPECT_EQ(Constant::SAVE_HIGHMODE, 2);
    EXPECT_EQ(Constant::CONNECTSPACETIME, 5);
    EXPECT_EQ(Constant::DayTimes, 20000);
    EXPECT_EQ(Constant::EarnTimes, 20000);
    EXPECT_EQ(Constant::PopRateTime, 10000);
    EXPECT_EQ(Constant::PopTuiTime, 10000);
    EXPECT_EQ(Constant::FlowTuiType, 2);
    EXPECT_EQ(Constant::WinsTuiType, 1);
    EXPECT_STREQ(Constant::image_Path, "images/icon/");
}

TEST(ConfigTest, MutableFieldsStartAndResetToTheirDefaults) {
    GameConfig::Platform = Constant::ANDROID;
    GameConfig::SaveServiceType = Constant::SAVE_HIGHMODE;
    GameConfig::GEMNUM = 40;
    GameConfig::SIGNINGEMNUM = 3;
    GameConfig::GEMCHANGE = true;
    GameConfig::levelList.resize(3);
    GameConfig::endLesslevelList.resize(30);
    GameConfig::reset();
    EXPECT_EQ(GameConfig::Platform, Constant::IPHONE);
    EXPECT_EQ(GameConfig::SaveServiceType, Constant::SAVE_LEVELMODE);
    EXPECT_EQ(GameConfig::GEMNUM, 0);
    EXPECT_EQ(GameConfig::SIGNINGEMNUM, 2);
    EXPECT_FALSE(GameConfig::GEMCHANGE);
    EXPECT_TRUE(GameConfig::levelList.empty());
    EXPECT_TRUE(GameConfig::endLesslevelList.empty());
}

TEST(ConfigTest, ContentServerSetsBothHostsWithTrailingSlash) {
    EXPECT_EQ(Constant::TxtServiceHost, Constant::ImageServiceHost);
    EXPECT_EQ(Constant::TxtServiceHost.back(), '/');
    for (auto [given, expected] : {std::pair{"http://127.0.0.1:9000", "http://127.0.0.1:9000/"},
                                   {"http://127.0.0.1:9000/files/", "http://127.0.0.1:9000/files/"}}) {
        Constant::SetContentServer(given);
        EXPECT_EQ(Constant::TxtServiceHost, expected);
        EXPECT_EQ(Constant::ImageServiceHost, expected);
    }
    Constant::SetContentServer("");
    EXPECT_EQ(Constant::TxtServiceHost, Constant::defaultServiceHost);
    Constant::SetContentServer("http://x/");
    Constant::reset();
    EXPECT_EQ(Constant::ImageServiceHost, Constant::defaultServiceHost);
}

}  // namespace
