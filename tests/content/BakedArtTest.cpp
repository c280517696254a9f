// The art cache the build draws beside the game: a start without it draws
// the same pictures, byte for byte, under the same keys and versions.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "engine/io/Files.h"
#include "engine/io/ImageCache.h"
#include "support/PageFixture.h"

namespace fs = std::filesystem;

namespace {

class BakedArtTest : public PageFixture {};

TEST_F(BakedArtTest, AStartWithoutTheBuildsArtDrawsTheSamePictures) {
    const fs::path baked = fs::path(DUOLINK_BUILD_DIR) / "art-cache";
    // A fatal check ahead of the boot: without the build's list there is nothing to compare with,
    // so the test stops here.
    ASSERT_TRUE(fs::is_regular_file(baked / "start-list")) << "the build draws its art cache after linking the game";
    engine::ImageCache::setBakedDir("");
    bootGame();
    frames(3);
    engine::ImageCache::endStart();

    // Collects the names met in the loop below. A directory with no .img file would pass that loop
    // without a single comparison, so the lookup of four known names at the end proves that
    // pictures were really drawn.
    std::set<std::string> drawn;
    for (const auto& e : fs::directory_iterator(engine::Paths::contentCacheDir())) {
        const std::string name = e.path().filename().string();
        if (e.path().extension() != ".img") continue;
        drawn.insert(name);
        SCOPED_TRACE(name);
        auto mine = engine::Files::readBytes(e.path().string());
        auto built = engine::Files::readBytes((baked / name).string());
        // Must be fatal, since the next line dereferences both results; a picture missing from the
        // build's cache ends the test here.
        ASSERT_TRUE(mine && built) << "the build's start drew it too";
        EXPECT_TRUE(*mine == *built) << "same key, version and pixels";
    }
    for (const char* key : {"menu-bg.img", "menu-title.img", "mode-classic.img", "tile-face-1.img"})
        EXPECT_TRUE(drawn.count(key)) << key << " is drawn at start";
}

}  // namespace
