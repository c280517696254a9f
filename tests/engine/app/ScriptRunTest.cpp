#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/io/Image.h"
#include "support/HttpTestServer.h"
#include "engine/base/Options.h"

extern char** environ;

namespace fs = std::filesystem;
using engine::Options;

namespace {

std::string slurp(const fs::path& p) {
    std::ifstream f(p);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// The real game binary with a pipe on its standard input.
class Game {
public:
    Game(const std::vector<std::string>& args, const fs::path& dir)
        : out_(dir / "out.txt"), err_(dir / "err.txt") {
        int fds[2];
        if (pipe(fds) != 0) return;
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_adddup2(&fa, fds[0], 0);
        posix_spawn_file_actions_addclose(&fa, fds[1]);
        posix_spawn_file_actions_addopen(&fa, 1, out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&fa, 2, err_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        std::vector<std::string> all{DUOLINK_BINARY};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (auto& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, DUOLINK_BINARY, &fa, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&fa);
        close(fds[0]);
        in_ = fds[1];
    }
    ~Game() {
        closeInput();
        if (pid_ > 0 && !exited_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    bool started() const { return pid_ > 0; }
    void signal(int sig) { kill(pid_, sig); }
    void send(const std::string& text) {
        ASSERT_EQ(write(in_, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    }
    void closeInput() {
        if (in_ >= 0) close(in_);
        in_ = -1;
    }
    bool running() {
        if (exited_) return false;
        int st = 0;
        if (waitpid(pid_, &st, WNOHANG) == pid_) {
            exited_ = true;
            status_ = st;
        }
        return !exited_;
    }
    int exitCode() {
        closeInput();
        if (!exited_) {
            waitpid(pid_, &status_, 0);
            exited_ = true;
        }
        return WIFEXITED(status_) ? WEXITSTATUS(status_) : 128 + WTERMSIG(status_);
    }
    std::string out() const { return slurp(out_); }
    std::string err() const { return slurp(err_); }

private:
    fs::path out_, err_;
    pid_t pid_ = -1;
    int in_ = -1;
    bool exited_ = false;
    int status_ = 0;
};

// Waits for the game to produce `p` (or to exit); a generous bound only so
// a broken build cannot hang the suite.
bool appears(Game& g, const fs::path& p) {
    for (int i = 0; i < 6000; ++i) {
        if (fs::exists(p)) return true;
        if (!g.running()) return fs::exists(p);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

class ScriptRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("duolink-script-" + std::to_string(getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    std::vector<std::string> headless() {
        return {"--headless", "--data-dir", (dir / "data").string(), "--script", "-"};
    }
    fs::path dir;
};

TEST_F(ScriptRunTest, CommandsRunAsTheyArriveThroughAPipe) {
    Game g(headless(), dir);
    ASSERT_TRUE(g.started());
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
    EXPECT_EQ(nlohmann::json::parse(slurp(dir / "b.json"))["frame"], 2 + 30 + 2);
    engine::Image shot = engine::loadPng((dir / "shot.png").string());
    ASSERT_EQ(shot.width, 800);
    ASSERT_EQ(shot.height, 480);
    g.send("quit\nframes 5\n");
    EXPECT_EQ(g.exitCode(), 0) << g.err();
    for (auto& e : fs::directory_iterator(dir)) EXPECT_EQ(e.path().string().find(".part"), std::string::npos);
}

TEST_F(ScriptRunTest, EndOfInputEndsTheRunCleanly) {
    Game g(headless(), dir);
    g.send("frames 1\n");
    EXPECT_EQ(g.exitCode(), 0) << g.err();
}

TEST_F(ScriptRunTest, SigtermWhileWaitingForInputShutsDownCleanly) {
    Game g(headless(), dir);
    g.send("frames 1\nstate " + (dir / "a.json").string() + "\n");
    ASSERT_TRUE(appears(g, dir / "a.json")) << g.err();
    g.signal(SIGTERM);
    EXPECT_EQ(g.exitCode(), 0) << g.err();
}

TEST_F(ScriptRunTest, MalformedLineStopsWithItsNumberAndExitCode2) {
    const char* bad[] = {"frames x", "wait -1", "tap 100", "teleport 1 2", "focus sideways", "state", "waitnet",
                         "waitnet soon"};
    for (const char* line : bad) {
        Game g(headless(), dir);
        g.send(std::string("frames 1\n# fine\n") + line + "\nstate " + (dir / "never.json").string() + "\n");
        EXPECT_EQ(g.exitCode(), 2) << line;
        EXPECT_NE(g.err().find(":3:"), std::string::npos) << line << ": " << g.err();
        EXPECT_FALSE(fs::exists(dir / "never.json")) << line;
    }
}

TEST_F(ScriptRunTest, WaitnetRunsUntilTheRepliesAreInAndGivesUpAfterItsSeconds) {
    double delay = 0.3;
    testsupport::HttpTestServer server(
        [&](const testsupport::HttpRequest&) { return testsupport::HttpReply(200, R"({"state":"error"})").delayed(delay); });
    auto args = headless();
    args.insert(args.end(), {"--server", server.url("/s/")});
    {
        // The start-up fetch goes out at 0.6 s; its reply activates the install.
        Game g(args, dir);
        g.send("wait 1\nwaitnet 10\nstate " + (dir / "s.json").string() + "\n");
        EXPECT_EQ(g.exitCode(), 0) << g.err();
        auto s = nlohmann::json::parse(slurp(dir / "s.json"), nullptr, false);
        EXPECT_EQ(s["prefs"]["activate"], 1) << s.dump();
    }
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
    const Case cases[] = {
        {{"--bogus"}, 2, "--bogus"},
        {{"--size", "0x5"}, 2, "--size"},
        {{"--size", "800"}, 2, "--size"},
        {{"--seed", "abc"}, 2, "--seed"},
        {{"--log-level", "loud"}, 2, "--log-level"},
        {{"--script"}, 2, "--script"},
        {{"--headless=yes"}, 2, "--headless"},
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
                          "l.txt",
                          "--server",
                          "http://s",
                          "--content-server=http://c",
                          "--debug",
                          "--log-level",
                          "warn",
                          "--script=-"};
    Options o;
    std::string msg;
    ASSERT_EQ(Options::parse(static_cast<int>(std::size(argv)), argv, o, msg), Options::Outcome::Run) << msg;
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.width, 640);
    EXPECT_EQ(o.height, 360);
    EXPECT_EQ(o.effectiveSeed(), 9u);
    EXPECT_EQ(o.dataDir, "d");
    EXPECT_EQ(o.levels, "l.txt");
    EXPECT_EQ(o.server, "http://s");
    EXPECT_EQ(o.contentServer, "http://c");
    EXPECT_TRUE(o.debug);
    EXPECT_EQ(o.logLevel, engine::LogLevel::Warn);
    EXPECT_EQ(o.script, "-");

    const char* scripted[] = {"duolink", "--script", "run.txt"};
    ASSERT_EQ(Options::parse(3, scripted, o, msg), Options::Outcome::Run);
    EXPECT_EQ(o.effectiveSeed(), 1u) << "scripted runs reproduce without --seed";
    EXPECT_EQ(o.width, 0) << "parse starts from defaults";
}

}  // namespace
