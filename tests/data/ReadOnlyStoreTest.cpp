#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/GameDataFixture.h"

// A data folder the player may not write: progress is read and played
// with, and the player is told it will not be saved.
namespace {

class ReadOnlyStoreTest : public GameDataFixture {};

TEST_F(ReadOnlyStoreTest, ProgressIsReadAndThePlayerIsToldItWillNotBeSaved) {
    prefs().setString("levelStarString", "1|1|1|0|0|0");
    prefs().setInt("GemNum", 9);
    engine::Prefs::reset();
    chmod(dir.path().c_str(), 0555);
    chmod(dir.file(engine::Prefs::fileName).c_str(), 0444);
    pid_t pid = geteuid() == 0 ? fork() : 0;
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // As root the permissions would not hold: the check runs as "nobody".
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(3);
        boot();
        EXPECT_EQ(duolink::LevelConfig::unlock_level, 4);
        EXPECT_EQ(duolink::GameConfig::GEMNUM, 9);
        bool told = false;
        for (auto& [command, argument] : sent())
            told = told || (command == "TostMessage" && argument.find("not be saved") != std::string::npos);
        EXPECT_TRUE(told);
        if (geteuid() == 65534) _exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    if (pid > 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the unprivileged part failed";
    }
    chmod(dir.path().c_str(), 0755);
}

}  // namespace
