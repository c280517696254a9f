/*
 * Checks the constants and static settings that the rest of the game uses as indexes, branch codes
 * and address parts. Most checks are about relations, such as values that must differ or paths
 * that must join, so the numbers themselves may change as long as these hold. The settings are
 * static and shared by the whole process, so tests that alter them put them back through the reset
 * functions at their end.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "content/StageScene.h"
#include "core/display/GameStage.h"
#include "data/Constant.h"
#include "data/GameConfig.h"
#include "engine/audio/AudioClip.h"
#include "engine/scene/Scene.h"
#include "sound/SoundManage.h"
#include "support/ProcessState.h"

using duolink::Constant;
using duolink::GameConfig;

namespace {

// Two pages on one index would open the wrong screen; index n is entry
// n - 1 of the stage's page table, so 0 and below select nothing.
TEST(ConfigTest, PageIndexesAreDistinctAndSelectAnEntry) {
    const std::vector<std::pair<const char*, int>> pages{
        {"menu", GameConfig::MENU_INDEX},          {"level select", GameConfig::LEVEL_INDEX},
        {"classic game", GameConfig::MAIN_INDEX},  {"high scores", GameConfig::HIGH_INDEX},
        {"help", GameConfig::HELP_INDEX},          {"endless start", GameConfig::ENDLESSLEVEL_INDEX},
        {"endless game", GameConfig::ENDLESSMAIN_INDEX}};
    std::set<int> seen;
    for (auto [page, index] : pages) {
        EXPECT_GE(index, 1) << page;
        // insert reports false in second when the index is already in the set, which is how a
        // clash between two pages is found.
        EXPECT_TRUE(seen.insert(index).second) << page << " shares index " << index;
    }
}

// Every sound id the game plays has its own clip on the stage's sound
// player, so no sound is silent or plays another's clip.
TEST(ConfigTest, EverySoundIdHasItsOwnClipOnTheStagesPlayer) {
    testsupport::resetProcessState(1);
    engine::Scene scene;
    auto* stage = duolink::content::buildStage();
    ASSERT_NE(stage, nullptr);
    // The stage holds its player under a more general type, so the cast is needed to reach
    // clipFor. A player of another class gives null and ends the test.
    auto* player = dynamic_cast<duolink::SoundManage*>(stage->Sound.get());
    ASSERT_NE(player, nullptr);
    const std::vector<std::pair<const char*, int>> ids{
        {"Fireworks1Clip", GameConfig::Fireworks1Clip}, {"Fireworks2Clip", GameConfig::Fireworks2Clip},
        {"Fireworks3Clip", GameConfig::Fireworks3Clip}, {"ButtonClip", GameConfig::ButtonClip},
        {"NewhighSclip", GameConfig::NewhighSclip},     {"ClickClip", GameConfig::ClickClip},
        {"DismissClip", GameConfig::DismissClip},       {"BombClip", GameConfig::BombClip},
        {"HintClip", GameConfig::HintClip},             {"RifrushClip", GameConfig::RifrushClip},
        {"ErrorClip", GameConfig::ErrorClip},           {"HurryClip", GameConfig::HurryClip},
        {"LevelClearClip", GameConfig::LevelClearClip}, {"GameOverClip", GameConfig::GameOverClip}};
    // Clips are compared by address: two ids clash when they lead to the same clip object.
    std::set<const engine::AudioClip*> clips;
    for (auto [name, id] : ids) {
        auto clip = player->clipFor(id);
        // Ends the test at a missing clip; otherwise its null pointer would enter the set and a
        // second one would be reported as a shared clip.
        ASSERT_TRUE(clip) << name << " (id " << id << ") has no clip";
        EXPECT_TRUE(clips.insert(clip.get()).second) << name << " plays another id's clip";
    }
    scene.clear();
    testsupport::resetProcessState(1);
}

// Codes that select a branch must differ; the icon folder is joined after a
// host that ends in "/", so it is relative and ends in "/" itself.
TEST(ConfigTest, CodesDifferAndTheIconFolderJoins) {
    EXPECT_NE(Constant::IPHONE, Constant::ANDROID);
    EXPECT_NE(Constant::LANDSCAPE, Constant::PORTRAIR);
    EXPECT_NE(Constant::SAVE_LEVELMODE, Constant::SAVE_HIGHMODE);
    EXPECT_NE(Constant::FlowTuiType, Constant::WinsTuiType);
    const std::string icons = Constant::image_Path;
    // Has to come first, since front and back are undefined on an empty string.
    ASSERT_FALSE(icons.empty());
    EXPECT_NE(icons.front(), '/');
    EXPECT_EQ(icons.back(), '/');
    EXPECT_GT(Constant::CONNECTSPACETIME, 0) << "requests to the sync server need a spacing";
}

// Fields are first moved off their defaults so that reset has something to undo: SIGNINGEMNUM goes
// to 3 and must come back as 2, not 0. Both level lists must end up empty.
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

// One call sets the text host and the image host together. A slash is added only where it is
// missing, so file paths can be appended directly and a base that already ends in one is not given
// a second.
TEST(ConfigTest, ContentServerSetsBothHostsWithTrailingSlash) {
    EXPECT_EQ(Constant::TxtServiceHost, Constant::ImageServiceHost);
    EXPECT_EQ(Constant::TxtServiceHost.back(), '/');
    // Naming std::pair once fixes the element type; a list made only of bare braces could not be
    // deduced.
    for (auto [given, expected] : {std::pair{"http://127.0.0.1:9000", "http://127.0.0.1:9000/"},
                                   {"http://127.0.0.1:9000/files/", "http://127.0.0.1:9000/files/"}}) {
        Constant::SetContentServer(given);
        EXPECT_EQ(Constant::TxtServiceHost, expected);
        EXPECT_EQ(Constant::ImageServiceHost, expected);
    }
    Constant::SetContentServer("");
    EXPECT_EQ(Constant::TxtServiceHost, Constant::defaultServiceHost);
    // Moves the hosts away from the default again, so that the reset after it is really put to the
    // test.
    Constant::SetContentServer("http://x/");
    Constant::reset();
    EXPECT_EQ(Constant::ImageServiceHost, Constant::defaultServiceHost);
}

}  // namespace
