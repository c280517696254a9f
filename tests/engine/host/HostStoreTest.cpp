#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "engine/host/DesktopHost.h"
#include "engine/io/Files.h"
#include "support/GameProcess.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// Every unreadable copy of the host's progress file is kept, each under its
// own name: a second bad file never replaces the first one set aside.
TEST(HostStore, EachUnreadableProgressCopyIsSetAsideUnderItsOwnName) {
    TempDir dir;
    const std::string file = dir.file("nativehost.json");
    std::set<std::string> contents;
    for (const char* bad : {"{\"stars\": \"1|1|1|", "not json at all", "[1, 2, 3]"}) {
        ASSERT_TRUE(engine::Files::writeText(file, bad));
        engine::DesktopHost host(dir.path());
        EXPECT_FALSE(fs::exists(file)) << bad;
        contents.insert(bad);
    }
    std::set<std::string> kept;
    for (const auto& e : fs::directory_iterator(dir.path())) {
        std::string name = e.path().filename().string();
        EXPECT_EQ(name.rfind("nativehost.json.bad-20", 0), 0u) << name;
        kept.insert(testsupport::slurp(e.path()));
    }
    EXPECT_EQ(kept, contents);
}

}  // namespace
