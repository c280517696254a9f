/*
 * Exercises the SQLite-backed preferences store through its file: values are set, the store is
 * closed by leaving a block, and a second Prefs on the same folder must load them again. Other
 * tests kill a writing process, put unusable things where the store belongs, or give a folder that
 * cannot hold one, and check what survives and what is logged. The fixture records every log line
 * with its level and resets the shared instance and the data folder after each test.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/io/Paths.h"
#include "engine/io/Prefs.h"
#include "support/TempDir.h"

using engine::Log;
using engine::LogLevel;
using engine::Prefs;
namespace fs = std::filesystem;

namespace {

// prefix + i, built by appending: GCC 12 reports a false -Wrestrict inside
// libstdc++ for a literal on the left of an rvalue string.
std::string numbered(const char* prefix, int i) {
    std::string s = prefix;
    s += std::to_string(i);
    return s;
}

class PrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::setSink([this](LogLevel l, std::string_view t) { lines.push_back({l, std::string(t)}); });
    }
    void TearDown() override {
        // The sink goes first because it captures this fixture; the two resets then keep the
        // shared store and its folder from reaching the next test.
        Log::setSink({});
        Prefs::reset();
        engine::Paths::reset();
    }
    // Counts lines of exactly this level that contain the part. An empty part is found in every
    // string, so it counts all lines of the level.
    int countLines(LogLevel level, const std::string& part) const {
        int n = 0;
        for (const auto& [l, t] : lines)
            if (l == level && t.find(part) != std::string::npos) ++n;
        return n;
    }
    // Full paths of the stores moved aside. Names with "-wal" are skipped, so a store moved
    // together with its write-ahead log still counts as one.
    std::vector<std::string> corruptFiles() const {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(dir.path())) {
            std::string name = e.path().filename().string();
            if (name.rfind("prefs.sqlite3.corrupt-", 0) == 0 && name.find("-wal") == std::string::npos)
                out.push_back(e.path().string());
        }
        return out;
    }

    TempDir dir;
    std::vector<std::pair<LogLevel, std::string>> lines;
};

// Gives an empty string when the file cannot be opened.
std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeAll(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

TEST_F(PrefsTest, ValuesSurviveReopen) {
    {
        Prefs p;
        ASSERT_TRUE(p.open(dir.path()));
        EXPECT_TRUE(p.persistent());
        p.setInt("level", 7);
        p.setInt("level", 8);
        // The lowest int is written as a difference because 2147483648 itself does not fit in an
        // int.
        p.setInt("neg", -2147483647 - 1);
        p.setString("name", "Ann");
        p.setString("empty", "");
        // The same key changes from number to text; the later kind must replace the earlier one,
        // not stand beside it.
        p.setInt("kind", 1);
        p.setString("kind", "now text");
        p.setInt("gone", 3);
        p.deleteKey("gone");
        p.deleteKey("never there");
    }
    Prefs p;
    ASSERT_TRUE(p.open(dir.path()));
    EXPECT_EQ(p.getInt("level"), 8);
    EXPECT_EQ(p.getInt("neg"), -2147483647 - 1);
    EXPECT_EQ(p.getString("name"), "Ann");
    EXPECT_TRUE(p.has("empty"));
    // The "d" default would show if a stored empty string were taken for a missing key.
    EXPECT_EQ(p.getString("empty", "d"), "");
    EXPECT_EQ(p.getString("kind"), "now text");
    EXPECT_FALSE(p.has("gone"));
    EXPECT_EQ(p.getInt("gone", 42), 42);
    EXPECT_EQ(p.getString("missing", "dflt"), "dflt");
    // Left are level, neg, name, empty and kind; neither deleted key leaves a row.
    EXPECT_EQ(p.all().size(), 5u);
    EXPECT_TRUE(corruptFiles().empty());
}

TEST_F(PrefsTest, WrongKindReadGivesDefaultAndWarnsOncePerKey) {
    Prefs p;
    ASSERT_TRUE(p.open(dir.path()));
    p.setString("score", "12");
    p.setInt("name", 5);
    EXPECT_EQ(p.getInt("score", -1), -1);
    // Read a second time so that the count of one below proves the warning is not repeated.
    EXPECT_EQ(p.getInt("score", -1), -1);
    EXPECT_EQ(p.getString("name", "x"), "x");
    EXPECT_EQ(countLines(LogLevel::Warn, "\"score\""), 1);
    EXPECT_EQ(countLines(LogLevel::Warn, "\"name\""), 1);
    // Writing the key anew with the other kind makes it readable as a number again.
    p.setInt("score", 3);
    EXPECT_EQ(p.getInt("score", -1), 3);
}

TEST_F(PrefsTest, OutsideKeysAndValuesAreData) {
    const std::vector<std::string> texts = {"a'; DROP TABLE prefs;--",
                                            "\"); DELETE FROM prefs; --",
                                            "?1",
                                            "%_*",
                                            "",
                                            std::string("nul\0inside", 10),
                                            "\xe6\x97\xa5\xe6\x9c\xac",
                                            std::string(10000, 'k')};
    {
        Prefs p;
        ASSERT_TRUE(p.open(dir.path()));
        for (size_t i = 0; i < texts.size(); ++i) {
            // Each text serves as a key and, from the other end of the list, as a value: with 8
            // texts, key 0 gets text 7 (10000 letters) and key 3 gets text 4 (empty).
            p.setString(texts[i], texts[texts.size() - 1 - i]);
            // The "i" prefix keeps the number keys apart from the text keys, so 8 texts make 16
            // entries.
            p.setInt("i" + texts[i], int(i));
        }
    }
    Prefs p;
    ASSERT_TRUE(p.open(dir.path()));
    EXPECT_EQ(p.all().size(), texts.size() * 2);
    for (size_t i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(p.getString(texts[i], "missing"), texts[texts.size() - 1 - i]) << i;
        EXPECT_EQ(p.getInt("i" + texts[i], -1), int(i)) << i;
    }
}

// A child process stores two values per round and only then writes the round's number to a pipe.
// The parent kills it mid-work and reopens the store: each round whose number arrived must be
// there in full. Later rounds may be there or not, and are not checked.
TEST_F(PrefsTest, AcknowledgedWritesSurviveKill9) {
    int ack[2];
    ASSERT_EQ(pipe(ack), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(ack[0]);
        // The inherited sink would append to the child's copy of the fixture; the child needs no
        // log.
        Log::setSink([](LogLevel, std::string_view) {});
        Prefs p;
        // _exit skips the exit handlers and buffered output copied from the test program. Codes 2
        // and 3 tell a failed open from a failed pipe write in the status printed below.
        if (!p.open(dir.path())) _exit(2);
        for (int i = 0; i < 1000000; ++i) {
            p.setInt(numbered("k", i), i);
            p.setString(numbered("s", i), numbered("v", i));
            std::string line = std::to_string(i) + "\n";
            if (write(ack[1], line.data(), line.size()) != ssize_t(line.size())) _exit(3);
        }
        _exit(0);
    }
    // While the parent held a write end, the pipe would never report its end and the draining loop
    // after the kill would hang.
    close(ack[1]);
    FILE* in = fdopen(ack[0], "r");
    ASSERT_NE(in, nullptr);
    int last = -1;
    char buf[64];
    while (last < 300 && std::fgets(buf, sizeof buf, in)) last = std::atoi(buf);
    kill(child, SIGKILL);
    // Acknowledgements already in the pipe were written before the kill.
    while (std::fgets(buf, sizeof buf, in)) last = std::atoi(buf);
    std::fclose(in);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "child ended before the kill, status " << status;
    ASSERT_GE(last, 300);

    Prefs p;
    ASSERT_TRUE(p.open(dir.path()));
    EXPECT_TRUE(corruptFiles().empty());
    // The last acknowledged round is included, since its number was sent after both of its writes
    // had returned.
    for (int i = 0; i <= last; ++i) {
        ASSERT_EQ(p.getInt(numbered("k", i), -1), i) << "lost acknowledged write " << i;
        ASSERT_EQ(p.getString(numbered("s", i)), numbered("v", i));
    }
}

// Writes a real store with enough rows to span several pages, then closes it
// so everything is in the main file.
void makeBigStore(const std::string& dataDir) {
    // 2000 values of 50 bytes are at least 100000 bytes, so the damage done at bytes 8192 to 20479
    // falls inside the file.
    Prefs p;
    p.open(dataDir);
    for (int i = 0; i < 2000; ++i) p.setString("key" + std::to_string(i), std::string(50, 'x'));
}

// Each case puts something unusable at the store's path. Opening must move it aside under a new
// name, log one error and go on with a fresh store that persists; a second open must then find
// nothing wrong.
TEST_F(PrefsTest, UnusableStoreIsMovedAsideAndAFreshOneWorks) {
    const std::string file = dir.file(Prefs::fileName);
    TempDir elsewhere;
    const std::string target = elsewhere.file("store.sqlite3");
    struct Case {
        const char* name;
        std::function<void()> damage;
        // False where there are no file bytes to compare: a folder, or a link that leads nowhere.
        bool keepsBytes;
        // Rows of a readable store carried over into the fresh one.
        std::map<std::string, Prefs::Stored> carried = {};
        // Runs after the first open, when the refused item has already been moved.
        std::function<void()> check = [] {};
    } cases[] = {
        {"garbage bytes", [&] { writeAll(file, std::string(5000, '\x5a')); }, true},
        {"truncated header", [&] { writeAll(file, "SQLite format 3"); }, true},
        {"damaged pages",
         [&] {
             makeBigStore(dir.path());
             // Opened for both reading and writing, since output alone would truncate the store
             // instead of damaging its middle.
             std::fstream f(file, std::ios::binary | std::ios::in | std::ios::out);
             f.seekp(4096 * 2);
             f << std::string(4096 * 3, '\xff');
         },
         true},
        {"foreign schema",
         [&] {
             sqlite3* db = nullptr;
             sqlite3_open(file.c_str(), &db);
             sqlite3_exec(db, "CREATE TABLE prefs(a, b, c)", nullptr, nullptr, nullptr);
             sqlite3_close(db);
         },
         true},
        {"another program's database",
         [&] {
             sqlite3* db = nullptr;
             sqlite3_open(file.c_str(), &db);
             sqlite3_exec(db, "CREATE TABLE scores(name, points); INSERT INTO scores VALUES('x', 1)", nullptr,
                          nullptr, nullptr);
             sqlite3_close(db);
         },
         true},
        {"folder in the way", [&] { fs::create_directory(file); }, false},
        {"a preferences table without its key",
         [&] {
             // The key column is not unique here, but the rows can still be read, so they are
             // expected in the fresh store with their kinds kept.
             sqlite3* db = nullptr;
             sqlite3_open(file.c_str(), &db);
             sqlite3_exec(db,
                          "CREATE TABLE prefs(key TEXT, value); INSERT INTO prefs VALUES('HIGHSCORES_0', 12860), "
                          "('levelStarString', '3|3|0|0|0|0')",
                          nullptr, nullptr, nullptr);
             sqlite3_close(db);
         },
         true,
         {{"HIGHSCORES_0", 12860}, {"levelStarString", std::string("3|3|0|0|0|0")}}},
        // Links are not followed: the store they point at stays as it was.
        {"a link to a store elsewhere",
         [&] {
             // The target is in another folder, which the clearing between cases does not reach.
             fs::remove(target);
             {
                 // The inner block closes the store before its file is renamed.
                 Prefs p;
                 p.open(elsewhere.path());
                 p.setInt("elsewhere", 1);
             }
             fs::rename(elsewhere.file(Prefs::fileName), target);
             fs::create_symlink(target, file);
         },
         true, {},
         [&] { EXPECT_TRUE(fs::is_symlink(fs::symlink_status(corruptFiles().at(0)))); }},
        {"a dangling link",
         [&] {
             // Removes the store left by the case before, so that the link dangles.
             fs::remove(target);
             fs::create_symlink(target, file);
         },
         false, {}, [&] { EXPECT_FALSE(fs::exists(target)) << "the link's target was created"; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Files moved aside by the previous case would otherwise be counted in this one.
        for (const auto& e : fs::directory_iterator(dir.path())) fs::remove_all(e.path());
        lines.clear();
        c.damage();
        // Taken after the damage and before the open. A link to a store is read through, so the
        // later comparison covers the file it points at.
        std::string before = fs::is_regular_file(file) ? readAll(file) : "";
        {
            Prefs p;
            EXPECT_TRUE(p.open(dir.path()));
            EXPECT_TRUE(p.persistent());
            // Empty except for the case whose rows are carried over; an extra row fails as much as
            // a missing one.
            EXPECT_EQ(p.all(), c.carried);
            p.setInt("fresh", 1);
        }
        // symlink_status does not follow links, so a link still in place would fail here.
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file)));
        auto aside = corruptFiles();
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_NE(aside[0].find(".corrupt-20"), std::string::npos);
        if (c.keepsBytes) {
            EXPECT_TRUE(readAll(aside[0]) == before) << "bytes of the refused file changed";
        }
        EXPECT_EQ(countLines(LogLevel::Error, "moved aside"), 1);
        c.check();

        lines.clear();
        Prefs again;
        ASSERT_TRUE(again.open(dir.path()));
        EXPECT_EQ(again.getInt("fresh"), 1);
        for (auto& [key, value] : c.carried) EXPECT_EQ(again.all().at(key), value) << key;
        EXPECT_EQ(corruptFiles().size(), 1u);
        // The empty part matches any text: the second open must log no error at all.
        EXPECT_EQ(countLines(LogLevel::Error, ""), 0);
    }
}

// With a plain file where the folder should be, open reports failure, yet the object stays usable:
// values can be set and read, and the file in the way is not touched.
TEST_F(PrefsTest, UnusableFolderKeepsValuesInMemory) {
    const std::string notADir = dir.file("plain-file");
    writeAll(notADir, "x");
    Prefs p;
    EXPECT_FALSE(p.open(notADir));
    EXPECT_FALSE(p.persistent());
    EXPECT_GE(countLines(LogLevel::Error, "memory only"), 1);
    p.setInt("a", 4);
    p.setString("b", "t");
    EXPECT_EQ(p.getInt("a"), 4);
    EXPECT_EQ(p.getString("b"), "t");
    EXPECT_EQ(readAll(notADir), "x");
}

TEST_F(PrefsTest, DeleteAllEmptiesMemoryAndFile) {
    {
        Prefs p;
        ASSERT_TRUE(p.open(dir.path()));
        p.setInt("a", 1);
        p.setString("b", "2");
        p.deleteAll();
        EXPECT_TRUE(p.all().empty());
        EXPECT_FALSE(p.has("a"));
        // Set after the clearing to show the store still takes writes. Had only memory been
        // emptied, "a" and "b" would return on reopening and make three entries.
        p.setInt("after", 3);
    }
    Prefs p;
    ASSERT_TRUE(p.open(dir.path()));
    EXPECT_EQ(p.all().size(), 1u);
    EXPECT_EQ(p.getInt("after"), 3);
}

TEST_F(PrefsTest, InstanceOpensInDataFolderAndResetReloads) {
    // Comes before the first use of the shared instance, which takes its folder from here.
    engine::Paths::setDataDir(dir.path());
    Prefs::instance().setInt("shared", 11);
    EXPECT_EQ(Prefs::instance().path(), dir.file(Prefs::fileName));
    // Drops the loaded instance, so the next read has to come from the file and not from memory.
    Prefs::reset();
    EXPECT_EQ(Prefs::instance().getInt("shared"), 11);
}

}  // namespace
