#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <fstream>
#include <string>

#include "support/ScriptTest.h"
#include "support/ServerProcess.h"

// What the real executable does with its data folder: one copy at a time.
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testsupport::Game;

class DataFolderTest : public testsupport::ScriptTest {
protected:
    std::string prefix() const override { return "duolink-data-folder"; }
    fs::path data() const { return dir / "data"; }
    // Every file of the data folder with its size and change time.
    std::map<std::string, std::pair<std::uintmax_t, long long>> listing() const {
        std::map<std::string, std::pair<std::uintmax_t, long long>> out;
        for (auto& e : fs::recursive_directory_iterator(data())) {
            struct stat st {};
            if (::lstat(e.path().c_str(), &st) != 0) continue;
            out[e.path().lexically_relative(data()).string()] = {
                static_cast<std::uintmax_t>(st.st_size),
                static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec};
        }
        return out;
    }
};

TEST_F(DataFolderTest, ASecondCopyOnTheSameDataFolderSaysSoAndWritesNothing) {
    auto first = launch();
    ASSERT_TRUE(first->started());
    json s = step(*first, "wait 1\n");
    ASSERT_EQ(s["page"], "MenuPage");
    const auto before = listing();

    fs::path other = dir / "second";
    fs::create_directories(other);
    Game second({"--headless", "--data-dir", data().string(), "--script", "-"}, other);
    second.send("wait 1\nquit\n");
    EXPECT_EQ(second.exitCode(), 3);
    EXPECT_NE(second.err().find("Another copy of Duolink is already running"), std::string::npos) << second.err();
    EXPECT_EQ(listing(), before) << "the second copy changed the data folder";

    // The first copy plays on, and once it has quit the folder is free.
    s = step(*first, "wait 0.5\n");
    EXPECT_EQ(s["page"], "MenuPage");
    first->send("quit\n");
    EXPECT_EQ(first->exitCode(), 0) << first->err();
    auto third = launch();
    s = step(*third, "wait 0.5\n");
    EXPECT_EQ(s["page"], "MenuPage");
    third->send("quit\n");
    EXPECT_EQ(third->exitCode(), 0) << third->err();
}

// Files the game reads at start-up, made huge (sparse) or made a pipe: the
// start neither hangs nor runs out of memory, and each is treated as damaged.
TEST_F(DataFolderTest, HugeFilesAndPipesInTheDataFolderReadAsDamaged) {
    struct Case {
        const char* file;  // inside the data folder
        bool pipe;         // else 100 GiB of holes
    };
    const Case cases[] = {
        {"content-cache/menu-bg.img", false}, {"content-cache/start-list", false}, {"device-id", false},
        {"nativehost.json", false},           {"content-cache/menu-bg.img", true}, {"content-cache/start-list", true},
        {"device-id", true},                  {"nativehost.json", true},
    };
    // A first run makes the cache folder and writes the device id.
    {
        auto g = launch();
        step(*g, "wait 1\n");
        g->send("quit\n");
        ASSERT_EQ(g->exitCode(), 0) << g->err();
    }
    ASSERT_TRUE(fs::is_directory(data() / "content-cache"));
    const fs::path pristine = dir / "pristine";
    fs::copy(data(), pristine, fs::copy_options::recursive);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + (c.pipe ? " as a pipe" : " made huge"));
        fs::remove_all(data());
        fs::copy(pristine, data(), fs::copy_options::recursive);
        const fs::path f = data() / c.file;
        fs::remove(f);
        if (c.pipe) {
            ASSERT_EQ(::mkfifo(f.c_str(), 0644), 0);
        } else {
            { std::ofstream(f.string()); }
            ASSERT_EQ(::truncate(f.c_str(), 100LL << 30), 0);
        }
        auto g = launch();
        json s = step(*g, "wait 1\n");
        EXPECT_EQ(s["page"], "MenuPage");
        g->send("quit\n");
        EXPECT_EQ(g->exitCode(), 0) << g->err();
        const std::string name = f.filename().string();
        if (name == "device-id") {
            // A fresh id, the old file kept aside.
            auto id = testsupport::slurp(f);
            EXPECT_EQ(id.size(), 37u) << id.substr(0, 64);
            bool kept = false;
            for (auto& e : fs::directory_iterator(data()))
                kept |= e.path().filename().string().starts_with("device-id.bad-");
            EXPECT_TRUE(kept);
        } else if (name == "nativehost.json" && !c.pipe) {
            bool kept = false;
            for (auto& e : fs::directory_iterator(data()))
                kept |= e.path().filename().string().starts_with("nativehost.json.bad-");
            EXPECT_TRUE(kept);
        } else if (name == "menu-bg.img" && !c.pipe) {
            // Drawn again and cached at its real size, or gone where the
            // build's entry stands in for it.
            EXPECT_TRUE(!fs::exists(f) || fs::file_size(f) < (64u << 20));
        }
    }
}

// Folders the game makes in its data folder are not followed when they are
// links; the data folder itself may be one.
TEST_F(DataFolderTest, LinksInsideTheDataFolderAreNotWrittenThrough) {
    const fs::path real = dir / "real-data", elsewhere = dir / "elsewhere";
    fs::create_directories(real);
    fs::create_directories(elsewhere);
    fs::create_directory_symlink(real, data());
    fs::create_directory_symlink(elsewhere, real / "content-cache");
    auto g = launch();
    json s = step(*g, "wait 1\n");
    EXPECT_EQ(s["page"], "MenuPage");
    g->send("quit\n");
    EXPECT_EQ(g->exitCode(), 0) << g->err();
    EXPECT_TRUE(fs::is_empty(elsewhere)) << "the cache was written through the link";
    EXPECT_TRUE(fs::is_directory(fs::symlink_status(real / "content-cache")));
    EXPECT_FALSE(fs::is_empty(real / "content-cache"));
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(real / "prefs.sqlite3")));
    bool kept = false;
    for (auto& e : fs::directory_iterator(real))
        kept |= e.path().filename().string().starts_with("content-cache.link-") && fs::is_symlink(e.symlink_status());
    EXPECT_TRUE(kept) << "the link is kept aside";
}

// What the player and the log are told when the game cannot use a file.
TEST_F(DataFolderTest, ARefusedLevelFileIsShownAndAReadOnlyDataFolderLogsOnce) {
    const fs::path levels = dir / "levels.txt";
    { std::ofstream(levels.string()) << "{\"NORMAL\": []}"; }
    Game g({"--headless", "--size", "1200x720", "--data-dir", data().string(), "--levels", levels.string(), "--script",
            "-"},
           dir);
    json s = step(g, "wait 1\ntapname AdventureButton\nwait 1\n");
    EXPECT_EQ(s["page"], "LevelPage");
    bool told = false;
    for (auto& entry : s["host"])
        told |= entry[0] == "TostMessage" && entry[1].get<std::string>().find("level file could not be read") !=
                                                 std::string::npos;
    EXPECT_TRUE(told) << s["host"].dump();
    shot(g, "refused-level-file");
    g.send("quit\n");
    EXPECT_EQ(g.exitCode(), 0) << g.err();

    // The same folder read-only (a read-only bind mount in a mount namespace
    // of its own; root only): one line for the store, one for the cache,
    // however many pictures the cache could not keep.
    fs::remove_all(data() / "content-cache");
    fs::create_directories(data() / "content-cache");
    const std::string d = data().string();
    if (!fs::exists("/usr/bin/unshare")) GTEST_SKIP() << "no unshare";
    auto r = testsupport::runProgram(
        {"/usr/bin/unshare", "-m", "sh", "-c",
         "mount --bind '" + d + "' '" + d + "' && mount -o remount,ro,bind '" + d + "' '" + d + "' || exit 77; exec '" +
             std::string(DUOLINK_BINARY) + "' --headless --data-dir '" + d + "' --script -"},
        "wait 1\nquit\n");
    if (r.code == 77 || (r.code != 0 && r.out.find("unshare:") != std::string::npos))
        GTEST_SKIP() << "no private read-only mount here: " << r.out;
    EXPECT_EQ(r.code, 0) << r.out;
    int cacheLines = 0, lines = 0;
    for (size_t at = 0, end; at < r.out.size(); at = end + 1) {
        end = r.out.find('\n', at);
        if (end == std::string::npos) end = r.out.size();
        const std::string line = r.out.substr(at, end - at);
        if (line.empty()) continue;
        ++lines;
        cacheLines += line.find("cache") != std::string::npos;
    }
    // None when the build's own entries stand in for every picture.
    EXPECT_LE(cacheLines, 1) << r.out;
    EXPECT_LE(lines, 3) << r.out;
}

}  // namespace
