#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/io/Files.h"
#include "engine/io/ImageCache.h"
#include "engine/io/Paths.h"
#include "support/TempDir.h"

using namespace engine;

namespace {

Image picture(std::uint8_t shade) {
    Image img(3, 2);
    for (size_t i = 0; i < img.rgba.size(); ++i) img.rgba[i] = static_cast<std::uint8_t>(shade + i);
    return img;
}

class ImageCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        Paths::setDataDir(dir.path());
        ImageCache::reset();
    }
    void TearDown() override {
        ImageCache::reset();
        Paths::reset();
    }
    // get() through a generator that counts its calls.
    Image get(const std::string& key, const std::string& version, std::uint8_t shade = 10) {
        return ImageCache::get(key, version, [&] {
            ++made;
            return picture(shade);
        });
    }
    std::string entry(const std::string& key) const { return Paths::contentCacheDir() + "/" + key + ".img"; }

    TempDir dir;
    int made = 0;
};

TEST_F(ImageCacheTest, EntriesAreReadBackAndMadeAgainWhenStaleOrDamaged) {
    EXPECT_EQ(Paths::contentCacheDir(), (std::filesystem::path(dir.path()) / "content-cache").string())
        << "a --data-dir run keeps its cache inside the data folder";
    EXPECT_EQ(get("face-1", "v1").rgba, picture(10).rgba);
    EXPECT_EQ(made, 1);
    ASSERT_TRUE(Files::fileExists(entry("face-1")));
    EXPECT_EQ(get("face-1", "v1", 99).rgba, picture(10).rgba) << "read back, not made again";
    EXPECT_EQ(made, 1);
    EXPECT_EQ(ImageCache::hits(), 1);

    EXPECT_EQ(get("face-1", "v2", 20).rgba, picture(20).rgba) << "another version is stale";
    EXPECT_EQ(made, 2);
    EXPECT_EQ(get("face-1", "v2", 99).rgba, picture(20).rgba) << "and was rewritten";
    EXPECT_EQ(made, 2);

    // Every kind of damage: a flipped pixel byte, a cut file, an empty
    // file, another entry's file under this name, junk.
    auto bytes = *Files::readBytes(entry("face-1"));
    std::vector<std::uint8_t> flipped = bytes;
    flipped[flipped.size() - 12] ^= 0x40;
    get("face-2", "v2", 30);
    auto other = *Files::readBytes(entry("face-2"));
    const std::vector<std::uint8_t> damaged[] = {
        flipped, std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 30), {}, other, {'j', 'u', 'n', 'k'}};
    for (const auto& d : damaged) {
        ASSERT_TRUE(Files::writeBytes(entry("face-1"), d));
        int before = made;
        EXPECT_EQ(get("face-1", "v2", 40).rgba, picture(40).rgba);
        EXPECT_EQ(made, before + 1) << "a damaged entry is made again";
        EXPECT_EQ(get("face-1", "v2", 99).rgba, picture(40).rgba) << "and rewritten whole";
        EXPECT_EQ(made, before + 1);
    }

    // Keys that are not plain file names, and a disabled cache, bypass it.
    for (const char* key : {"../escape", "a/b", "", ".hidden"}) {
        int before = made;
        get(key, "v1");
        get(key, "v1");
        EXPECT_EQ(made, before + 2) << key;
    }
    EXPECT_FALSE(Files::fileExists(std::string(dir.path()) + "/escape.img"));
    ImageCache::setEnabled(false);
    int before = made;
    get("face-1", "v2");
    EXPECT_EQ(made, before + 1);
}

}  // namespace
