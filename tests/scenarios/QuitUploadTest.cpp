#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <thread>

#include "engine/io/Files.h"
#include "engine/io/Prefs.h"
#include "support/HttpTestServer.h"
#include "support/ScriptTest.h"
#include "support/ServerProcess.h"

// The progress upload the quit sends, through the real executable: it goes
// out before the process ends, and one that cannot finish is sent by a
// later run. A kill during the wait at quit loses nothing saved.
namespace {

using nlohmann::json;
using testsupport::Game;
using testsupport::HttpReply;
using testsupport::HttpRequest;
using testsupport::HttpTestServer;
using testsupport::ServerProcess;

constexpr const char* kClassic = "tapname AdventureButton\n";
constexpr const char* kPlay = "tapname PlayBtn\n";

class QuitUploadTest : public testsupport::ScriptTest {
protected:
    std::string prefix() const override { return "duolink-quit-upload"; }
    // The game pointed at a server: "--server URL" and its ports.
    std::unique_ptr<Game> launchOn(const std::vector<std::string>& server) {
        std::vector<std::string> args{"--headless", "--size", "1200x720", "--data-dir", (dir / "data").string(),
                                      "--script", "-"};
        args.insert(args.end(), server.begin(), server.end());
        return std::make_unique<Game>(args, dir);
    }
    // A sync server on the game's progress port that answers fetches at
    // once and holds every upload unanswered.
    std::unique_ptr<HttpTestServer> holdingServer(std::string& base) {
        for (int attempt = 0; attempt < 8; ++attempt) {
            std::string address = testsupport::randomLoopbackAddress();
            try {
                auto s = std::make_unique<HttpTestServer>(
                    [](const HttpRequest& r) {
                        if (!r.field("score").empty()) return HttpReply(200, R"({"state":"success"})").delayed(60);
                        return HttpReply(200, R"({"state":"success","type":1})");
                    },
                    address, 7538);
                base = "http://" + address + "/";
                return s;
            } catch (const std::exception&) {
                // taken: another address
            }
        }
        return nullptr;
    }
    static size_t uploads(const HttpTestServer& s) {
        size_t n = 0;
        for (auto& r : s.requests()) n += !r.field("score").empty();
        return n;
    }
};

TEST_F(QuitUploadTest, AWinGoesOutAtQuitOrFromTheNextRunAndAKillDuringTheWaitLosesNothing) {
    std::string holdingBase;
    auto holding = holdingServer(holdingBase);
    ASSERT_TRUE(holding) << "no loopback address with the progress port free";

    // Level 1 won, then quit while the server holds the upload.
    auto g = launchOn({"--server", holdingBase, "--sync-ports", "7538,7539,7540"});
    ASSERT_TRUE(g->started());
    json s = step(*g, std::string("wait 1\n") + kClassic + "wait 1.5\ntaplevel 1\nwait 1.8\n" + kPlay + "wait 0.8\n");
    ASSERT_GT(bot(*g), 0);
    s = step(*g, "wait 6\n");
    ASSERT_EQ(s["unlockLevel"], 2) << s.dump();
    const std::string savedScores = s["prefs"]["levelScoreString"];
    EXPECT_EQ(s["prefs"]["uploadPending"], 1);
    g->send("quit\n");
    bool sent = false;
    for (int i = 0; i < 500 && !sent; ++i) {
        sent = uploads(*holding) > 0;
        if (!sent) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(sent) << "the upload never left the quitting game\n" << g->err();
    // Still waiting for the reply: killed there.
    ASSERT_TRUE(g->running()) << "the game did not wait for its upload";
    ::kill(g->pid(), SIGKILL);
    EXPECT_EQ(g->exitCode(), 128 + SIGKILL);
    EXPECT_EQ(holding->requests().back().field("lScoreString"), savedScores);

    // The next run, on a real server: the win is there, still marked unsent,
    // and its quit uploads it.
    ServerProcess server;
    ASSERT_TRUE(server.error().empty()) << server.error();
    auto again = launchOn(server.gameArgs());
    s = step(*again, std::string("wait 1\n") + kClassic + "wait 6\n");
    EXPECT_EQ(s["prefs"]["levelScoreString"], savedScores);
    EXPECT_EQ(s["prefs"]["uploadPending"], 1);
    EXPECT_EQ(s["unlockLevel"], 2);
    again->send("quit\n");
    EXPECT_EQ(again->exitCode(), 0) << again->err();

    auto id = engine::Files::readText((dir / "data" / "device-id").string());
    ASSERT_TRUE(id);
    std::string shown = server.admin({"device", "show", id->substr(0, id->find('\n'))}).out;
    EXPECT_NE(shown.find("level scores  " + savedScores), std::string::npos) << shown;

    // Confirmed by the server: nothing is left to send.
    engine::Prefs prefs;
    prefs.open((dir / "data").string());
    EXPECT_FALSE(prefs.has("uploadPending"));
    EXPECT_EQ(prefs.getString("levelScoreString"), savedScores);
}

}  // namespace
