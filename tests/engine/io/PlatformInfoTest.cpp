/*
 * Checks how the device id is made, stored and replaced. The fixture points Paths at a temporary
 * folder and resets PlatformInfo, so a test starts with no id in memory or on disk. A later
 * reset() makes deviceId() go back to the file, which lets the tests tell the stored id from the
 * one in memory. Warnings are collected in a list: none are expected when the file is new or good,
 * one when its content is refused.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/io/Files.h"
#include "engine/base/Log.h"
#include "engine/io/Paths.h"
#include "engine/io/PlatformInfo.h"
#include "engine/base/Random.h"
#include "support/TempDir.h"

using engine::Files;
using engine::Log;
using engine::LogLevel;
using engine::Paths;
using engine::PlatformInfo;

namespace {

class PlatformInfoTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The sink holds a pointer to this fixture, so TearDown has to remove it before the
        // warnings list is destroyed.
        Log::setSink([this](LogLevel l, std::string_view t) {
            if (l >= LogLevel::Warn) warnings.emplace_back(t);
        });
        Paths::setDataDir(dir.path());
        PlatformInfo::reset();
    }
    void TearDown() override {
        Log::setSink({});
        PlatformInfo::reset();
        Paths::reset();
    }
    TempDir dir;
    std::vector<std::string> warnings;
};

TEST_F(PlatformInfoTest, PlatformIsDesktop) { EXPECT_EQ(PlatformInfo::platform(), "desktop"); }

TEST_F(PlatformInfoTest, DeviceIdIsAUuidKeptInTheDataFolder) {
    std::string id = PlatformInfo::deviceId();
    ASSERT_TRUE(PlatformInfo::isDeviceId(id)) << id;
    // In the 8-4-4-4-12 layout the third group starts at 8+1+4+1 = 14 and holds the version digit;
    // the fourth starts at 19 and its first digit holds the variant.
    EXPECT_EQ(id[14], '4');
    EXPECT_NE(std::string("89ab").find(id[19]), std::string::npos);
    EXPECT_EQ(Files::readText(dir.file("device-id")).value_or(""), id + "\n");

    PlatformInfo::reset();
    EXPECT_EQ(PlatformInfo::deviceId(), id);
    EXPECT_TRUE(warnings.empty());

    // Another data folder is another install.
    TempDir other;
    // No reset() here: changing the folder must be enough to change the id, and changing back must
    // bring the first one back.
    Paths::setDataDir(other.path());
    EXPECT_NE(PlatformInfo::deviceId(), id);
    Paths::setDataDir(dir.path());
    EXPECT_EQ(PlatformInfo::deviceId(), id);
}

TEST_F(PlatformInfoTest, SameSeedStillGivesDifferentIds) {
    std::set<std::string> ids;
    for (int i = 0; i < 20; ++i) {
        // The same seed before each id would give 20 equal ids if they came from the seeded
        // generator.
        engine::Random::seed(1234);
        TempDir d;
        Paths::setDataDir(d.path());
        ids.insert(PlatformInfo::deviceId());
    }
    EXPECT_EQ(ids.size(), 20u);
}

TEST_F(PlatformInfoTest, GarbledFileGetsANewId) {
    const std::string good = "3f2b8c1e-9d4a-4e6b-a1c2-0123456789ab";
    ASSERT_TRUE(PlatformInfo::isDeviceId(good));
    const char* garbled[] = {"",
                             "not an id",
                             "3f2b8c1e-9d4a-1e6b-a1c2-0123456789ab",  // version 1
                             "3f2b8c1e-9d4a-4e6b-c1c2-0123456789ab",  // wrong variant
                             "3F2B8C1E-9D4A-4E6B-A1C2-0123456789AB",  // not ours: we write lower case
                             "3f2b8c1e9d4a4e6ba1c20123456789ab",
                             "3f2b8c1e-9d4a-4e6b-a1c2-0123456789ab-x"};
    for (const char* text : garbled) {
        ASSERT_TRUE(Files::writeText(dir.file("device-id"), text));
        PlatformInfo::reset();
        warnings.clear();
        std::string id = PlatformInfo::deviceId();
        EXPECT_TRUE(PlatformInfo::isDeviceId(id)) << text;
        // The empty file counts as garbled too, so it warns like the others; only an absent file
        // is silent.
        EXPECT_EQ(warnings.size(), 1u) << text;
        EXPECT_EQ(Files::readText(dir.file("device-id")).value_or(""), id + "\n") << text;
    }
    // The stored id may end in a Windows line break and still be kept.
    ASSERT_TRUE(Files::writeText(dir.file("device-id"), good + "\r\n"));
    PlatformInfo::reset();
    EXPECT_EQ(PlatformInfo::deviceId(), good);
}

}  // namespace
