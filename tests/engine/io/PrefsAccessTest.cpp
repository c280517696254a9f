/*
 * Checks what Prefs does when file permissions or another connection's lock keep it from its
 * store. The fixture writes a small store, closes it and remembers its bytes; the tests then
 * narrow the permissions, open the store without root's rights and compare the bytes afterwards.
 * The lock test uses a second SQLite connection to block writes and follows them from the waiting
 * count to the file. Log text is captured as well, because the user has to be told when values are
 * not saved.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "engine/base/Log.h"
#include "engine/io/Prefs.h"
#include "support/TempDir.h"

// A store the user may not write, or not read, is not corrupt: it is never
// moved aside or replaced, and what can be read is read.
namespace {

using engine::Prefs;
namespace fs = std::filesystem;

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Runs `body` without the right to bypass file permissions: as an ordinary
// user, or, when the suite runs as root, in a child that drops to "nobody".
void withoutPrivileges(const std::function<void()>& body) {
    // Root ignores permission bits, so the tests would prove nothing if the body ran as root.
    if (geteuid() != 0) {
        body();
        return;
    }
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // The group goes first: once the user id is dropped, the process no longer has the right
        // to change its group.
        if (setgid(65534) != 0 || setuid(65534) != 0) _exit(3);
        body();
        // Failures recorded in the child do not reach the parent's copy of the test state, so the
        // exit status carries them. _exit also skips destructors, which keeps the child from
        // cleaning up the TempDir the parent still uses.
        _exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the unprivileged part failed (see above)";
}

class PrefsAccessTest : public ::testing::Test {
protected:
    void SetUp() override {
        {
            // The inner scope closes the store, so the bytes captured below are those of a
            // finished file.
            Prefs p;
            ASSERT_TRUE(p.open(dir.path()));
            p.setInt("GemNum", 42);
            p.setString("levelStarString", "1|1|1|0|0|0");
        }
        file = dir.file(Prefs::fileName);
        // Readable by everyone, writable by its owner only.
        chmod(dir.path().c_str(), 0755);
        chmod(file.c_str(), 0644);
        for (const char* side : {"-wal", "-shm"})
            if (fs::exists(file + side)) chmod((file + side).c_str(), 0644);
        before = readAll(file);
        // An ordinary user owns the file and could still write it with 0644, so the write bit goes
        // altogether. Under root the file belongs to root, and 0644 already stops the child.
        if (geteuid() != 0) chmod(file.c_str(), 0444);
    }
    // Nothing moved aside, nothing created, the store's bytes as they were.
    void expectUntouched() {
        for (const auto& e : fs::directory_iterator(dir.path()))
            EXPECT_EQ(e.path().filename().string().find("corrupt"), std::string::npos) << e.path();
        EXPECT_EQ(readAll(file), before);
    }

    TempDir dir;
    std::string file, before;
};

TEST_F(PrefsAccessTest, AStoreThatCannotBeWrittenIsReadAndKept) {
    for (bool folderWritable : {false, true}) {
        SCOPED_TRACE(folderWritable ? "writable folder" : "read-only folder");
        // With 0777 the process is able to rename the store or create files next to it, so only
        // the restraint of Prefs keeps the folder as it was.
        chmod(dir.path().c_str(), folderWritable ? 0777 : 0755);
        withoutPrivileges([&] {
            std::string log;
            engine::Log::setSink([&](engine::LogLevel, std::string_view t) { log += std::string(t) + "\n"; });
            {
                Prefs p;
                p.open(dir.path());
                EXPECT_TRUE(p.readOnly());
                EXPECT_EQ(p.getInt("GemNum"), 42);
                EXPECT_EQ(p.getString("levelStarString"), "1|1|1|0|0|0");
                // This value must stay in memory: expectUntouched() below compares the file with
                // the bytes from SetUp.
                p.setInt("GemNum", 43);
                EXPECT_EQ(p.getInt("GemNum"), 43) << "the run goes on in memory";
            }
            engine::Log::setSink({});
            EXPECT_NE(log.find("will not be saved"), std::string::npos) << log;
            expectUntouched();
        });
    }
}

TEST_F(PrefsAccessTest, AStoreThatCannotBeReadIsLeftAlone) {
    // Both modes deny reading to whoever runs the body: 0600 shuts out the child that is no longer
    // root, and 0200 leaves an ordinary owner with write access alone.
    chmod(file.c_str(), geteuid() == 0 ? 0600 : 0200);
    chmod(dir.path().c_str(), 0777);
    withoutPrivileges([&] {
        std::string log;
        engine::Log::setSink([&](engine::LogLevel, std::string_view t) { log += std::string(t) + "\n"; });
        {
            Prefs p;
            EXPECT_FALSE(p.open(dir.path()));
            EXPECT_FALSE(p.persistent());
            p.setInt("GemNum", 1);
        }
        engine::Log::setSink({});
        EXPECT_NE(log.find("cannot be read"), std::string::npos) << log;
    });
    // Reading has to be allowed again before the bytes can be compared and the store reopened.
    chmod(file.c_str(), 0644);
    expectUntouched();
    Prefs owner;
    ASSERT_TRUE(owner.open(dir.path()));
    // 42 is the value from SetUp; the 1 set while the store was unreadable was never written.
    EXPECT_EQ(owner.getInt("GemNum"), 42);
}

}  // namespace

namespace {

// A second copy of the game holding the store's write lock.
class WriteLock {
public:
    explicit WriteLock(const std::string& file) {
        sqlite3_open(file.c_str(), &db_);
        // IMMEDIATE takes the write lock at once; a plain BEGIN would wait until the first write
        // statement.
        sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    }
    ~WriteLock() { release(); }
    void release() {
        // A null handle marks the lock as released, so the destructor does nothing after an
        // explicit release().
        if (!db_) return;
        sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db_);
        db_ = nullptr;
    }

private:
    sqlite3* db_ = nullptr;
};

TEST(PrefsLock, ValuesWrittenWhileAnotherCopyHoldsTheStoreAreKeptAndWrittenLater) {
    TempDir dir;
    std::string log;
    engine::Log::setSink([&](engine::LogLevel, std::string_view t) { log += std::string(t) + "\n"; });
    {
        Prefs p;
        ASSERT_TRUE(p.open(dir.path()));
        p.setInt("before", 1);
        WriteLock lock(dir.file(Prefs::fileName));
        p.setInt("GemNum", 7);
        p.setString("levelStarString", "1|1|0|0|0|0");
        EXPECT_EQ(p.getInt("GemNum"), 7);
        // Both writes are waiting, yet the read above already sees the new value, since it comes
        // from memory.
        EXPECT_EQ(p.pendingWrites(), 2u);
        lock.release();
        p.setInt("after", 3);  // the next write takes the waiting ones along
        EXPECT_EQ(p.pendingWrites(), 0u);

        WriteLock again(dir.file(Prefs::fileName));
        p.setInt("atQuit", 4);
        p.deleteKey("before");
        // A deletion waits in the same way as a value: "atQuit" and "before" make two.
        EXPECT_EQ(p.pendingWrites(), 2u);
        again.release();
    }  // closing writes what is still waiting
    engine::Log::setSink({});
    EXPECT_NE(log.find("another copy of the game"), std::string::npos) << log;
    Prefs reopened;
    ASSERT_TRUE(reopened.open(dir.path()));
    EXPECT_EQ(reopened.getInt("GemNum"), 7);
    EXPECT_EQ(reopened.getString("levelStarString"), "1|1|0|0|0|0");
    EXPECT_EQ(reopened.getInt("after"), 3);
    EXPECT_EQ(reopened.getInt("atQuit"), 4);
    EXPECT_FALSE(reopened.has("before"));
}

}  // namespace
