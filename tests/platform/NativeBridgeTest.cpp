/*
 * Checks both directions of the bridge between the game and its native host. Outgoing calls are
 * made on the phone interface, the game data facade or the static stage forwarders, and the host's
 * journal must hold the matching command and argument. Incoming callbacks are delivered by name
 * with a text, and the tests then compare game data and preferences, including for junk that must
 * change nothing. Tests start with boot, and those that deal with scores load a 20-level table
 * first. The iPhone variant is assembled by hand and must send nothing.
 */
#include "support/GameDataFixture.h"

namespace {

using duolink::AndroidInterface;
using duolink::Constant;
using duolink::GameConfig;
using duolink::LevelConfig;
using duolink::PhoneInterface;
using Entry = engine::NativeHost::Entry;

class NativeBridgeTest : public GameDataFixture {};

TEST_F(NativeBridgeTest, EveryCommandWithItsArgument) {
    auto* gi = boot();
    EXPECT_EQ(gi->node()->name(), "AndroidManager");
    EXPECT_EQ(gi->activity, &engine::NativeHost::current());

    // Each pair is a call and the one journal entry it must leave. Commands without a value of
    // their own carry "corv", and ShowWindows joins title and body with a bar.
    const std::vector<std::pair<std::function<void()>, Entry>> cases{
        {[&] { gi->ShowAd(); }, {"ShowAds", "corv"}},
        {[&] { gi->HideAd(); }, {"HideAds", "corv"}},
        {[&] { gi->ShowInterstitial(); }, {"Interstitial", "corv"}},
        {[&] { gi->ShowLeaderBoard(); }, {"ShowLeaderBoard", "corv"}},
        {[&] { gi->SubPhoneUUID("dev-1"); }, {"SubPhoneUUID", "dev-1"}},
        {[&] { gi->ShowMoreGame(); }, {"MoreGame", "corv"}},
        {[&] { gi->ShowFeedBack(); }, {"FeedBack", "corv"}},
        {[&] { gi->ShowFaceBook(); }, {"FaceBook", "corv"}},
        {[&] { gi->ShowTwitter(); }, {"Twitter", "corv"}},
        {[&] { gi->ShowShare(); }, {"Share", "corv"}},
        {[&] { gi->OpenStoreApp("com.example.app"); }, {"OpenGooglePlay", "com.example.app"}},
        {[&] { gi->TostMessage("Saved"); }, {"TostMessage", "Saved"}},
        {[&] { gi->ShowWindows("Title", "Body"); }, {"ShowWindows", "Title|Body"}},
        {[&] { gi->GetNetWorkState(); }, {"GetNetWork", "corv"}},
        {[&] { gi->RegisterSensor(); }, {"OpenSensor", "corv"}},
        {[&] { gi->UnregisterSensor(); }, {"CloseSensor", "corv"}},
        {[&] { gi->SaveStarData("1|0"); }, {"SaveStarString", "1|0"}},
        {[&] { gi->SaveScoreData("9|0"); }, {"SaveScoreString", "9|0"}},
        {[&] { gi->ReadLoaclData(); }, {"RequestGameData", "corv"}},
        // The game data facade on Android.
        {[&] { gd().ShowLeaderBoard(); }, {"ShowLeaderBoard", "corv"}},
        {[&] { gd().ShowMoreGame(); }, {"MoreGame", "corv"}},
        {[&] { gd().ShowAd(); }, {"ShowAds", "corv"}},
        {[&] { gd().HideAd(); }, {"HideAds", "corv"}},
        {[&] { gd().ShowInterstitial(); }, {"Interstitial", "corv"}},
        {[&] { gd().TostMessage("t"); }, {"TostMessage", "t"}},
        {[&] { gd().ShowWindows("a", "b"); }, {"ShowWindows", "a|b"}},
        {[&] { gd().OpenWebUrl("http://x.example/"); }, {"OpenGooglePlay", "http://x.example/"}},
        {[&] { gd().RegisterSensor(); }, {"OpenSensor", "corv"}},
        {[&] { gd().UnregisterSensor(); }, {"CloseSensor", "corv"}},
        {[&] { PhoneInterface::StageShowAd(); }, {"ShowAds", "corv"}},
        {[&] { PhoneInterface::StageHideAd(); }, {"HideAds", "corv"}},
        {[&] { PhoneInterface::StageShowInterstitial(); }, {"Interstitial", "corv"}},
    };
    for (size_t k = 0; k < cases.size(); ++k) {
        // Cleared before every call, so entries left by boot or by the previous case cannot
        // satisfy the check.
        engine::NativeHost::current().clearJournal();
        cases[k].first();
        // Stops the test on a wrong count, because the next line reads the first entry and an
        // empty journal has none.
        ASSERT_EQ(sent().size(), 1u) << "case " << k;
        EXPECT_EQ(sent()[0], cases[k].second) << "case " << k;
    }

    // Without leaderboard slots these three are not sent.
    engine::NativeHost::current().clearJournal();
    gd().LeaderNum = 0;
    gi->ShowLeaderBoard();
    gi->SubPhoneUUID("dev-1");
    gi->SaveStarData("1|0");
    EXPECT_TRUE(sent().empty());
}

TEST_F(NativeBridgeTest, StartUpAsksForTheNetworkAndTheSavedProgress) {
    auto* gi = boot();
    gd().RequestSceneData();
    EXPECT_FALSE(gd().needUpdateOnline) << "not activated: the progress fetch replaces the config fetch";
    EXPECT_NE(gi->lastConnectTime, -1) << "the progress fetch went out";
    // Exactly one entry means the saved progress was asked for over the web and not through the
    // host's RequestGameData command.
    ASSERT_EQ(sent().size(), 1u);
    EXPECT_EQ(sent()[0], (Entry{"GetNetWork", "corv"}));
}

TEST_F(NativeBridgeTest, SubmitScoreAutoPostsOnlyImprovements) {
    auto* gi = boot();
    loadLevels(20);
    gi->SubmitScoreAuto(0);
    EXPECT_TRUE(sent().empty()) << "a best of 0 is not posted";

    // Written straight into the array, so nothing is posted yet. As the only score it makes the
    // mode's total 400.
    gd().levelScoreAry[0] = 400;
    gi->SubmitScoreAuto(0);
    gi->SubmitScoreAuto(0);
    ASSERT_EQ(sent().size(), 1u) << "the same total twice posts once";
    EXPECT_EQ(sent()[0], (Entry{"SubmitLevelScoreModeAuto", "400"}));
    // The last posted total is remembered here, and this is what keeps the second call from
    // posting 400 again.
    EXPECT_EQ(gd().SubmitHighScore[0], 400);
    EXPECT_TRUE(gd().CanSubmitToServer[0]);

    // Saving a high score posts by itself, without a SubmitScoreAuto call. Mode 1 uses another
    // command than the level mode 0.
    gd().saveHighSore(1, 17, true);
    ASSERT_EQ(sent().size(), 2u);
    EXPECT_EQ(sent()[1], (Entry{"SubmitScoreModeAuto", "17"}));
    // A mode number without a leaderboard command is ignored, so the count stays at two.
    gi->SubmitScoreAuto(7);
    EXPECT_EQ(sent().size(), 2u);
}

TEST_F(NativeBridgeTest, LeaderboardCallbacksRaiseTheirSlot) {
    boot();
    loadLevels(20);
    struct Case {
        const char* callback;
        int slot;
    };
    // The first two callbacks feed the same slot, so the second starts from the best that the
    // first one left.
    for (auto c : {Case{"LeaderBoardScoreCallback", 0}, Case{"LeaderLevelModecoreCallback", 0},
                   Case{"LeaderScoreModecoreCallback", 1}}) {
        SCOPED_TRACE(c.callback);
        // Zero, a negative number, plain text, an empty text and a number with a trailing letter.
        // The last is refused as a whole instead of being read as 12.
        for (const char* junk : {"0", "-5", "abc", "", "12x"}) {
            // All preferences are compared, not just the slot's own key, so a stray write under
            // any other name would show too.
            auto before = prefs().all();
            int best = gd().HIGHSCORE[c.slot];
            GameConfig::GEMCHANGE = false;
            EXPECT_TRUE(engine::NativeHost::deliver(c.callback, junk));
            EXPECT_EQ(prefs().all(), before) << junk;
            EXPECT_EQ(gd().HIGHSCORE[c.slot], best) << junk;
            EXPECT_FALSE(GameConfig::GEMCHANGE) << junk;
        }
        // Adding the current best makes the value an improvement on every pass. If slot 0 starts
        // at 0, the first callback brings 1000 and the second 2000.
        int value = 1000 + 100 * c.slot + gd().HIGHSCORE[c.slot];
        EXPECT_TRUE(engine::NativeHost::deliver(c.callback, std::to_string(value)));
        EXPECT_EQ(gd().HIGHSCORE[c.slot], value);
        // The submitted mark rises along with the best, so a score that came from the leaderboard
        // counts as already posted there.
        EXPECT_EQ(gd().SubmitHighScore[c.slot], value);
        EXPECT_TRUE(GameConfig::GEMCHANGE);
        EXPECT_EQ(prefs().getInt("HIGHSCORES_" + std::to_string(c.slot)), value);

        // A lower leaderboard value keeps the local best and raises nothing.
        GameConfig::GEMCHANGE = false;
        engine::NativeHost::deliver(c.callback, "5");
        EXPECT_EQ(gd().HIGHSCORE[c.slot], value);
        EXPECT_FALSE(GameConfig::GEMCHANGE);
    }
    EXPECT_TRUE(sent().empty()) << "a leaderboard report is not posted back";
}

TEST_F(NativeBridgeTest, StateCallbacks) {
    boot();
    struct Net {
        const char* text;
        bool available;
    };
    // A "0" comes before the empty text and before "true", so each of them has to switch the flag
    // on again rather than find it already set.
    for (auto n : {Net{"1", true}, Net{"0", false}, Net{"", true}, Net{"0", false}, Net{"true", true}}) {
        engine::NativeHost::deliver("CallBackNetState", n.text);
        EXPECT_EQ(gd().NetAvailable, n.available) << "'" << n.text << "'";
    }

    // One callback serves two purposes: "1" switches earn_gem on, while a web address replaces the
    // sync server.
    engine::NativeHost::deliver("BackUmengData", "1");
    EXPECT_EQ(gd().earn_gem, 1);
    EXPECT_EQ(prefs().getInt("earn_gem"), 1);
    std::string host = gd().ServerHost;
    for (const char* junk : {"ftp://x/", "junk", ""}) {
        engine::NativeHost::deliver("BackUmengData", junk);
        EXPECT_EQ(gd().ServerHost, host) << junk;
    }
    // The refused texts must not reach the preferences either, or they would come back at the next
    // start.
    EXPECT_FALSE(prefs().has("ServerHost"));
    engine::NativeHost::deliver("BackUmengData", "http://moved.example.org/");
    EXPECT_EQ(gd().ServerHost, "http://moved.example.org/");
    EXPECT_EQ(prefs().getString("ServerHost"), "http://moved.example.org/");

    engine::NativeHost::deliver("BackUserNameData", "");
    EXPECT_EQ(gd().UserEmails, "");
    EXPECT_FALSE(prefs().has("UserEmails"));
    engine::NativeHost::deliver("BackUserNameData", "me@example.org");
    EXPECT_EQ(prefs().getString("UserEmails"), "me@example.org");

    // Text that is not a number reads as 0. Since "x" follows -3, this also shows that the old
    // value is not kept.
    for (auto [text, value] :
         std::vector<std::pair<const char*, int>>{{"42", 42}, {"-3", -3}, {"x", 0}, {"", 0}}) {
        engine::NativeHost::deliver("SensorCallBack", text);
        EXPECT_EQ(gd().ScenorValue, value) << text;
    }
}

TEST_F(NativeBridgeTest, HostProgressCopiesAreMergedLevelByLevel) {
    boot();
    loadLevels(20);
    // Finishing levels 1 and 2 unlocks level 3, the starting point for the merges below.
    gd().SaveLeveStarAndScore(1, 1, 500);
    gd().SaveLeveStarAndScore(2, 1, 300);
    ASSERT_EQ(LevelConfig::unlock_level, 3);
    auto before = prefs().all();

    engine::NativeHost::deliver("LoadStarDataCallBack", "1|1|1|1|1|1|1");
    EXPECT_EQ(prefs().all(), before) << "the star copy is ignored";

    // Lower and negative entries change nothing; a level reached further
    // raises the unlock; the better score of each level is kept.
    engine::NativeHost::deliver("LoadScoreDataCallBack", "100|-900|-1|0|0|0");
    EXPECT_EQ(prefs().all(), before);
    // Level 1 keeps 500 over 100, level 2 rises from 300 to 400, and level 3 gets its first score
    // of 300, which moves the unlock from 3 to 4.
    engine::NativeHost::deliver("LoadScoreDataCallBack", "100|400|300|0|0|0");
    EXPECT_EQ(gd().getScoreOflevel(1), 500);
    EXPECT_EQ(gd().getScoreOflevel(2), 400);
    EXPECT_EQ(gd().getScoreOflevel(3), 300);
    std::string saved = "500|400|300";
    // The saved text has one entry for each of the 20 levels, however short the delivered table
    // was.
    for (int k = 4; k <= 20; ++k) saved += "|0";
    EXPECT_EQ(prefs().getString("levelScoreString"), saved);
    EXPECT_EQ(LevelConfig::unlock_level, 4);
    EXPECT_EQ(LevelConfig::current_level, 4);

    // A table far longer than the level file raises the unlock no further
    // than the file's end.
    std::string longTable(9998 * 2, '0');
    // Turning every second character into a bar gives 9998 zero entries, and the "7" added at
    // delivery is the score of level 9999. The unlock still ends at 21, one past the last of the
    // 20 levels.
    for (size_t k = 1; k < longTable.size(); k += 2) longTable[k] = '|';
    engine::NativeHost::deliver("LoadScoreDataCallBack", longTable + "7");
    EXPECT_EQ(LevelConfig::unlock_level, 21);
    EXPECT_EQ(gd().getScoreOflevel(1), 500);
}

TEST_F(NativeBridgeTest, IphoneVariantIsInert) {
    GameConfig::Platform = Constant::IPHONE;
    gd().InitAry();
    // Set again so that the interface's init and InitGameData run with the iPhone platform,
    // whatever InitAry leaves there.
    GameConfig::Platform = Constant::IPHONE;
    auto* gi = engine::Node::create("Interface")->addComponent<duolink::IphoneInterface>();
    // The interface is registered before init and InitGameData, so it is in place for game data
    // calls made while they run.
    gd().GameInterface = gi;
    gi->init();
    gd().InitGameData();
    loadLevels(20);
    // The node was created as "Interface". It ends up with the Android name, the one under which
    // host callbacks find their receiver.
    EXPECT_EQ(gi->node()->name(), "AndroidManager");
    ASSERT_TRUE(gi->GameCenterObj);

    gd().ShowAd();
    gd().HideAd();
    gd().ShowInterstitial();
    gd().ShowLeaderBoard();
    gd().TostMessage("x");
    gd().OpenWebUrl("http://x/");
    PhoneInterface::StageShowAd();
    gd().RequestSceneData();
    EXPECT_TRUE(sent().empty());

    // An id of five characters is refused and one of six is accepted. The return value is all
    // there is to check, as nothing goes to the host.
    EXPECT_FALSE(gi->OpenStoreId("12345"));
    EXPECT_TRUE(gi->OpenStoreId("123456"));
    gd().RateAppId = "987654321";
    EXPECT_TRUE(gi->OpenRatePage());

    gd().SaveLeveStarAndScore(1, 1, 250);
    // The total of 250 is recorded as submitted just as on Android, although no command leaves the
    // game.
    EXPECT_EQ(gd().SubmitHighScore[0], 250) << "bookkeeping kept without posting";
    EXPECT_TRUE(sent().empty());

    // The iOS interface with the platform set to Android: the ad call
    // comes back through the stage's forwarders once and stops there.
    GameConfig::Platform = Constant::ANDROID;
    gi->ShowAd();
    EXPECT_TRUE(sent().empty());
}

}  // namespace
