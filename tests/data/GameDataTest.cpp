/*
 * Exercises saved progress from start-up to upload: star and score tables, the unlock level, best
 * scores, gems, time gates and server requests. A test usually writes prefs first, lets boot()
 * read them, gives the level count with loadLevels(), then saves results and compares memory,
 * stored prefs, host messages and the web request journal. Tables are stored as text with one
 * entry per level, separated by '|', and the entry for level n sits at list index n - 1.
 * LevelConfig and GameConfig hold static state, so restart() or newProcess() stands between runs
 * that must start afresh.
 */
#include <nlohmann/json.hpp>

#include "support/GameDataFixture.h"
#include "engine/base/Options.h"

namespace {

using duolink::GameConfig;
using duolink::LevelConfig;
using duolink::Util;

class GameDataTest : public GameDataFixture {};

TEST_F(GameDataTest, FreshInstallStartsAtLevelOneAndGrowsWithTheLevelFile) {
    boot();
    EXPECT_EQ(gd().levelStarAry, std::vector<int>(20, 0));
    EXPECT_EQ(gd().levelScoreAry, std::vector<int>(20, 0));
    EXPECT_EQ(LevelConfig::unlock_level, 1);
    EXPECT_EQ(LevelConfig::current_level, 1);
    EXPECT_EQ(LevelConfig::before_level, -1);
    EXPECT_EQ(GameConfig::Platform, duolink::Constant::ANDROID);
    EXPECT_EQ(gd().HIGHSCORE, (std::vector<int>{0, 0}));
    EXPECT_EQ(gd().HighscoreType, (std::vector<int>{0, 1}));
    EXPECT_EQ(gd().ServerHost, engine::WebRequest::defaultServer());
    EXPECT_EQ(gd().web_config_version, 1);
    EXPECT_EQ(gd().IAd_Show, 1);
    // Reading the defaults must not write them: the table keys stay absent until there is a result
    // to store.
    EXPECT_FALSE(prefs().has("levelStarString"));
    EXPECT_FALSE(prefs().has("levelScoreString"));

    loadLevels(38);
    EXPECT_EQ(gd().levelStarAry, std::vector<int>(38, 0));
    EXPECT_EQ(gd().levelScoreAry, std::vector<int>(38, 0));
}

TEST_F(GameDataTest, FirstWinReplaysAndTheUnlockedLevel) {
    boot();
    loadLevels(25);

    gd().SaveLeveStarAndScore(1, 1, 500);
    // table(500, 25) is 500 for level 1 followed by 24 zeros, so the stored text spans the whole
    // level file and not just the levels played.
    EXPECT_EQ(prefs().getString("levelScoreString"), table(500, 25));
    EXPECT_EQ(prefs().getString("levelStarString"), table(1, 25));
    EXPECT_EQ(prefs().getInt("HIGHSCORES_0", -1), 500);
    EXPECT_EQ(LevelConfig::unlock_level, 2);
    EXPECT_EQ(LevelConfig::current_level, 2);
    EXPECT_EQ(LevelConfig::before_level, 1);
    EXPECT_TRUE(gd().CanSubmitToServer[0]);
    EXPECT_EQ(gd().SaveTims, 1);
    ASSERT_EQ(sent().size(), 1u);
    EXPECT_EQ(sent()[0], (engine::NativeHost::Entry{"SubmitLevelScoreModeAuto", "500"}));

    // The flag is lowered by hand so that a replay raising it again would show. SaveTims counts
    // improvements, not wins: it stays at 1 after the 300 and reaches 2 after the 800.
    auto before = prefs().all();
    gd().CanSubmitToServer[0] = false;
    gd().SaveLeveStarAndScore(1, 1, 300);
    EXPECT_EQ(prefs().all(), before) << "a lower replay stores nothing";
    EXPECT_FALSE(gd().CanSubmitToServer[0]);
    EXPECT_EQ(gd().SaveTims, 1);
    EXPECT_EQ(sent().size(), 1u);
    EXPECT_EQ(gd().getScoreOflevel(1), 500);

    gd().SaveLeveStarAndScore(1, 1, 800);
    EXPECT_EQ(prefs().getString("levelScoreString"), table(800, 25));
    EXPECT_EQ(prefs().getString("levelStarString"), table(1, 25));
    EXPECT_EQ(prefs().getInt("HIGHSCORES_0"), 800);
    EXPECT_TRUE(gd().CanSubmitToServer[0]);
    EXPECT_EQ(gd().SaveTims, 2);
    EXPECT_EQ(LevelConfig::unlock_level, 2);
    EXPECT_EQ(LevelConfig::before_level, 1);
    ASSERT_EQ(sent().size(), 2u);
    EXPECT_EQ(sent()[1], (engine::NativeHost::Entry{"SubmitLevelScoreModeAuto", "800"}));

    // Winning level 2 moves the marker on and adds to the classic total.
    gd().SaveLeveStarAndScore(2, 1, 100);
    EXPECT_EQ(LevelConfig::unlock_level, 3);
    EXPECT_EQ(LevelConfig::before_level, 2);
    // The classic slot is the sum over the levels, here 800 + 100, so a better replay replaces its
    // level's share and is not added on top.
    EXPECT_EQ(gd().getHighScore(0), 900);
    EXPECT_EQ(gd().getStarOfLevel(2), 1);
    // A level outside the list reads as no stars.
    EXPECT_EQ(gd().getStarOfLevel(99), 0);
}

TEST_F(GameDataTest, FifthImprovementUploadsAndResetsTheCounter) {
    auto* gi = boot();
    loadLevels(20);
    // The journal is shared by requests to other addresses, so the count goes by the progress URL.
    auto uploads = [] {
        int n = 0;
        for (auto& e : engine::WebRequest::journal())
            if (e.url == "http://127.0.0.1:" + duolink::SyncService::ports().progress) ++n;
        return n;
    };
    for (int level = 1; level <= 4; ++level) gd().SaveLeveStarAndScore(level, 1, 100);
    EXPECT_EQ(gd().SaveTims, 4);
    EXPECT_EQ(uploads(), 0);
    EXPECT_EQ(gi->lastConnectTime, -1);

    // 150 beats the stored 100, which makes this the fifth improvement. The upload carries the new
    // total, 150 + 3 * 100 = 450.
    gd().SaveLeveStarAndScore(1, 1, 150);
    EXPECT_EQ(gd().SaveTims, 0);
    EXPECT_FALSE(gd().CanSubmitToServer[0]);
    ASSERT_EQ(uploads(), 1);
    auto& form = engine::WebRequest::journal().back().form;
    auto field = [&](const std::string& name) {
        for (auto& [k, v] : form)
            if (k == name) return v;
        // A field that was not sent gives a text no expectation uses, so it fails visibly and
        // cannot pass for an empty value.
        return std::string("<missing>");
    };
    EXPECT_EQ(field("synctype"), "updatedata");
    EXPECT_EQ(field("score"), "450");
    EXPECT_EQ(field("lStarString"), "1|1|1|1|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0");
    EXPECT_EQ(field("lScoreString"), "150|100|100|100|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0");

    // Five more improvements within the request spacing: the upload is
    // dropped, so the flag and the counter stay for the next try.
    for (int k = 0; k < 5; ++k) gd().SaveLeveStarAndScore(2, 1, 200 + k);
    EXPECT_EQ(uploads(), 1);
    EXPECT_EQ(gd().SaveTims, 5);
    EXPECT_TRUE(gd().CanSubmitToServer[0]);
    // Moves only the engine clock, 360 frames on, which is enough for the request spacing to pass.
    for (int f = 0; f < 6 * 60; ++f) engine::Time::beginFrame();
    // 300 beats the last 204, so this is a sixth improvement on a counter already at 5. The upload
    // goes out all the same, so the trigger is five or more and not exactly five.
    gd().SaveLeveStarAndScore(2, 1, 300);
    EXPECT_EQ(uploads(), 2);
    EXPECT_EQ(gd().SaveTims, 0);
}

TEST_F(GameDataTest, SavedTablesAtStartUp) {
    struct Case {
        const char* stars;
        const char* scores;
        int unlock;
        std::vector<int> starList;
    };
    // The expected unlock is the position of the last positive entry plus one: a lone 1 in sixth
    // place gives 7. The three-entry text is too short to be taken and leaves level 1 with an
    // empty list. An unreadable or missing entry counts as 0 but keeps its place, so the entries
    // after it do not shift.
    const std::vector<Case> cases{
        {"1|1|1", "", 1, std::vector<int>(20, 0)},
        {"0|0|0|0|0|1", "", 7, {0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"1|x|0||0|0", "", 2, std::vector<int>{1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        // Both tables count, whichever is read last: the one reaching further decides.
        {"1|1|1|1|0|0", "5|0|0|0|0|0", 5, {1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"1|0|0|0|0|0", "5|5|5|0|0|0", 4, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.stars);
        // Static markers would carry the last case's unlock level into the next one. The prefs
        // outlive the new process, so they are emptied separately.
        newProcess();
        prefs().deleteAll();
        prefs().setString("levelStarString", c.stars);
        // An empty score text stands for a key that was never written, which differs from a key
        // stored empty.
        if (*c.scores) prefs().setString("levelScoreString", c.scores);
        boot();
        EXPECT_EQ(LevelConfig::unlock_level, c.unlock);
        EXPECT_EQ(LevelConfig::current_level, c.unlock);
        EXPECT_EQ(gd().levelStarAry, c.starList);
        EXPECT_EQ(prefs().getString("levelStarString"), c.stars) << "start-up never rewrites the saved text";
    }
    EXPECT_TRUE(loggedContaining("'x' is not a number"));

    // More entries than the list holds extend it.
    std::string long30 = table(0, 29) + "|3";
    prefs().setString("levelStarString", long30);
    // The last case left a score table behind. With it gone, the star table alone decides: 29
    // zeros and a 3 in place 30 unlock level 31.
    prefs().deleteKey("levelScoreString");
    restart();
    EXPECT_EQ(gd().levelStarAry.size(), 30u);
    EXPECT_EQ(LevelConfig::unlock_level, 31);
}

TEST_F(GameDataTest, UnlockLevelOfATableString) {
    // With no positive entry the result is -1, which leaves the fallback to level 1 to the caller.
    // In "a|1|-1" neither the letter nor the negative number counts, so place 2 is the last win
    // and the result is 3.
    const std::vector<std::pair<std::string, int>> cases{{"0|1|0", 3}, {"", -1},       {"0|0|0", -1},
                                                         {"7", 2},     {"1|0|2|0", 4}, {"a|1|-1", 3}};
    for (auto& [text, unlock] : cases) EXPECT_EQ(Util::GetUnlockLevel(text), unlock) << text;
}

TEST_F(GameDataTest, IntPrefsReadZeroOrLessAsTheDefault) {
    prefs().setInt("IAdShow", 0);
    prefs().setInt("web_config_version", -4);
    prefs().setInt("updateTimeCha", 9);
    prefs().setInt("HIGHSCORES_1", 40);
    boot();
    EXPECT_EQ(gd().IAd_Show, 1);
    EXPECT_EQ(gd().web_config_version, 1);
    EXPECT_EQ(gd().update_time_cha, 9);
    EXPECT_EQ(gd().getHighScore(1), 40) << "the endless slot is the stored value";

    // Lowered behind the game's back: getHighScore must keep the 40 it has already seen.
    prefs().setInt("HIGHSCORES_1", 10);
    EXPECT_EQ(gd().getHighScore(1), 40) << "the best never goes down in a run";
    gd().saveHighSore(1, 55, false);
    EXPECT_EQ(prefs().getInt("HIGHSCORES_1"), 55);
    gd().saveHighSore(1, 20, false);
    EXPECT_EQ(prefs().getInt("HIGHSCORES_1"), 55);
    EXPECT_TRUE(sent().empty()) << "no submission without the flag";
    // There are two slots, 0 and 1, so this index must be refused with a log line.
    gd().saveHighSore(5, 1, true);
    EXPECT_TRUE(loggedContaining("no leaderboard slot 5"));

    EXPECT_EQ(Util::ReadStringPrefs("missing", "dflt"), "dflt");
    prefs().setString("empty", "");
    EXPECT_EQ(Util::ReadStringPrefs("empty", "dflt"), "dflt");
}

// Builds a 2024 calendar time: tm_year counts from 1900 and tm_mon from 0, while month is given as
// 1 to 12. The weekday and day of the year stay 0.
std::tm at(int month, int day, int hour, int min, int sec) {
    std::tm t{};
    t.tm_year = 124;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = min;
    t.tm_sec = sec;
    return t;
}

TEST_F(GameDataTest, PseudoTimeGatesAcrossNewYear) {
    // The pseudo time counts a month as 30 days, with day and month both starting at 1, and leaves
    // out the year. It therefore drops at New Year and is no measure of real time between two
    // dates.
    EXPECT_EQ(Util::TimesOf(at(1, 1, 0, 0, 1)), 1 + 86400 + 2592000);
    std::tm now = at(12, 20, 12, 0, 0);
    // The lambda holds now by reference, so each later assignment to now moves the game's clock.
    useClock([&] { return now; });
    Util::SaveEarnTime();
    EXPECT_EQ(prefs().getInt("LastEarnTimes"), 20 * 86400 + 12 * 2592000 + 12 * 3600);

    now = at(1, 5, 12, 0, 0);
    EXPECT_FALSE(Util::CheckEarnTime()) << "January's value is below December's";
    now = at(12, 20, 17, 33, 19);
    EXPECT_FALSE(Util::CheckEarnTime());
    // The gate opens at 20000 seconds: 12:00:00 to 17:33:20 is 5 * 3600 + 33 * 60 + 20 = 20000,
    // and one second earlier it is still shut.
    now = at(12, 20, 17, 33, 20);
    EXPECT_TRUE(Util::CheckEarnTime());

    prefs().setInt("LastEarnTimes", -500);
    now = at(1, 1, 0, 0, 0);
    EXPECT_TRUE(Util::CheckEarnTime()) << "a negative stored value counts as 0";

    // The daily sign-in: the first launch signs in, a second one soon after does not.
    boot();
    EXPECT_FALSE(gd().LogSign);
    EXPECT_EQ(prefs().getInt("LastTimes"), Util::TimesOf(now));
    // Five hours after the first launch LogSign comes up true, and LastTimes must keep the first
    // launch's value; rewriting it at each start would keep pushing the next sign-in away.
    now = at(1, 1, 5, 0, 0);
    restart();
    EXPECT_TRUE(gd().LogSign);
    EXPECT_EQ(prefs().getInt("LastTimes"), Util::TimesOf(at(1, 1, 0, 0, 0)));
}

TEST_F(GameDataTest, ReplacementFromAServerOrHostCopy) {
    boot();
    loadLevels(20);
    gd().SaveLeveStarAndScore(1, 1, 500);

    gd().LoadGameData(0, "score", "1|2|3");
    EXPECT_EQ(gd().getScoreOflevel(1), 500) << "short text ignored";
    EXPECT_EQ(prefs().getString("levelScoreString"), table(500, 20));

    gd().LoadGameData(0, "star", "1|1|1|0|0|0");
    // Three won levels plus table(0, 18) without its leading 0 give 3 + 17 = 20 entries. The six
    // entries received overwrite the front of the list, and its length stays that of the level
    // file.
    std::string merged = "1|1|1";
    merged += table(0, 18).substr(1);
    EXPECT_EQ(prefs().getString("levelStarString"), merged) << "merged into the list";
    EXPECT_EQ(gd().levelStarAry.size(), 20u);
    EXPECT_EQ(gd().getStarOfLevel(3), 1);
    EXPECT_EQ(LevelConfig::unlock_level, 4);
    EXPECT_EQ(LevelConfig::current_level, 4);
}

TEST_F(GameDataTest, TablesKeepTheLevelsBeyondTheLevelFileInUse) {
    // Thirty levels won with the shipped file...
    std::string stars = "1", scores = "100";
    // Level k scores 100 * k, so a value that ended up at the wrong level would be noticed later.
    for (int k = 2; k <= 30; ++k) {
        stars += "|1";
        scores += '|';
        scores += std::to_string(100 * k);
    }
    prefs().setString("levelStarString", stars);
    prefs().setString("levelScoreString", scores);
    boot();
    EXPECT_EQ(LevelConfig::unlock_level, 31);

    // ...then a run on a shorter file: the unlock stays within it, and a win
    // there keeps the other levels' results.
    for (int levels : {3, 25}) {
        SCOPED_TRACE(levels);
        restart();
        loadLevels(levels);
        // The stored tables reach level 30, but the unlock is held to one past the file in use: 4
        // for three levels, 26 for twenty-five.
        EXPECT_EQ(LevelConfig::unlock_level, levels + 1);
        EXPECT_EQ(LevelConfig::current_level, levels + 1);
        gd().SaveLeveStarAndScore(2, 3, 5000);
        EXPECT_EQ(gd().getScoreOflevel(2), 5000);
        EXPECT_EQ(gd().getStarOfLevel(2), 3);
    }
    restart();
    loadLevels(30);
    EXPECT_EQ(LevelConfig::unlock_level, 31);
    // Levels 30 and 26 lie beyond both shorter files, so their results survive only if saving
    // there wrote back the entries it did not use.
    EXPECT_EQ(gd().getScoreOflevel(30), 3000);
    EXPECT_EQ(gd().getStarOfLevel(26), 1);
    EXPECT_EQ(gd().getScoreOflevel(2), 5000);
    std::string saved = "100|5000|";
    // The first eight characters are "100|200|", so the rest begins at level 3 and only level 2
    // differs from the text stored at the start.
    saved += scores.substr(8);
    EXPECT_EQ(prefs().getString("levelScoreString"), saved);
}

TEST_F(GameDataTest, UploadWaitsForTheLevelFileAndHighModeClearsItsFlagsOnlyWhenSent) {
    boot();
    gd().CanSubmitToServer[0] = true;
    // Flag and counter are set by hand to what five improvements would leave, so the missing level
    // file is what holds the upload back.
    gd().SaveTims = 5;
    gd().SaveDataToServer();
    EXPECT_TRUE(gd().CanSubmitToServer[0]) << "no level file yet: nothing is sent or cleared";
    EXPECT_EQ(gd().SaveTims, 5);

    // The high-score mode, like the level mode, keeps its flags until the
    // upload goes out: one dropped by the request spacing leaves them set.
    GameConfig::SaveServiceType = duolink::Constant::SAVE_HIGHMODE;
    auto uploads = [] { return engine::WebRequest::journal().size(); };
    GameConfig::GEMCHANGE = true;
    gd().CanSubmitToServer[1] = true;
    // Unlike the level mode above, this mode sends although no level file has been loaded.
    gd().SaveDataToServer();
    EXPECT_FALSE(GameConfig::GEMCHANGE);
    EXPECT_FALSE(gd().CanSubmitToServer[1]);
    const auto sentSoFar = uploads();
    ASSERT_GE(sentSoFar, 1u);

    GameConfig::GEMCHANGE = true;
    gd().CanSubmitToServer[1] = true;
    gd().SaveDataToServer();  // within the spacing: dropped
    EXPECT_EQ(uploads(), sentSoFar);
    EXPECT_TRUE(GameConfig::GEMCHANGE);
    EXPECT_TRUE(gd().CanSubmitToServer[1]);

    for (int f = 0; f < 6 * 60; ++f) engine::Time::beginFrame();
    gd().SaveDataToServer();
    EXPECT_EQ(uploads(), sentSoFar + 1);
    EXPECT_FALSE(GameConfig::GEMCHANGE);
    EXPECT_FALSE(gd().CanSubmitToServer[1]);
}

TEST_F(GameDataTest, AWinBeyondTheLastLevelIsRefused) {
    boot();
    loadLevels(20);
    gd().SaveLeveStarAndScore(3, 1, 100);
    const auto before = prefs().all();
    const int unlock = LevelConfig::unlock_level, current = LevelConfig::current_level;
    // 21 is the first level past the file and 99 lies far outside. Neither may lengthen the lists,
    // move the markers or touch the prefs.
    for (int level : {21, 99}) {
        SCOPED_TRACE(level);
        // Cleared each round, so the message must come from this level's own refusal.
        logLines.clear();
        gd().SaveLeveStarAndScore(level, 1, 500);
        EXPECT_TRUE(loggedContaining("no level " + std::to_string(level)));
        EXPECT_EQ(gd().levelStarAry.size(), 20u);
        EXPECT_EQ(gd().levelScoreAry.size(), 20u);
        EXPECT_EQ(LevelConfig::unlock_level, unlock);
        EXPECT_EQ(LevelConfig::current_level, current);
        EXPECT_EQ(LevelConfig::before_level, 3);
        EXPECT_EQ(prefs().all(), before);
    }
    // The last level itself is recorded.
    gd().SaveLeveStarAndScore(20, 1, 70);
    EXPECT_EQ(gd().getStarOfLevel(20), 1);
    // After the last level the marker stands one past the file, so unlock_level can be 21 with 20
    // levels and must not be used as a list index unchecked.
    EXPECT_EQ(LevelConfig::unlock_level, 21);
}

TEST_F(GameDataTest, GemsAndEverythingWrittenSurviveARestart) {
    auto* gi = boot();
    loadLevels(20);
    gd().SaveLeveStarAndScore(1, 1, 500);
    gd().SaveLeveStarAndScore(2, 1, 250);
    gd().saveHighSore(1, 12, false);
    GameConfig::GEMNUM = 7;
    gd().SaveGemNum(false);
    EXPECT_FALSE(GameConfig::GEMCHANGE);
    // The argument can only raise the upload flag: true sets it, and false stores the number
    // without lowering it.
    gd().SaveGemNum(true);
    EXPECT_TRUE(GameConfig::GEMCHANGE);
    gd().SaveGemNum(false);
    EXPECT_TRUE(GameConfig::GEMCHANGE) << "a set flag stays set";
    gi->BackUserNameData("p@example.org");
    gi->BackUmengData("1");
    gi->BackUmengData("http://sync.example.org/");
    auto saved = prefs().all();

    restart();
    EXPECT_EQ(prefs().all(), saved);
    EXPECT_EQ(GameConfig::GEMNUM, 7);
    EXPECT_EQ(gd().earn_gem, 1);
    EXPECT_EQ(gd().UserEmails, "p@example.org");
    EXPECT_EQ(gd().ServerHost, "http://sync.example.org/");
    EXPECT_EQ(LevelConfig::unlock_level, 3);
    EXPECT_EQ(LevelConfig::current_level, 3);
    // The marker of the last level won is not stored, so it is back at -1 while the unlock level
    // returns from the tables.
    EXPECT_EQ(LevelConfig::before_level, -1);
    EXPECT_EQ(gd().getScoreOflevel(2), 250);
    EXPECT_EQ(gd().getStarOfLevel(1), 1);
    EXPECT_EQ(gd().getHighScore(1), 12);
    loadLevels(20);
    // 500 + 250, the sum of the two levels won before the restart.
    EXPECT_EQ(gd().getHighScore(0), 750);
    EXPECT_FALSE(GameConfig::GEMCHANGE) << "the upload flags start afresh";
    EXPECT_EQ(gd().SaveTims, 0);
}

TEST_F(GameDataTest, ServerOptionWinsOverTheSavedBase) {
    prefs().setString("ServerHost", "http://moved.example.org/");
    boot();
    EXPECT_EQ(gd().ServerHost, "http://moved.example.org/");

    newProcess();
    engine::Options o;
    o.server = "http://127.0.0.1:9";
    // Options have to be applied before boot(), which settles the address. A base given without a
    // closing slash gets one.
    duolink::GameData::ApplyOptions(o);
    boot();
    EXPECT_EQ(gd().ServerHost, "http://127.0.0.1:9/");
}

TEST_F(GameDataTest, DebugNeedsItsOwnDataFolderAndClearsIt) {
    const char* bare[] = {"duolink", "--debug"};
    engine::Options o;
    std::string msg;
    EXPECT_EQ(engine::Options::parse(2, bare, o, msg), engine::Options::Outcome::Error);
    EXPECT_NE(msg.find("--data-dir"), std::string::npos) << msg;
    const char* withDir[] = {"duolink", "--debug", "--data-dir", "d"};
    ASSERT_EQ(engine::Options::parse(4, withDir, o, msg), engine::Options::Outcome::Run) << msg;

    // Stored beforehand so that the clearing shows: without it the unlock level would be 7 and the
    // gems 3, not the debug run's 10.
    prefs().setString("levelStarString", "1|1|1|1|1|1");
    prefs().setInt("GemNum", 3);
    duolink::GameData::ApplyOptions(o);
    EXPECT_TRUE(duolink::GameData::IsDebug);
    auto* gi = boot();
    EXPECT_FALSE(prefs().has("levelStarString"));
    EXPECT_EQ(LevelConfig::unlock_level, 1);
    EXPECT_EQ(GameConfig::GEMNUM, 10);
    EXPECT_EQ(gd().earn_gem, 1);
    EXPECT_TRUE(gd().NetAvailable);
    gi->ShowAd();
    EXPECT_TRUE(sent().empty()) << "the host is never called in debug";
    EXPECT_TRUE(loggedContaining("ShowAds"));
}

TEST_F(GameDataTest, AutomationStateCarriesPrefsAndProgress) {
    duolink::GameData::RegisterAutomationState();
    boot();
    loadLevels(20);
    gd().SaveLeveStarAndScore(1, 1, 500);
    // Set by hand, so the state must report the current value.
    gd().NetAvailable = true;
    nlohmann::json state = nlohmann::json::object();
    engine::Automation::fillState(state);
    EXPECT_EQ(state["prefs"]["levelStarString"], table(1, 20));
    // An int pref stays a number in the JSON, while the tables are passed on as their stored text.
    EXPECT_EQ(state["prefs"]["HIGHSCORES_0"], 500);
    EXPECT_EQ(state["unlockLevel"], 2);
    EXPECT_EQ(state["currentLevelMarker"], 2);
    EXPECT_EQ(state["beforeLevel"], 1);
    EXPECT_EQ(state["totalLevel"], 20);
    EXPECT_EQ(state["netAvailable"], true);
}

}  // namespace
