#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "support/GameDataFixture.h"

// A real full disk: the data folder on a small tmpfs, mounted in a private
// mount namespace of a child process (root only; skipped elsewhere).
namespace {

class FullDiskTest : public GameDataFixture {
protected:
    // Fills the disk holding `path` with a file of its own; false when it
    // could not be made.
    static bool fill(const std::string& path) {
        int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0) return false;
        std::vector<char> chunk(64 * 1024, 'x');
        while (::write(fd, chunk.data(), chunk.size()) > 0) {
        }
        // The last few bytes too.
        while (::write(fd, chunk.data(), 1) > 0) {
        }
        ::close(fd);
        return true;
    }
};

TEST_F(FullDiskTest, AWinOnAFullDiskIsToldKeptAndSavedWhenThereIsRoomAgain) {
    constexpr int kNoMount = 77;
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tmpfs", dir.path().c_str(), "tmpfs", 0, "size=2m") != 0)
            ::_exit(kNoMount);
        newProcess();
        boot();
        loadLevels(20);
        gd().SaveLeveStarAndScore(1, 1, 300);
        EXPECT_FALSE(prefs().failing());
        engine::NativeHost::current().clearJournal();

        const std::string filler = dir.file("filler");
        EXPECT_TRUE(fill(filler));
        gd().SaveLeveStarAndScore(2, 3, 900);
        EXPECT_TRUE(prefs().failing());
        EXPECT_GT(prefs().pendingWrites(), 0u);
        EXPECT_EQ(gd().getScoreOflevel(2), 900) << "the game plays on with the win";
        bool told = false;
        for (auto& [command, text] : sent())
            told |= command == "TostMessage" && text.find("disk is full") != std::string::npos;
        EXPECT_TRUE(told) << "the player is told";

        // Room again: the next save takes the kept values along.
        ::unlink(filler.c_str());
        gd().SaveLeveStarAndScore(3, 2, 500);
        EXPECT_FALSE(prefs().failing());
        EXPECT_EQ(prefs().pendingWrites(), 0u);

        engine::Prefs::reset();
        engine::Prefs again;
        EXPECT_TRUE(again.open(dir.path()));
        EXPECT_EQ(again.getString("levelScoreString").substr(0, 12), "300|900|500|");
        EXPECT_EQ(again.getString("levelStarString").substr(0, 6), "1|3|2|");
        again.close();
        ::umount(dir.path().c_str());
        ::_exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << "the child died of signal " << WTERMSIG(status);
    if (WEXITSTATUS(status) == kNoMount) GTEST_SKIP() << "no private tmpfs mount here";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "failures above, from the child";
}

}  // namespace
