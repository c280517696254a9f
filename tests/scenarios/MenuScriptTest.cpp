/*
 * Runs the game binary as a child process, feeds it a script on standard input and judges the run
 * by what it leaves behind: the exit code, the error output, JSON snapshots and screenshots.
 * Everything passes through one temporary folder per test, so the script has to name its output
 * files with the same folder that the checks read from. The run is synchronous, and results are
 * read only after it has returned. A second run in one test overwrites the script and both output
 * files but keeps the game's data folder.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "engine/io/Files.h"
#include "engine/io/Image.h"
#include "support/ClosedPorts.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// A file that can't be opened gives an empty string, which the JSON parser then rejects with an
// exception, so a snapshot that was never written fails the test.
std::string slurp(const fs::path& p) {
    std::ifstream f(p);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// The real game binary, headless, reading a script on its standard input.
class MenuScriptTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name together keep tests that run at the same time out of each
        // other's folders.
        dir = fs::temp_directory_path() / ("duolink-menu-" + std::to_string(getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Runs the script to its end; the exit code.
    int play(const std::string& script) {
        {
            // The temporary stream closes at the end of this statement, so the script is fully on
            // disk before the child opens it.
            std::ofstream(dir / "script.txt") << script;
        }
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        // Named strings, because the pointers handed to the file actions must stay valid until the
        // spawn.
        const std::string in = (dir / "script.txt").string(), out = (dir / "out.txt").string(),
                          err = (dir / "err.txt").string();
        posix_spawn_file_actions_addopen(&fa, 0, in.c_str(), O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&fa, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&fa, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        std::vector<std::string> args{DUOLINK_BINARY, "--headless", "--data-dir", (dir / "data").string(),
                                      "--script", "-"};
        for (auto& a : testsupport::ClosedPorts::get().gameArgs()) args.push_back(a);
        std::vector<char*> argv;
        // These pointers go into the strings of args, so the list must be complete first: a later
        // push_back could move them.
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_t pid = -1;
        const int spawned = posix_spawn(&pid, DUOLINK_BINARY, &fa, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&fa);
        // posix_spawn returns its error instead of setting errno; -1 can't be mistaken for an exit
        // code, which is 0 to 255.
        if (spawned != 0) return -1;
        int status = 0;
        waitpid(pid, &status, 0);
        // Death by a signal is reported as a shell does it: signal 11 gives 139.
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    nlohmann::json state(const std::string& name) { return nlohmann::json::parse(slurp(dir / name)); }
    std::string path(const std::string& name) const { return (dir / name).string(); }
    // Whether the picture is strongly red at a design point (the headless
    // window is 800 x 480, one pixel a design pixel).
    bool redAt(const std::string& shot, const nlohmann::json& centre) const {
        auto bytes = engine::Files::readBytes(path(shot));
        if (!bytes) return false;
        engine::Image img = engine::decodePng(*bytes);
        const int x = static_cast<int>(centre[0].get<double>()), y = static_cast<int>(centre[1].get<double>());
        // Keeps the 5 x 5 sample inside the picture: at a width of 800, x may run from 2 to 797.
        if (x < 2 || y < 2 || x + 2 >= img.width || y + 2 >= img.height) {
            ADD_FAILURE() << "(" << x << ", " << y << ") is off the picture";
            return false;
        }
        int red = 0;
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx) {
                const std::uint8_t* p = img.pixel(x + dx, y + dy);
                if (p[0] > 170 && p[1] < 90 && p[2] < 90) ++red;
            }
        // Five of the 25 pixels are enough, as many as a one-pixel diagonal through the square
        // covers.
        return red >= 5;
    }

    fs::path dir;
};

TEST_F(MenuScriptTest, TheGameOpensOnItsMenuAndItsSwitchesWork) {
    const std::string script = "frames 5\n"
                               "state " + path("start.json") + "\n"
                               "screenshot " + path("before.png") + "\n"
                               "tapname SoundBtn\n"
                               "tapname MusicBtn\n"
                               "frames 10\n"
                               "state " + path("off.json") + "\n"
                               "screenshot " + path("after.png") + "\n"
                               "host CallBackNetState 1\n"
                               "state " + path("net.json") + "\n";
    ASSERT_EQ(play(script), 0) << slurp(dir / "err.txt");
    auto start = state("start.json");
    EXPECT_EQ(start["page"], "MenuPage");
    EXPECT_EQ(start["transition"], false);
    EXPECT_EQ(start["switches"], (nlohmann::json{{"music", true}, {"sound", true}}));
    for (const char* field : {"AdventureButton", "ArcadeButton", "MusicBtn", "SoundBtn", "FeedBackBtn", "RankBtn"})
        EXPECT_TRUE(start["buttons"].contains(field)) << field;
    EXPECT_FALSE(start["buttons"].contains("MusicX")) << "a cross takes no pointer input";

    auto off = state("off.json");
    EXPECT_EQ(off["switches"], (nlohmann::json{{"music", false}, {"sound", false}}));
    for (const char* field : {"MusicBtn", "SoundBtn"}) {
        SCOPED_TRACE(field);
        // Both pictures are sampled at the button centres from the first snapshot, since the
        // crosses are not listed among the buttons.
        EXPECT_FALSE(redAt("before.png", start["buttons"][field])) << "no cross while on";
        EXPECT_TRUE(redAt("after.png", start["buttons"][field])) << "the red cross once off";
    }
    // A button that was not tapped shows that the red belongs to the switches and not to the whole
    // picture.
    EXPECT_FALSE(redAt("after.png", start["buttons"]["FeedBackBtn"]));
    EXPECT_EQ(state("net.json")["netAvailable"], true) << "the callback reached AndroidManager";
}

TEST_F(MenuScriptTest, AHostCallbackWorksFromTheFirstLine) {
    ASSERT_EQ(play("host CallBackNetState 1\nframes 5\nhost CallBackNetState 1\nframes 5\nstate " + path("s.json") +
                   "\n"),
              0)
        << slurp(dir / "err.txt");
    EXPECT_EQ(state("s.json")["netAvailable"], true);
}

TEST_F(MenuScriptTest, TapnameRefusesWhatIsNotShownOrTakesNoInput) {
    struct Case {
        const char* line;
        const char* message;
    };
    for (const Case& c : {Case{"tapname PlayBtn", "no control \"PlayBtn\" is shown"},
                          Case{"tapname MusicX", "\"MusicX\" does not take pointer input now"},
                          Case{"tapname", "usage: tapname FIELD"}}) {
        SCOPED_TRACE(c.line);
        // The refused command is the script's second line, hence the ":2: " expected in the
        // message, and the run ends with code 2.
        EXPECT_EQ(play(std::string("frames 2\n") + c.line + "\nframes 1\n"), 2);
        const std::string err = slurp(dir / "err.txt");
        EXPECT_NE(err.find(":2: "), std::string::npos) << err;
        EXPECT_NE(err.find(c.message), std::string::npos) << err;
    }
}

}  // namespace
