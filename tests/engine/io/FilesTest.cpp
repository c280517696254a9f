/*
 * Runs the file helpers against a real temporary folder: which names may be joined to a folder,
 * how text and bytes are written, replaced and read back, and how failures come out. The fixture
 * collects log lines of Warn and above, so a test can ask for a report on failure and for silence
 * on success. Folder listings after the writes show whether anything besides the targets was left.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/io/Files.h"
#include "engine/base/Log.h"
#include "support/TempDir.h"

using engine::Files;
using engine::Log;
using engine::LogLevel;
namespace fs = std::filesystem;

namespace {

class FilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::setSink([this](LogLevel l, std::string_view t) {
            if (l >= LogLevel::Warn) warnings.emplace_back(t);
        });
    }
    // The sink captures this fixture, so it has to go first; a later log line would write into a
    // destroyed vector.
    void TearDown() override { Log::setSink({}); }
    std::vector<std::string> entries() const {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(dir.path())) out.push_back(e.path().filename().string());
        return out;
    }

    TempDir dir;
    std::vector<std::string> warnings;
};

TEST_F(FilesTest, SafeNames) {
    struct Case {
        std::string name;
        bool safe;
    } cases[] = {
        {"levels.txt", true},
        {"icon_12.png", true},
        {"a b-c", true},
        {"version2", true},
        {"", false},
        {".", false},
        {"..", false},
        {".hidden", false},
        {"../prefs.sqlite3", false},
        {"a/../b", false},
        {"a..b", true},
        {"icon..v2.png", true},
        {"...", false},
        {"dir/file", false},
        {"/etc/passwd", false},
        {"dir\\file", false},
        {"..\\up", false},
        {std::string("a\0b", 3), false},
    };
    for (const auto& c : cases) {
        warnings.clear();
        EXPECT_EQ(Files::isSafeName(c.name), c.safe) << c.name;
        // Counted before joinSafe runs, so the one warning for an unsafe name comes from
        // isSafeName alone.
        EXPECT_EQ(warnings.size(), c.safe ? 0u : 1u) << c.name;
        // The marker shows that a refused join leaves the output string as it was.
        std::string out = "untouched";
        EXPECT_EQ(Files::joinSafe(dir.path(), c.name, out), c.safe) << c.name;
        if (c.safe) {
            EXPECT_EQ(out, dir.path() + "/" + c.name);
        } else {
            EXPECT_EQ(out, "untouched");
        }
    }
    std::string out;
    // A folder that already ends in a slash gets no second one, and an empty folder gives the bare
    // name, not "/x" at the root.
    ASSERT_TRUE(Files::joinSafe(dir.path() + "/", "x", out));
    EXPECT_EQ(out, dir.path() + "/x");
    ASSERT_TRUE(Files::joinSafe("", "x", out));
    EXPECT_EQ(out, "x");
}

TEST_F(FilesTest, WriteReadRoundTripAndReplace) {
    const std::string text = dir.file("a.txt");
    EXPECT_FALSE(Files::fileExists(text));
    // The longer text goes first: if the second write only covered the start, the old tail would
    // still follow "second".
    ASSERT_TRUE(Files::writeText(text, "first version, longer than the second"));
    ASSERT_TRUE(Files::writeText(text, "second"));
    EXPECT_EQ(Files::readText(text).value_or("?"), "second");
    EXPECT_TRUE(Files::fileExists(text));
    EXPECT_FALSE(Files::dirExists(text));

    const std::string bin = dir.file("b.bin");
    std::vector<std::uint8_t> bytes(200000);
    // The pattern wraps at 256 (i = 37 gives 259, stored as 3) and, 7 being odd, runs through all
    // 256 byte values, zero included.
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = std::uint8_t(i * 7);
    ASSERT_TRUE(Files::writeBytes(bin, bytes));
    auto back = Files::readBytes(bin);
    ASSERT_TRUE(back.has_value());
    EXPECT_TRUE(*back == bytes);
    // Held at its size: a cached picture is megabytes, and looking for the
    // end of the file must not leave it in a buffer twice as large.
    EXPECT_EQ(back->capacity(), bytes.size());

    // An empty file reads back as an empty string, which the "?" fallback tells apart from a
    // failed read.
    ASSERT_TRUE(Files::writeText(text, ""));
    EXPECT_EQ(Files::readText(text).value_or("?"), "");
    // Only the targets remain: no temporary files.
    auto names = entries();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"a.txt", "b.bin"}));
    EXPECT_TRUE(warnings.empty());
}

// A file whose size says nothing (or grows while read) is read to its end,
// within the cap.
TEST_F(FilesTest, AFileLongerThanItsSizeIsReadToItsEndWithinTheCap) {
    const auto status = Files::readText("/proc/self/status");
    ASSERT_TRUE(status.has_value());
    EXPECT_NE(status->find("VmRSS:"), std::string::npos);
    EXPECT_GT(status->size(), 200u);
    EXPECT_TRUE(warnings.empty());
    // The text was over 200 bytes above, so it exceeds a cap of 100; the read then gives no value,
    // not the first 100 bytes.
    EXPECT_FALSE(Files::readText("/proc/self/status", 100).has_value());
    EXPECT_FALSE(warnings.empty());
}

TEST_F(FilesTest, FailuresReportAndLeaveNothingBehind) {
    EXPECT_FALSE(Files::readText(dir.file("missing")).has_value());
    EXPECT_FALSE(Files::readBytes(dir.path()).has_value());

    EXPECT_FALSE(Files::writeText(dir.file("no/such/folder/x.txt"), "x"));
    EXPECT_FALSE(warnings.empty());

    // A folder where the file should go: the write fails and the folder stays.
    ASSERT_TRUE(Files::createDir(dir.file("taken")));
    warnings.clear();
    EXPECT_FALSE(Files::writeText(dir.file("taken"), "x"));
    EXPECT_FALSE(warnings.empty());
    EXPECT_TRUE(Files::dirExists(dir.file("taken")));
    // The exact list also covers the earlier write: neither a "no" folder nor a temporary file
    // came of it.
    EXPECT_EQ(entries(), (std::vector<std::string>{"taken"}));
}

TEST_F(FilesTest, CreateDirMakesParentsAndRefusesAFileInTheWay) {
    const std::string deep = dir.file("x/y/z");
    EXPECT_FALSE(Files::dirExists(deep));
    EXPECT_TRUE(Files::createDir(deep));
    EXPECT_TRUE(Files::dirExists(deep));
    // Creating a folder that already exists counts as success.
    EXPECT_TRUE(Files::createDir(deep));

    ASSERT_TRUE(Files::writeText(dir.file("plain"), "x"));
    EXPECT_FALSE(Files::createDir(dir.file("plain")));
    EXPECT_FALSE(Files::createDir(dir.file("plain/sub")));
    EXPECT_EQ(Files::readText(dir.file("plain")).value_or("?"), "x");
}

}  // namespace
