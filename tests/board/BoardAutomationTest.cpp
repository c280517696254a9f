/*
 * Checks how a board looks and responds to automation: the state snapshot written as JSON, and the
 * command that taps a cell. A board is laid out from text through the fixture, then read and
 * driven through the engine's automation registry. Registration comes after the fixture's own
 * set-up, and a successful tap is followed by a frame before its effect is checked.
 */
#include "support/BoardFixture.h"
#include "board/BoardAutomation.h"

using duolink::Data;

class BoardAutomation : public BoardFixture {
protected:
    void SetUp() override {
        BoardFixture::SetUp();
        duolink::registerBoardAutomation();
    }
    nlohmann::json state() const {
        nlohmann::json out = nlohmann::json::object();
        engine::Automation::fillState(out);
        return out;
    }
    bool tapcell(std::vector<std::string> args, std::string& error) const {
        const auto* cmd = engine::Automation::command("tapcell");
        return cmd && (*cmd)(args, error);
    }
};

TEST_F(BoardAutomation, SnapshotShowsTheBoard) {
    Data::gameMode.clear();
    Data::currentLevel = 0;
    auto s = state();
    EXPECT_TRUE(s["mode"].is_null());
    EXPECT_TRUE(s["board"].is_null());

    Data::gameMode = Data::NORMAL;
    GameManager& g = layout(4, {"1 0 2", "2 3 1"});
    // One tap leaves one tile selected, which the snapshot must list as [row, col], both counted
    // from 1.
    g.oneClick(g.cardAt(2, 3));
    g._allTime = 90;
    g._time = 5;
    s = state();
    EXPECT_EQ(s["mode"], "NORMAL");
    EXPECT_EQ(s["currentLevel"], 4);
    const auto& b = s["board"];
    EXPECT_EQ(b["rows"], 2);
    EXPECT_EQ(b["cols"], 3);
    EXPECT_EQ(b["cells"], nlohmann::json::parse("[[1,0,2],[2,3,1]]"));
    EXPECT_EQ(b["selected"], nlohmann::json::parse("[[2,3]]"));
    EXPECT_EQ(b["paused"], false);
    EXPECT_EQ(b["timeLimit"], 90);
    EXPECT_EQ(b["timeUsed"], 5);
    EXPECT_EQ(b["pairScore"], 0);
    EXPECT_EQ(b["combo"], 0);
    EXPECT_EQ(b["tasks"], nlohmann::json::parse("[\"lineDis\"]"));
    // Dropping the manager must turn the board entry back to null although the game mode is still
    // set.
    gm.reset();
    EXPECT_TRUE(state()["board"].is_null());
}

TEST_F(BoardAutomation, TapcellTapsTheTileOnScreen) {
    std::string error;
    EXPECT_FALSE(tapcell({"1", "1"}, error));
    EXPECT_EQ(error, "tapcell: no board");
    GameManager& g = layout(1, {"1 0 1 0", "2 3 3 2"});
    frame();
    // Cell (1,4) holds 0, so the command must refuse it and say why.
    EXPECT_FALSE(tapcell({"1", "4"}, error));
    EXPECT_NE(error.find("empty"), std::string::npos);
    EXPECT_FALSE(tapcell({"x"}, error));
    EXPECT_TRUE(tapcell({"1", "1"}, error)) << error;
    frame();
    EXPECT_EQ(g._firMc.get(), g.cardAt(1, 1));
    // An empty cell is all that lies between the two 1s, so the second tap links them, removes
    // both and pays 100.
    EXPECT_TRUE(tapcell({"1", "3"}, error)) << error;
    frame();
    EXPECT_EQ(g.cardAt(1, 1), nullptr);
    EXPECT_EQ(g._totalScore, 100);
}
