// Two copies of the game, each on a data folder of its own, and one
// duolink-server on loopback: what each player enters reaches the other's
// leaderboard page in order, and what the server refuses changes nothing.

#include <filesystem>
#include <memory>
#include <string>

#include "engine/io/Paths.h"
#include "engine/io/Prefs.h"
#include "leaderboard/LeaderboardClient.h"
#include "support/ScriptTest.h"
#include "support/ServerProcess.h"

namespace {

using testsupport::Game;
using testsupport::json;
using testsupport::ServerProcess;
namespace fs = std::filesystem;

// Lets what is in flight finish in real time. The bound is only a ceiling,
// generous for a loaded machine where a sanitized server answers slowly.
constexpr const char* kNet = "waitnet 30\n";

class LeaderboardScriptTest : public testsupport::ScriptTest {
protected:
    std::string prefix() const override { return "duolink-leaderboard"; }
    std::unique_ptr<Game> player(const std::string& name) {
        fs::create_directories(dir / name);
        std::vector<std::string> args{"--headless", "--size", "1200x720", "--data-dir", (dir / name / "data").string(),
                                      "--script", "-"};
        for (auto& a : server.gameArgs()) args.push_back(a);
        return std::make_unique<Game>(args, dir / name);
    }
    // Menu → level 1 → a cleared board, `dawdle` seconds late → the menu.
    void winLevelOne(Game& g, int dawdle) {
        step(g, "wait 1\ntapname AdventureButton\nwait 1.5\ntaplevel 1\nwait 1.8\ntapname PlayBtn\nwait 0.8\n" +
                    std::string(dawdle ? "wait " + std::to_string(dawdle) + "\n" : ""));
        bot(g);
        json s = step(g, "wait 2\n");
        ASSERT_EQ(s["windows"], json::array({"LevelWin"})) << s.dump();
        // The win window leads to the map, the map's back button to the menu.
        s = step(g, "tapname MenuBtn\nwait 1.5\ntapname BackButton\nwait 1.5\n");
        ASSERT_EQ(s["page"], "MenuPage");
    }
    // Opens the trophy's page (unless it is open) and waits for the
    // server's answer.
    json board(Game& g) {
        json s = step(g, "");
        if (s["page"] != "LeaderboardPage") s = step(g, "tapname RankBtn\nwait 1.5\n");
        for (int i = 0; i < 20 && s["leaderboard"].value("state", "") != "online" &&
                        s["leaderboard"].value("state", "") != "offline";
             ++i)
            s = step(g, std::string(kNet) + "wait 0.5\n");
        return s["leaderboard"].is_object() ? s["leaderboard"] : json::object();
    }

    ServerProcess server;
};

TEST_F(LeaderboardScriptTest, TwoPlayersSeeEachOtherInOrder) {
    ASSERT_TRUE(server.error().empty()) << server.error();
    auto ann = player("ann");
    ASSERT_TRUE(ann->started());
    winLevelOne(*ann, 0);
    step(*ann, "tapname RankBtn\nwait 1\ntapname NameButton\ntype Ann\nkey Return\nwait 0.5\n");
    // The new name goes with the next request the sync spacing allows.
    json a = step(*ann, "wait 6\n" + std::string(kNet))["leaderboard"];
    // The board read may be answered before the upload that carries the
    // name: the next read shows the row.
    for (int i = 0; i < 10 && !(a["lines"].is_array() && !a["lines"].empty() &&
                                std::string(a["lines"][0]).rfind("1. ", 0) == 0);
         ++i)
        a = step(*ann, "wait 1\n" + std::string(kNet))["leaderboard"];
    ASSERT_EQ(a.value("state", ""), "online") << a.dump();
    EXPECT_EQ(std::string(a["lines"][0]).rfind("1. Ann  (you) 6,460", 0), 0u) << a.dump();

    auto bea = player("bea");
    winLevelOne(*bea, 20);
    step(*bea, "tapname RankBtn\nwait 1\ntapname NameButton\ntype Bea\nkey Return\nwait 0.5\n");
    // The name is refused on screen when it is empty, and kept otherwise.
    json b = step(*bea, "tapname NameButton\nkey Return\n")["leaderboard"];
    EXPECT_EQ(b.value("problem", ""), "The name is empty");
    b = step(*bea, "key Escape\nwait 6\n" + std::string(kNet) + "tapname BackButton\nwait 1.5\n")["leaderboard"];
    b = board(*bea);
    ASSERT_EQ(b.value("state", ""), "online") << b.dump();
    ASSERT_GE(b["lines"].size(), 2u) << b.dump();
    const std::string first = b["lines"][0], second = b["lines"][1];
    EXPECT_EQ(first.rfind("1. Ann ", 0), 0u) << "the faster clear scores more: " << b.dump();
    EXPECT_EQ(second.rfind("2. Bea  (you) ", 0), 0u) << b.dump();

    shot(*bea, "leaderboard-online");
    step(*bea, "");
    // Ann, back a little later, sees Bea too.
    step(*ann, "wait 6\n" + std::string(kNet) + "tapname BackButton\nwait 1.5\n");
    a = board(*ann);
    ASSERT_GE(a["lines"].size(), 2u) << a.dump();
    EXPECT_EQ(std::string(a["lines"][0]).rfind("1. Ann  (you) ", 0), 0u) << a.dump();
    EXPECT_EQ(std::string(a["lines"][1]).rfind("2. Bea ", 0), 0u) << a.dump();

    // A daily time no player can make (kept by a damaged or edited store) is
    // refused: the server keeps nothing of the request, the page says so and
    // the game lets the result go.
    const std::string before = server.admin({"leaderboard", "show", "classic"}).out;
    ann->send("quit\n");
    ann.reset();
    {
        engine::Paths::setDataDir((dir / "ann" / "data").string());
        engine::Prefs::instance().setString("DailyKept", duolink::LeaderboardClient::today() + "|1000");
        engine::Prefs::reset();
        engine::Paths::reset();
    }
    ann = player("ann");
    step(*ann, "wait 6\n");
    a = board(*ann);
    EXPECT_EQ(a.value("state", ""), "offline") << a.dump();
    EXPECT_EQ(a["lines"], json::array({" Your best 6,460"})) << "the kept best, before the level file is read";
    shot(*ann, "leaderboard-offline");
    step(*ann, "");
    EXPECT_EQ(server.admin({"leaderboard", "show", "classic"}).out, before);
}

}  // namespace
