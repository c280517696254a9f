/*
 * Starts the game headless on scripts it has to refuse, then checks the exit code, the error text
 * and that no command after the bad one ran. A script comes from a file, from a path that is no
 * script file, or through the pipe to standard input. Each test works in a temporary folder of its
 * own.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/io/Files.h"
#include "support/GameProcess.h"
#include "support/TempDir.h"

// A careless or hostile script ends with a clear message and a non-zero
// exit code, never with a hang, a wrong file or a silent success.
namespace {

namespace fs = std::filesystem;
using testsupport::Game;

class ScriptInputTest : public ::testing::Test {
protected:
    std::vector<std::string> headless(const std::string& script = "-") {
        return {"--headless", "--data-dir", dir.file("data"), "--script", script};
    }
    TempDir dir;
};

TEST_F(ScriptInputTest, LinesBeyondWhatTheRunnerTakesAreRefused) {
    const std::string state = dir.file("never.json");
    struct Case {
        const char* name;
        std::string line;
        const char* message;
    };
    // The NUL case passes the length 3 because a plain literal would end at its first byte. The
    // last line holds 2 << 20 = 2097152 filler characters.
    const Case cases[] = {
        {"endless wait", "wait 1e20", "too long"},
        {"endless frames", "frames 9223372036854775807", "too many"},
        {"NUL in a path", std::string("state ") + state + std::string("\0.x", 3), "NUL"},
        {"overlong line", "frames 1 #" + std::string(2 << 20, 'x'), "longer than"},
    };
    for (const Case& c : cases) {
        // From a file: the game stops reading part-way, which would break a pipe.
        const std::string script = dir.file("script.txt");
        // The bad line is the second of three, hence ":2:" below; the state file appears only if
        // the game runs on past it.
        ASSERT_TRUE(engine::Files::writeText(script, "frames 1\n" + c.line + "\nstate " + state + "\n"));
        Game g(headless(script), dir.path());
        EXPECT_EQ(g.exitCode(), 2) << c.name;
        EXPECT_NE(g.err().find(":2:"), std::string::npos) << c.name << ": " << g.err();
        EXPECT_NE(g.err().find(c.message), std::string::npos) << c.name << ": " << g.err();
        EXPECT_FALSE(fs::exists(state)) << c.name;
    }
}

TEST_F(ScriptInputTest, SourcesThatAreNoScriptFailAndASignalIsNoSuccess) {
    fs::create_directory(dir.file("folder"));
    struct Case {
        std::string source;
        int code;
    };
    // /dev/zero has neither an end nor a line break, so the game must give up reading by itself.
    for (const Case& c : {Case{dir.file("folder"), 1}, Case{"/dev/zero", 2}}) {
        Game g(headless(c.source), dir.path());
        EXPECT_EQ(g.exitCode(), c.code) << c.source;
        EXPECT_NE(g.err().find(c.source), std::string::npos) << g.err();
    }
    Game g(headless(), dir.path());
    g.send("frames 1\nstate " + dir.file("a.json") + "\n");
    // Waiting for the file makes sure the signal meets a game that is already running its script.
    ASSERT_TRUE(testsupport::appears(g, dir.file("a.json"))) << g.err();
    g.signal(SIGTERM);
    EXPECT_EQ(g.exitCode(), 128 + SIGTERM) << g.err();
}

}  // namespace
