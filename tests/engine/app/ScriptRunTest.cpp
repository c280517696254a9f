/*
 * Drives the game as a child process through script lines on its standard input and judges it by
 * its exit code, its error output and the JSON state files it writes. The runs cover each way to
 * end: quit, end of input, a signal, a malformed line and a network wait that runs out. Exit code
 * 0 is a clean end, 2 a bad command line or script, and 128 plus the number a signal. The last
 * test calls the option parser directly, without a process.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/io/Image.h"
#include "support/GameProcess.h"
#include "support/HttpTestServer.h"
#include "engine/base/Options.h"

extern char** environ;

namespace fs = std::filesystem;
using engine::Options;

namespace {

using testsupport::appears;
using testsupport::Game;
using testsupport::slurp;

class ScriptRunTest : public ::testing::Test {
protected:
    // The process id and the test name together keep test programs running side by side out of
    // each other's folders. The folder is emptied first, since a process id can come round again
    // after a run that never reached TearDown.
    void SetUp() override {
        dir = fs::temp_directory_path() / ("duolink-script-" + std::to_string(getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    // "--script -" reads the commands from standard input. The data folder lies inside the test's
    // own folder and does not exist yet, so a game starts with no stored preferences.
    std::vector<std::string> headless() {
        return {"--headless", "--data-dir", (dir / "data").string(), "--script", "-"};
    }
    fs::path dir;
};

TEST_F(ScriptRunTest, CommandsRunAsTheyArriveThroughAPipe) {
    Game g(headless(), dir);
    ASSERT_TRUE(g.started());
    // The comment and the blank line must cost no frame: the state below reports frame 2 and a
    // time of 2/60 s.
    g.send("# warm up\n\nframes 2\nstate " + (dir / "a.json").string() + "\n");
    ASSERT_TRUE(appears(g, dir / "a.json")) << g.err();
    // The game has answered while its input is still open.
    EXPECT_TRUE(g.running());
    auto a = nlohmann::json::parse(slurp(dir / "a.json"));
    EXPECT_EQ(a["frame"], 2);
    EXPECT_NEAR(a["time"].get<double>(), 2.0 / 60, 1e-9);

    g.send("wait 0.5\ntap 400 240\nscreenshot " + (dir / "shot.png").string() + "\nstate " +
           (dir / "b.json").string() + "\n");
    ASSERT_TRUE(appears(g, dir / "b.json")) << g.err();
    // 2 frames from the first batch, 30 for "wait 0.5" at 60 frames a second, and 2 that tap and
    // screenshot add between them.
    EXPECT_EQ(nlohmann::json::parse(slurp(dir / "b.json"))["frame"], 2 + 30 + 2);
    engine::Image shot = engine::loadPng((dir / "shot.png").string());
    ASSERT_EQ(shot.width, 800);
    ASSERT_EQ(shot.height, 480);
    // The line after quit must not keep the game alive or change its exit code.
    g.send("quit\nframes 5\n");
    EXPECT_EQ(g.exitCode(), 0) << g.err();
    // Nothing with ".part" in its name may be left once the run is over, neither from the state
    // files nor from the screenshot. The search covers the whole path, so the test folder's name
    // must not contain it either.
    for (auto& e : fs::directory_iterator(dir)) EXPECT_EQ(e.path().string().find(".part"), std::string::npos);
}

// The shipped executable runs the stage's start-up sequence: the data store
// reads the (empty) preferences, which unlocks level 1.
TEST_F(ScriptRunTest, TheExecutableRunsTheStartUpSequence) {
    Game g(headless(), dir);
    ASSERT_TRUE(g.started());
    // Two frames are run before the state is taken, so that the start-up has happened by then.
    g.send("frames 2\nstate " + (dir / "s.json").string() + "\nquit\n");
    ASSERT_TRUE(appears(g, dir / "s.json")) << g.err();
    auto s = nlohmann::json::parse(slurp(dir / "s.json"));
    EXPECT_EQ(s["unlockLevel"], 1);
    EXPECT_EQ(s["currentLevelMarker"], 1);
    EXPECT_EQ(g.exitCode(), 0) << g.err();
}

TEST_F(ScriptRunTest, EndOfInputEndsTheRunCleanly) {
    Game g(headless(), dir);
    // The script has no quit, so the end of input alone has to finish the run, with the same exit
    // code as quit.
    g.send("frames 1\n");
    EXPECT_EQ(g.exitCode(), 0) << g.err();
}

TEST_F(ScriptRunTest, SigtermWhileWaitingForInputShutsDownCleanly) {
    Game g(headless(), dir);
    g.send("frames 1\nstate " + (dir / "a.json").string() + "\n");
    // The state file comes from the last command sent. Once it is there the game has nothing left
    // to do but wait for input, which is the moment the signal has to hit.
    ASSERT_TRUE(appears(g, dir / "a.json")) << g.err();
    g.signal(SIGTERM);
    // The shell's convention for a run ended by a signal: 143 where SIGTERM is 15.
    EXPECT_EQ(g.exitCode(), 128 + SIGTERM) << g.err();
    EXPECT_NE(g.err().find("signal"), std::string::npos) << g.err();
}

TEST_F(ScriptRunTest, MalformedLineStopsWithItsNumberAndExitCode2) {
    // One line for each kind of mistake: not a number, a negative time, too few operands, an
    // unknown command, an unknown word, and a missing operand. A run stops at its first bad line,
    // so each needs a game of its own.
    const char* bad[] = {"frames x", "wait -1", "tap 100", "teleport 1 2", "focus sideways", "state", "waitnet",
                         "waitnet soon"};
    for (const char* line : bad) {
        Game g(headless(), dir);
        // The bad line is the third, after a command and a comment, so ":3:" also shows that
        // comment lines are counted. The state command behind it must not run, hence no
        // never.json.
        g.send(std::string("frames 1\n# fine\n") + line + "\nstate " + (dir / "never.json").string() + "\n");
        EXPECT_EQ(g.exitCode(), 2) << line;
        EXPECT_NE(g.err().find(":3:"), std::string::npos) << line << ": " << g.err();
        EXPECT_FALSE(fs::exists(dir / "never.json")) << line;
    }
}

TEST_F(ScriptRunTest, WaitnetRunsUntilTheRepliesAreInAndGivesUpAfterItsSeconds) {
    // The handler holds this by reference and reads it for each request, so the second half can
    // slow the replies without a new server.
    double delay = 0.3;
    testsupport::HttpTestServer server(
        [&](const testsupport::HttpRequest&) { return testsupport::HttpReply(200, R"({"state":"error"})").delayed(delay); });
    const std::string port = std::to_string(server.port());
    auto args = headless();
    // All three sync ports lead to the one test server. They are given apart from the address
    // because --server refuses a URL with a port in it.
    args.insert(args.end(), {"--server", "http://127.0.0.1/", "--sync-ports", port + "," + port + "," + port});
    {
        // The start-up fetch goes out at 0.6 s; its reply activates the install.
        Game g(args, dir);
        // "wait 1" takes game time past the fetch at 0.6 s, but the reply needs 0.3 s of real
        // time, which headless frames do not wait for. Without waitnet the state could be written
        // before the reply is in.
        g.send("wait 1\nwaitnet 10\nstate " + (dir / "s.json").string() + "\n");
        EXPECT_EQ(g.exitCode(), 0) << g.err();
        auto s = nlohmann::json::parse(slurp(dir / "s.json"), nullptr, false);
        EXPECT_EQ(s["prefs"]["activate"], 1) << s.dump();
    }
    // Far longer than the 0.2 s waitnet is given below, so the reply cannot arrive in time. The
    // data folder goes too, so that the second game does not start with the activate value the
    // first one stored.
    delay = 5;
    fs::remove_all(dir / "data");
    Game g(args, dir);
    g.send("wait 1\nwaitnet 0.2\nstate " + (dir / "never.json").string() + "\n");
    EXPECT_EQ(g.exitCode(), 2);
    EXPECT_NE(g.err().find("still in flight"), std::string::npos) << g.err();
    EXPECT_FALSE(fs::exists(dir / "never.json"));
}

TEST_F(ScriptRunTest, BadCommandLinesExitWith2AndHelpAndVersionWith0) {
    struct Case {
        std::vector<std::string> args;
        int code;
        const char* output;  // expected in stdout (code 0) or stderr
    };
    // Bad usage is reported on stderr and names the option at fault, or the word "port" for a URL
    // that carries one. --sync-ports wants exactly three ports and refuses 0, --headless takes no
    // value, and --levels refuses a directory as well as a missing file.
    const Case cases[] = {
        {{"--bogus"}, 2, "--bogus"},
        {{"--size", "0x5"}, 2, "--size"},
        {{"--size", "800"}, 2, "--size"},
        {{"--seed", "abc"}, 2, "--seed"},
        {{"--log-level", "loud"}, 2, "--log-level"},
        {{"--renderer", "vulkan"}, 2, "--renderer"},
        {{"--script"}, 2, "--script"},
        {{"--headless=yes"}, 2, "--headless"},
        {{"--server", "notaurl"}, 2, "--server"},
        {{"--server", "ftp://sync.example.org/"}, 2, "--server"},
        {{"--server", "http://sync.example.org:18080/"}, 2, "port"},
        {{"--content-server", "file:///etc/"}, 2, "--content-server"},
        {{"--sync-ports", "7538,7539"}, 2, "--sync-ports"},
        {{"--sync-ports", "0,7539,7540"}, 2, "--sync-ports"},
        {{"--sync-ports", "7538,7539,7540,7541"}, 2, "--sync-ports"},
        {{"--levels", "/nonexistent/levels.txt"}, 2, "--levels"},
        {{"--levels", "/"}, 2, "--levels"},
        {{"--version"}, 0, "duolink "},
        {{"--help"}, 0, "--script FILE"},
    };
    for (auto& c : cases) {
        Game g(c.args, dir);
        EXPECT_EQ(g.exitCode(), c.code) << c.args[0];
        std::string text = c.code == 0 ? g.out() : g.err();
        EXPECT_NE(text.find(c.output), std::string::npos) << c.args[0] << ": " << text;
    }
}

TEST(OptionsParse, StoresEveryValueAndPicksTheSeed) {
    const char* argv[] = {"duolink",
                          "--headless",
                          "--size",
                          "640x360",
                          "--seed",
                          "9",
                          "--data-dir",
                          "d",
                          "--levels",
                          DUOLINK_SOURCE_DIR "/assets/levels.txt",
                          "--server",
                          "http://s",
                          "--content-server=http://c",
                          "--sync-ports",
                          "41000,41001,65535",
                          "--debug",
                          "--log-level",
                          "warn",
                          "--renderer",
                          "software",
                          "--script=-"};
    Options o;
    std::string msg;
    ASSERT_EQ(Options::parse(static_cast<int>(std::size(argv)), argv, o, msg), Options::Outcome::Run) << msg;
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.width, 640);
    EXPECT_EQ(o.height, 360);
    EXPECT_EQ(o.effectiveSeed(), 9u);
    EXPECT_EQ(o.dataDir, "d");
    EXPECT_EQ(o.levels, DUOLINK_SOURCE_DIR "/assets/levels.txt");
    EXPECT_EQ(o.server, "http://s");
    EXPECT_EQ(o.contentServer, "http://c");
    EXPECT_EQ(o.syncPorts, (std::array<int, 3>{41000, 41001, 65535}));
    EXPECT_TRUE(o.debug);
    EXPECT_EQ(o.logLevel, engine::LogLevel::Warn);
    EXPECT_EQ(o.script, "-");
    EXPECT_EQ(o.renderer, Options::Renderer::Software);

    const char* scripted[] = {"duolink", "--script", "run.txt"};
    // Parses into the same object on purpose: it still holds the values from above, so a width of
    // 0 and empty sync ports show that nothing is carried over from an earlier parse.
    ASSERT_EQ(Options::parse(3, scripted, o, msg), Options::Outcome::Run);
    EXPECT_EQ(o.effectiveSeed(), 1u) << "scripted runs reproduce without --seed";
    EXPECT_EQ(o.width, 0) << "parse starts from defaults";
    EXPECT_EQ(o.renderer, Options::Renderer::Auto);
    EXPECT_EQ(o.syncPorts, (std::array<int, 3>{})) << "the protocol's ports unless given";
}

}  // namespace
