/*
 * Checks that Files::writeText replaces only regular files and deals properly with its temporary
 * files. Each test sets up links, pipes, folders or leftovers around a target, writes through the
 * normal call and then looks at both the target and its neighbours. A victim file behind the links
 * shows whether a write followed one.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/app/App.h"
#include "engine/io/Files.h"
#include "support/GameProcess.h"
#include "support/TempDir.h"

// Output files (state, screenshots, the cache, the host's copies) replace
// their target in one rename, and only ever a regular file.
namespace {

namespace fs = std::filesystem;
using testsupport::slurp;

bool isFifo(const std::string& p) {
    struct stat st {};
    // lstat looks at the entry itself, where stat would follow a link and report what it points
    // to.
    return lstat(p.c_str(), &st) == 0 && S_ISFIFO(st.st_mode);
}

TEST(SafeWrite, TargetsThatAreNotRegularFilesAreRefusedAndLeftAlone) {
    TempDir dir;
    std::string victim = dir.file("victim.txt");
    ASSERT_TRUE(engine::Files::writeText(victim, "keep me"));
    std::string link = dir.file("link.json"), fifo = dir.file("fifo");
    fs::create_symlink(victim, link);
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    fs::create_directory(dir.file("folder"));

    for (const std::string& target : {link, fifo, dir.file("folder")}) {
        // Tried twice, because the first refusal must not remove or change the target in a way
        // that lets the second write through.
        EXPECT_FALSE(engine::Files::writeText(target, "{}")) << target;
        EXPECT_FALSE(engine::Files::writeText(target, "{}")) << target;
    }
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_TRUE(isFifo(fifo));
    EXPECT_TRUE(fs::is_directory(dir.file("folder")));
    EXPECT_EQ(slurp(victim), "keep me");
}

TEST(SafeWrite, ALinkPlantedUnderTheOldTemporaryNameIsNotFollowed) {
    TempDir dir;
    std::string victim = dir.file("victim.txt"), target = dir.file("state.json");
    ASSERT_TRUE(engine::Files::writeText(victim, "keep me"));
    // The links carry this process's own id, so a writer using either name pattern would open them
    // and overwrite the victim.
    fs::create_symlink(victim, target + ".part" + std::to_string(getpid()));
    fs::create_symlink(victim, target + ".tmp-" + std::to_string(getpid()) + "-0");
    ASSERT_TRUE(engine::Files::writeText(target, "{\"frame\":1}"));
    EXPECT_EQ(slurp(target), "{\"frame\":1}");
    EXPECT_EQ(slurp(victim), "keep me");
}

TEST(SafeWrite, TemporaryFilesLeftByAKilledWriterGoAtTheNextWrite) {
    TempDir dir;
    pid_t gone = fork();
    if (gone == 0) _exit(0);
    ASSERT_GT(gone, 0);
    // Until it is waited for, an ended child still occupies its process id; afterwards the id
    // stands for a writer that is gone.
    waitpid(gone, nullptr, 0);
    std::string target = dir.file("shot.png");
    std::string leftover = target + ".part-" + std::to_string(gone) + "-0123abcd";
    // This process is running, so a temporary file with its id counts as in use.
    std::string live = target + ".part-" + std::to_string(getpid()) + "-89abcdef";
    ASSERT_TRUE(engine::Files::writeText(leftover, "half"));
    ASSERT_TRUE(engine::Files::writeText(live, "in progress"));
    ASSERT_TRUE(engine::Files::writeText(target, "png"));
    EXPECT_FALSE(fs::exists(leftover));
    EXPECT_TRUE(fs::exists(live)) << "a running writer's file is not touched";
    EXPECT_EQ(slurp(target), "png");
}

}  // namespace
