/*
 * Tests how the data, cache and resource folders are chosen and created. Each test changes
 * environment variables or the override on Paths and then checks both the returned path and what
 * exists on disk. Paths and the environment are shared by the whole process, so the fixture resets
 * the one and EnvVar restores the other.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "engine/base/Log.h"
#include "engine/io/Paths.h"
#include "support/TempDir.h"

using engine::Paths;
namespace fs = std::filesystem;

namespace {

// Sets an environment variable for the life of the object.
class EnvVar {
public:
    // A null value unsets the variable. The old value is copied before the change, because the
    // pointer from getenv() may not survive a later setenv(). The name is kept only as a pointer
    // and must outlive the object; the literals used here do.
    EnvVar(const char* name, const char* value) : name_(name) {
        if (const char* old = getenv(name)) old_ = old;
        if (value) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~EnvVar() {
        if (old_) {
            setenv(name_, old_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }

private:
    const char* name_;
    // Empty when the variable was not set, which differs from being set to an empty string and is
    // restored differently.
    std::optional<std::string> old_;
};

class PathsTest : public ::testing::Test {
protected:
    void SetUp() override { Paths::reset(); }
    void TearDown() override { Paths::reset(); }
    TempDir dir;
};

TEST_F(PathsTest, DataFolderFollowsXdgThenHome) {
    // The temporary string ends with this statement, which is fine because setenv() copies the
    // value.
    EnvVar home("HOME", dir.file("home").c_str());
    {
        EnvVar xdg("XDG_DATA_HOME", dir.file("xdg").c_str());
        EXPECT_EQ(Paths::dataDir(), dir.file("xdg") + "/duolink");
        EXPECT_TRUE(fs::is_directory(dir.file("xdg") + "/duolink"));
    }
    struct Case {
        const char* name;
        const char* xdg;
    } fallbacks[] = {{"unset", nullptr}, {"empty", ""}, {"relative", "rel/data"}};
    // No reset comes between the rounds, so dataDir() has to look at the environment again on each
    // call. A relative XDG path is ignored, and the check below confirms that no rel folder was
    // made.
    for (const auto& c : fallbacks) {
        EnvVar xdg("XDG_DATA_HOME", c.xdg);
        EXPECT_EQ(Paths::dataDir(), dir.file("home") + "/.local/share/duolink") << c.name;
    }
    EXPECT_TRUE(fs::is_directory(dir.file("home") + "/.local/share/duolink"));
    EXPECT_FALSE(fs::exists("rel"));
}

TEST_F(PathsTest, OverrideWinsAndCacheIsInside) {
    EnvVar xdg("XDG_DATA_HOME", dir.file("xdg").c_str());
    Paths::setDataDir(dir.file("given/data/"));
    EXPECT_EQ(Paths::dataDir(), dir.file("given/data"));
    EXPECT_EQ(Paths::cacheDir(), dir.file("given/data") + "/Resources");
    EXPECT_TRUE(fs::is_directory(dir.file("given/data/Resources")));
    // While the override is in force, the folder it replaces must not even be created.
    EXPECT_FALSE(fs::exists(dir.file("xdg")));

    Paths::setDataDir("");
    EXPECT_EQ(Paths::dataDir(), dir.file("xdg") + "/duolink");
}

TEST_F(PathsTest, RelativeOverrideIsMadeAbsolute) {
    fs::path before = fs::current_path();
    fs::current_path(dir.path());
    Paths::setDataDir("./rel/../data");
    // The working directory is put back before the query, so the expected path can only come out
    // if setDataDir() resolved it at the time of the call.
    fs::current_path(before);
    EXPECT_EQ(Paths::dataDir(), dir.file("data"));
    EXPECT_TRUE(fs::is_directory(dir.file("data")));
}

TEST_F(PathsTest, UncreatableDataFolderIsReportedNotFatal) {
    std::vector<std::string> errors;
    engine::Log::setSink([&](engine::LogLevel l, std::string_view t) {
        if (l == engine::LogLevel::Error) errors.emplace_back(t);
    });
    { std::ofstream(dir.file("file")) << "x"; }
    // The parent is a plain file, so the folder cannot be made. The path is still returned, and
    // asking twice must log one error, not two.
    Paths::setDataDir(dir.file("file/data"));
    EXPECT_EQ(Paths::dataDir(), dir.file("file/data"));
    EXPECT_EQ(Paths::dataDir(), dir.file("file/data"));
    // The sink refers to the local list, so it has to be removed before the test returns.
    engine::Log::setSink({});
    EXPECT_EQ(errors.size(), 1u);
}

TEST_F(PathsTest, ResourceFolderHoldsTheShippedAssets) {
    std::string res = Paths::resourceDir();
    EXPECT_TRUE(fs::is_directory(res)) << res;
    // A path ending in a slash would have an empty filename, so this also shows that there is
    // none.
    EXPECT_EQ(fs::path(res).filename(), "assets");
    fs::path exe = fs::path(Paths::executableDir());
    ASSERT_FALSE(exe.empty());
    EXPECT_TRUE(fs::exists(exe / fs::path(fs::read_symlink("/proc/self/exe")).filename()));
    // Run from a build folder, the link beside the program leads to the
    // source tree's assets.
    EXPECT_EQ(res, (exe / "assets").lexically_normal().string());
    // Compares the folders themselves, following links, where the check above compares only the
    // text of the path.
    EXPECT_TRUE(fs::equivalent(res, fs::path(DUOLINK_SOURCE_DIR) / "assets"));
}

}  // namespace
