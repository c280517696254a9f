/*
 * Covers the level tables: the icon positions on the map pages, the reading of the NORMAL and
 * ENDLESS lists from JSON text, the rules a single level must meet, and the level file the game
 * ships with. Small builders compose the JSON from the inside out, record into array into file, so
 * that a case can spoil one record at a chosen index. LevelConfig and GameConfig hold their state
 * in statics, so the fixture resets both around each test and collects log lines for the tests to
 * read. A load is judged by its return value, by the two lists it fills and by what it logs.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/LevelConfig.h"
#include "data/GameConfig.h"
#include "engine/io/Files.h"
#include "engine/base/Log.h"
#include "support/TempDir.h"

using duolink::GameConfig;
using duolink::LevelConfig;
using duolink::LevelUO;

namespace {

// "[" + inner + "]", built by appending: GCC 12 reports a false -Wrestrict
// inside libstdc++ for a literal on the left of an rvalue string.
std::string listOf(const std::string& inner) {
    std::string s = "[";
    s += inner;
    s += "]";
    return s;
}

// The defaults form a record the loader accepts. extra goes in after the last of them and has to
// begin with a comma. A member it repeats then stands twice in the object, and the cases below
// expect the later value to be the one judged.
std::string record(int id, const std::string& extra = {}) {
    return "{\"id\":" + std::to_string(id) +
           ",\"findNum\":1,\"riffleNum\":2,\"bombNum\":3,\"gameTime\":150,\"winScore\":300,"
           "\"findCard\":1,\"reffleCard\":1,\"bombCard\":0,\"diffNum\":12" +
           extra + "}";
}

// Ids run from 1, so the record at index i has id i + 1. A badIndex of -1 matches no index and
// leaves every record good. Otherwise bad replaces that record as it stands: array(3, 1, X) gives
// record(1), X, record(3).
std::string array(int count, int badIndex = -1, const std::string& bad = {}) {
    std::string s = "[";
    for (int i = 0; i < count; ++i) {
        if (i) s += ",";
        s += i == badIndex ? bad : record(i + 1);
    }
    return s + "]";
}

// Both arguments are raw JSON, so a case can also pass something that is no array, such as {}.
std::string file(const std::string& normal, const std::string& endless) {
    return "{\"NORMAL\":" + normal + ",\"ENDLESS\":" + endless + "}";
}

class LevelConfigTest : public ::testing::Test {
protected:
    void SetUp() override {
        LevelConfig::reset();
        GameConfig::reset();
        // The line arrives as a view, so it is copied into a string of the fixture's own.
        engine::Log::setSink([this](engine::LogLevel, std::string_view line) { log.emplace_back(line); });
    }
    void TearDown() override {
        // The sink holds this fixture's address, so it has to go before the fixture does.
        engine::Log::setSink({});
        LevelConfig::reset();
        GameConfig::reset();
    }
    std::string allLog() const {
        std::string s;
        for (const auto& l : log) s += l + "\n";
        return s;
    }
    std::vector<std::string> log;
};

// Slots run row by row, five to a row. The sampled ones start at x = 85 + 120 * column and y = 165
// + 105 * row: slot 12 is row 2, column 2, hence 325|375. Two more points follow at x + 50 and x +
// 70, except in slots 4 and 14 of the last column, which hold one point.
TEST_F(LevelConfigTest, InitLaysOutOnePageOfFifteenSlots) {
    LevelConfig::init();
    ASSERT_EQ(LevelConfig::map.size(), 1u);
    const std::vector<std::string> page = LevelConfig::map[0];
    ASSERT_EQ(page.size(), 15u);
    EXPECT_EQ(page[0], "85|165|135|165|155|165");
    EXPECT_EQ(page[4], "565|165");
    EXPECT_EQ(page[5], "85|270|135|270|155|270");
    EXPECT_EQ(page[12], "325|375|375|375|395|375");
    EXPECT_EQ(page[14], "565|375");
    EXPECT_EQ(LevelConfig::GetMapTotalCount(), 15);

    // Page 0 is copied to the end. Index 2 is then one past the last page and -1 lies before the
    // first, so neither call may change the map.
    LevelConfig::AddToMap(0);
    ASSERT_EQ(LevelConfig::map.size(), 2u);
    EXPECT_EQ(LevelConfig::map[1], page);
    LevelConfig::AddToMap(2);
    LevelConfig::AddToMap(-1);
    EXPECT_EQ(LevelConfig::map.size(), 2u);
    EXPECT_EQ(LevelConfig::GetMapTotalCount(), 30);
}

// The length is the level count rounded up to whole pages of 15: 38 levels do not fit the 30 slots
// of two pages, so they get three pages and length 45. With 0 levels the page made by init stays.
TEST_F(LevelConfigTest, SetMapLengthMakesRoomForEveryLevelOnce) {
    struct Case {
        int levels, pages, length;
    };
    for (Case c : {Case{38, 3, 45}, Case{15, 1, 15}, Case{16, 2, 30}, Case{0, 1, 15}, Case{60, 4, 60}}) {
        LevelConfig::reset();
        LevelConfig::init();
        LevelConfig::total_level = c.levels;
        LevelConfig::SetMapLength();
        EXPECT_EQ(int(LevelConfig::map.size()), c.pages) << c.levels;
        EXPECT_EQ(LevelConfig::mapLength, c.length) << c.levels;

        // Forty more levels would call for more pages, 78 levels for six, so an unchanged map
        // shows that the first call settles the length until the next reset.
        LevelConfig::total_level = c.levels + 40;
        LevelConfig::SetMapLength();
        EXPECT_EQ(int(LevelConfig::map.size()), c.pages) << "second call changed the map, " << c.levels;
        EXPECT_EQ(LevelConfig::mapLength, c.length) << c.levels;
    }
}

TEST_F(LevelConfigTest, SetMapLengthWithoutPagesReturnsInsteadOfLooping) {
    // init is left out on purpose: with no page to copy, adding pages could not bring the map any
    // closer to five levels.
    LevelConfig::total_level = 5;
    LevelConfig::SetMapLength();
    EXPECT_EQ(LevelConfig::GetMapTotalCount(), 0);
    EXPECT_NE(allLog().find("no icon positions"), std::string::npos);
}

TEST_F(LevelConfigTest, GoodFileFillsBothListsInOrder) {
    // Numbers as text and whole floats convert; unknown members are ignored.
    std::string seventh = R"({"id":7,"findNum":4,"riffleNum":5,"bombNum":6,"gameTime":"99","winScore":800,
                             "findCard":2,"reffleCard":3,"bombCard":1,"diffNum":20.0,"extra":"ignored"})";
    std::string normal = listOf(record(1) + "," + seventh);
    ASSERT_TRUE(LevelConfig::LoadLevelText(file(normal, array(30)))) << allLog();
    ASSERT_EQ(GameConfig::levelList.size(), 2u);
    ASSERT_EQ(GameConfig::endLesslevelList.size(), 30u);
    // The values stand in the order of the members in record. The second entry keeps id 7 at index
    // 1, so loading does not tie the id to the position; Validate does that.
    EXPECT_EQ(GameConfig::levelList[0], (LevelUO{1, 1, 2, 3, 150, 300, 1, 1, 0, 12}));
    EXPECT_EQ(GameConfig::levelList[1], (LevelUO{7, 4, 5, 6, 99, 800, 2, 3, 1, 20}));
    EXPECT_EQ(GameConfig::endLesslevelList[29].id, 30);
    EXPECT_TRUE(log.empty()) << allLog();

    // A second read replaces the lists rather than appending to them.
    ASSERT_TRUE(LevelConfig::LoadLevelText(file(array(3), array(31))));
    EXPECT_EQ(GameConfig::levelList.size(), 3u);
    EXPECT_EQ(GameConfig::endLesslevelList.size(), 31u);
}

// Loading is all or nothing: one fault anywhere leaves both lists untouched and logs a single line
// that gives the file's name and the place of the fault.
TEST_F(LevelConfigTest, BadFileIsRefusedWholeWithTheFaultNamed) {
    std::string noTime = R"({"id":2,"findNum":1,"riffleNum":1,"bombNum":1,"winScore":1,
                             "findCard":1,"reffleCard":1,"bombCard":1,"diffNum":9})";
    struct Case {
        const char* name;
        std::string text;
        // Fragments that must all occur in the one logged line.
        std::vector<std::string> logged;
    };
    // ENDLESS needs 30 records, so cases about another fault pass array(30) to get beyond that
    // check. Two prop counts of 1100000000 add up to 2200000000, more than an int holds, so they
    // must be refused by member. In the case that does not fit, level 2 has 60 tiles or 30 pairs,
    // while diffNum 12 asks for 9 fruit pairs and the props for 30 more.
    const Case cases[] = {
        {"missing member", file(array(3, 1, noTime), array(30)), {"NORMAL[1]", "\"gameTime\""}},
        {"fraction",
         file(array(2), array(30, 4, record(5, ",\"winScore\":2.5"))),
         {"ENDLESS[4]", "\"winScore\""}},
        {"word",
         file(array(2), array(30, 29, record(30, ",\"bombCard\":\"two\""))),
         {"ENDLESS[29]", "\"bombCard\""}},
        {"bool", file(array(2, 0, record(1, ",\"diffNum\":true")), array(30)), {"NORMAL[0]", "\"diffNum\""}},
        {"null", file(array(2, 1, record(2, ",\"id\":null")), array(30)), {"NORMAL[1]", "\"id\""}},
        {"too few fruit",
         file(array(2, 1, record(2, ",\"diffNum\":3")), array(30)),
         {"NORMAL[1]", "diffNum"}},
        {"too many fruit",
         file(array(2), array(30, 0, record(1, ",\"diffNum\":44"))),
         {"ENDLESS[0]", "diffNum"}},
        {"not an object", file(listOf(record(1) + ",5"), array(30)), {"NORMAL[1]", "not an object"}},
        {"not JSON", "{\"NORMAL\": [", {"not JSON"}},
        {"empty", "", {"not JSON"}},
        {"top level array", listOf(record(1)), {"top level"}},
        {"no ENDLESS", "{\"NORMAL\":" + array(2) + "}", {"\"ENDLESS\"", "missing"}},
        {"NORMAL not array", file("{}", array(30)), {"\"NORMAL\"", "not an array"}},
        {"short ENDLESS", file(array(2), array(29)), {"\"ENDLESS\"", "29"}},
        // Counts the board cannot hold, or numbers beyond what the game uses.
        {"prop count past int",
         file(array(2, 0, record(1, ",\"findCard\":1100000000,\"reffleCard\":1100000000")), array(30)),
         {"NORMAL[0]", "\"findCard\""}},
        {"props that do not fit",
         file(array(2, 1, record(2, ",\"findCard\":20,\"reffleCard\":10")), array(30)),
         {"NORMAL[1]", "fit"}},
        {"negative prop", file(array(2), array(30, 3, record(4, ",\"bombCard\":-1"))), {"ENDLESS[3]", "bombCard"}},
        {"prop types as fruit",
         file(array(2), array(30, 0, record(1, ",\"diffNum\":41"))),
         {"ENDLESS[0]", "diffNum"}},
        {"no time", file(array(2, 0, record(1, ",\"gameTime\":0")), array(30)), {"NORMAL[0]", "gameTime"}},
        {"number text past int",
         file(array(2, 0, record(1, ",\"winScore\":\"2147483648\"")), array(30)),
         {"NORMAL[0]", "\"winScore\""}},
        {"empty NORMAL", file("[]", array(30)), {"\"NORMAL\"", "empty"}},
        // More levels than the saved progress tables can hold.
        {"too many levels", file(array(10001), array(30)), {"\"NORMAL\"", "10001"}},
        {"NORMAL twice",
         "{\"NORMAL\":" + array(2) + ",\"ENDLESS\":" + array(30) + ",\"NORMAL\":" + array(3) + "}",
         {"\"NORMAL\"", "more than once"}},
    };
    for (const Case& c : cases) {
        // The lists are not reset between cases, so they stay empty only as long as no case stores
        // part of its file.
        log.clear();
        EXPECT_FALSE(LevelConfig::LoadLevelText(c.text, "bad.txt")) << c.name;
        EXPECT_TRUE(GameConfig::levelList.empty()) << c.name;
        EXPECT_TRUE(GameConfig::endLesslevelList.empty()) << c.name;
        // Stops the test on a mismatch, since log[0] is read next.
        ASSERT_EQ(log.size(), 1u) << c.name << "\n" << allLog();
        EXPECT_NE(log[0].find("bad.txt"), std::string::npos) << log[0];
        for (const auto& part : c.logged)
            EXPECT_NE(log[0].find(part), std::string::npos) << c.name << ": " << log[0];
    }
}

TEST_F(LevelConfigTest, RefusedFileKeepsLevelsReadBefore) {
    ASSERT_TRUE(LevelConfig::LoadLevelText(file(array(4), array(30))));
    // The fault is in the last NORMAL record, after three good ones, so a loader that stored
    // records as it read them would show up here.
    EXPECT_FALSE(LevelConfig::LoadLevelText(file(array(4, 3, "{}"), array(30))));
    EXPECT_EQ(GameConfig::levelList.size(), 4u);
    EXPECT_EQ(GameConfig::endLesslevelList.size(), 30u);
}

TEST_F(LevelConfigTest, FileFromOverridePathAndUnreadableFile) {
    TempDir dir;
    std::string path = dir.file("mine.txt");
    ASSERT_TRUE(engine::Files::writeText(path, file(array(5), array(30))));
    EXPECT_NE(LevelConfig::LevelFilePath(), path);
    LevelConfig::SetLevelFileOverride(path);
    EXPECT_EQ(LevelConfig::LevelFilePath(), path);
    ASSERT_TRUE(LevelConfig::LoadLevelFile(LevelConfig::LevelFilePath())) << allLog();
    EXPECT_EQ(GameConfig::levelList.size(), 5u);

    // The lists are expected to be empty after this, so any level found below would come from the
    // failed load.
    GameConfig::init();
    EXPECT_FALSE(LevelConfig::LoadLevelFile(dir.file("absent.txt")));
    EXPECT_TRUE(GameConfig::levelList.empty());
    // One line in all: the successful load above must have logged nothing.
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("absent.txt"), std::string::npos) << log[0];
}

TEST_F(LevelConfigTest, ValidateNamesEachBrokenRule) {
    // Level 12 has 84 tiles, or 42 pairs. diffNum 16 includes the three prop types, which leaves
    // 13 fruit pairs; with 4 prop pairs that makes 17, and 200 seconds is well over one a pair.
    const LevelUO good{12, 1, 1, 1, 200, 400, 2, 1, 1, 16};
    EXPECT_TRUE(LevelConfig::Validate(good, 12).empty());
    struct Case {
        const char* name;
        LevelUO level;
        // Position in the list, counted from 1. It is compared with the id and also decides the
        // board size.
        int number;
        const char* problem;
    };
    // Changes a copy, so each case departs from the good level in one respect and must report
    // exactly one problem.
    auto with = [&](auto change) {
        LevelUO l = good;
        change(l);
        return l;
    };
    // diffNum 3 is used up by the three prop types, while 41 would mean 38 fruit types and so run
    // into tile type 38, the bomb. A limit of 41 seconds is one short of the 42 pairs.
    const Case cases[] = {
        {"id off its position", good, 13, "position"},
        {"no fruit", with([](LevelUO& l) { l.diffNum = 3; }), 12, "no fruit"},
        {"fruit over the prop types", with([](LevelUO& l) { l.diffNum = 41; }), 12, "prop tile types"},
        {"negative prop", with([](LevelUO& l) { l.bombCard = -1; }), 12, "negative"},
        // 12 tiles x 7 rows: 37 fruit pairs + 6 prop pairs > 42 pairs.
        {"props crowded out", with([](LevelUO& l) {
             l.diffNum = 40;
             l.findCard = 4;
         }),
         12, "do not fit"},
        {"too little time", with([](LevelUO& l) { l.gameTime = 41; }), 12, "second per pair"},
        {"negative bonus", with([](LevelUO& l) { l.winScore = -5; }), 12, "winScore"},
    };
    for (const Case& c : cases) {
        auto problems = LevelConfig::Validate(c.level, c.number);
        ASSERT_EQ(problems.size(), 1u) << c.name;
        EXPECT_NE(problems[0].find(c.problem), std::string::npos) << c.name << ": " << problems[0];
    }
    // The same record fits a bigger board: 60 tiles are too few, 98 enough.
    LevelUO wide = with([](LevelUO& l) {
        // 27 fruit pairs and 4 prop pairs make 31, one more than the 30 pairs of a 60-tile board
        // but well within the 49 of a 98-tile one. 60 seconds is enough for either.
        l.diffNum = 30;
        l.gameTime = 60;
    });
    // The id is set to the position first, so that the position rule does not decide the result.
    EXPECT_FALSE(LevelConfig::Validate((wide.id = 10, wide), 10).empty());
    EXPECT_TRUE(LevelConfig::Validate((wide.id = 21, wide), 21).empty());
}

TEST_F(LevelConfigTest, BoardTilesFollowTheBands) {
    // Both ends of each band are tried; 99 stands for the last band, which has no upper end here.
    for (auto [level, tiles] :
         {std::pair{1, 60}, {10, 60}, {11, 84}, {20, 84}, {21, 98}, {30, 98}, {31, 98}, {99, 98}})
        EXPECT_EQ(LevelConfig::BoardTiles(level), tiles) << level;
}

// Puts levels on boards of different sizes on one scale: 150 seconds at position 1 is 150 / 30 = 5
// a pair. Halving in whole numbers loses nothing, as the tile counts are even.
double secondsPerPair(const LevelUO& l, int number) {
    return double(l.gameTime) / (LevelConfig::BoardTiles(number) / 2);
}

TEST_F(LevelConfigTest, ShippedLevelFileIsLegalAndGetsHarder) {
    std::string path = LevelConfig::LevelFilePath();
    EXPECT_NE(path.find("assets/levels.txt"), std::string::npos) << path;
    ASSERT_TRUE(LevelConfig::LoadLevelFile(path)) << allLog();
    const auto& normal = GameConfig::levelList;
    const auto& endless = GameConfig::endLesslevelList;
    EXPECT_GE(normal.size(), 40u);
    // Exactly 30, because from board 31 on the endless mode takes its time limit from a formula
    // and no longer from a record.
    EXPECT_EQ(endless.size(), 30u);

    for (const auto* list : {&normal, &endless}) {
        const char* name = list == &normal ? "NORMAL" : "ENDLESS";
        for (std::size_t i = 0; i < list->size(); ++i) {
            const LevelUO& l = (*list)[i];
            int n = int(i) + 1;
            for (const auto& p : LevelConfig::Validate(l, n)) ADD_FAILURE() << name << " " << n << ": " << p;
            if (i == 0) continue;
            // Neighbours may be equal in fruit types, prop pairs and pace, so difficulty can rest
            // for a while but not drop. The previous level is measured with its own number, since
            // the board may grow between the two.
            const LevelUO& prev = (*list)[i - 1];
            EXPECT_GE(l.diffNum, prev.diffNum) << name << " " << n << " has fewer fruit types";
            EXPECT_GE(l.findCard + l.reffleCard + l.bombCard, prev.findCard + prev.reffleCard + prev.bombCard)
                << name << " " << n << " has fewer prop pairs";
            EXPECT_LE(secondsPerPair(l, n), secondsPerPair(prev, n - 1))
                << name << " " << n << " is slower paced";
            // Only the classic list has to pay more with each level.
            if (list == &normal) {
                EXPECT_GT(l.winScore, prev.winScore) << name << " " << n << " pays no more";
            }
        }
    }
    // The steps above would also pass on a flat list, so the ends are compared strictly.
    EXPECT_GT(normal.back().diffNum, normal.front().diffNum);
    EXPECT_LT(secondsPerPair(normal.back(), int(normal.size())), secondsPerPair(normal.front(), 1));
    // Board 31 onwards deals 40 types in 140 - 2n seconds; board 30 leads into it.
    EXPECT_GE(secondsPerPair(endless[29], 30), (140.0 - 2 * 31) / 49);
    // The bound above comes to 78 / 49, about 1.59 seconds a pair. The three prop types are taken
    // off before the types are compared.
    EXPECT_LE(endless[29].diffNum - 3, 40);
}

}  // namespace
