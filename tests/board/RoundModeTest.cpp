/*
 * Checks that the name in Data::gameMode picks the rules of a round and that the classic and
 * endless modes answer differently about time limits, records, scores and props. The fixture fills
 * both level lists with times that tell the lists apart. Modes registered through add are found by
 * name, and a name without a mode falls back to endless.
 */
#include <gtest/gtest.h>

#include "board/Data.h"
#include "board/RoundMode.h"
#include "data/GameConfig.h"

namespace {

using duolink::Data;
using duolink::RoundMode;

class RoundModeTest : public ::testing::Test {
protected:
    void SetUp() override {
        duolink::GameConfig::reset();
        Data::reset();
        // Goes one past the 30 records endless uses, so that its answer for board 31 can be told
        // from the record that exists there.
        for (int i = 1; i <= 31; ++i) {
            duolink::LevelUO classic, endless;
            classic.id = endless.id = i;
            classic.gameTime = 100 + i;
            endless.gameTime = 200 + i;
            duolink::GameConfig::levelList.push_back(classic);
            duolink::GameConfig::endLesslevelList.push_back(endless);
        }
    }
    void TearDown() override {
        duolink::GameConfig::reset();
        Data::reset();
    }
};

// A mode of its own, as free play adds one.
class OtherMode final : public RoundMode {
public:
    const duolink::LevelUO* levelRecord(int) const override { return nullptr; }
    bool dealsFromRecord(int) const override { return false; }
    int timeLimit(int) const override { return 0; }
    Props shownProps() const override { return {}; }
    void won(duolink::GameManager&) const override {}
};

TEST_F(RoundModeTest, TheModeNameChoosesWhatTheRoundIsAsked) {
    // Static, so the registered pointer stays valid after the test body ends.
    static const OtherMode other;
    RoundMode::add("OTHER", &other);
    RoundMode::add(Data::NORMAL, &other);  // classic stays classic
    struct Case {
        const char* name;
        const RoundMode* mode;
    };
    // Names match by exact case, so "normal" falls back to endless just as the empty name does.
    for (const Case& c :
         {Case{"NORMAL", &RoundMode::classic()}, Case{"ENDLESS", &RoundMode::endless()},
          Case{"", &RoundMode::endless()}, Case{"normal", &RoundMode::endless()}, Case{"OTHER", &other}}) {
        Data::gameMode = c.name;
        EXPECT_EQ(&RoundMode::current(), c.mode) << c.name;
    }
    // Registering null takes the mode out again.
    RoundMode::add("OTHER", nullptr);
    Data::gameMode = "OTHER";
    EXPECT_EQ(&RoundMode::current(), &RoundMode::endless());
}

TEST_F(RoundModeTest, ClassicAndEndlessAnswerAsTheirRoundsDid) {
    const RoundMode& classic = RoundMode::classic();
    const RoundMode& endless = RoundMode::endless();
    EXPECT_EQ(classic.timeLimit(3), 103);
    // No record 99 exists, so the limit is 0.
    EXPECT_EQ(classic.timeLimit(99), 0);
    EXPECT_EQ(endless.timeLimit(30), 230);
    // 140 - 2 * 31 = 78, where the record would give 231. At board 70 the same sum reaches 0, and
    // the limit stays at 20.
    EXPECT_EQ(endless.timeLimit(31), 78);  // past 30 by formula, not by record
    EXPECT_EQ(endless.timeLimit(70), 20);
    EXPECT_TRUE(classic.dealsFromRecord(31));
    EXPECT_TRUE(endless.dealsFromRecord(30));
    EXPECT_FALSE(endless.dealsFromRecord(31));
    EXPECT_EQ(classic.levelRecord(2)->gameTime, 102);
    EXPECT_EQ(endless.levelRecord(2)->gameTime, 202);
    EXPECT_TRUE(classic.showsScore() && !classic.combos());
    EXPECT_TRUE(!endless.showsScore() && endless.combos());
    // Endless shows these counts, while classic still answers 1 for the bomb although bombNum is
    // 0.
    Data::findNum = 2, Data::bombNum = 0, Data::riffleNum = 5;
    EXPECT_EQ(endless.shownProps().find, 2);
    EXPECT_EQ(endless.shownProps().riffle, 5);
    EXPECT_EQ(classic.shownProps().bomb, 1);
}

}  // namespace
