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
        ImageCache::setBakedDir("");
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

    // Every kind of damage: a flipped byte in the first and in the last
    // pixel and in the version, a cut file, an empty file, another entry's
    // file under this name, junk.
    auto bytes = *Files::readBytes(entry("face-1"));
    auto flip = [&](size_t at) {
        std::vector<std::uint8_t> b = bytes;
        b[at] ^= 0x40;
        return b;
    };
    get("face-2", "v2", 30);
    auto other = *Files::readBytes(entry("face-2"));
    const std::vector<std::uint8_t> damaged[] = {flip(0),
                                                 flip(23),
                                                 flip(24 + 6 + 1),
                                                 std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 30),
                                                 std::vector<std::uint8_t>(bytes.begin() + 1, bytes.end()),
                                                 {},
                                                 other,
                                                 {'j', 'u', 'n', 'k'}};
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

// A start keeps the keys it asked for; the next start reads them ahead and
// hands them out as usual: the right version from the cache, another
// version made again. A damaged list is ignored.
TEST_F(ImageCacheTest, TheNextStartReadsAheadWhatTheLastStartAskedFor) {
    get("menu-bg", "v1", 10);
    get("title", "v1", 20);
    get("menu-bg", "v1", 10);
    ImageCache::endStart();
    get("later", "v1", 30);  // after the start: not on the list
    ImageCache::endStart();
    auto list = Files::readText(Paths::contentCacheDir() + "/start-list");
    ASSERT_TRUE(list);
    EXPECT_EQ(*list, "menu-bg\ntitle\n");

    for (int start = 0; start < 2; ++start) {
        ImageCache::reset();
        made = 0;
        ImageCache::prefetchLastStart();
        EXPECT_EQ(get("menu-bg", "v1", 99).rgba, picture(10).rgba);
        EXPECT_EQ(get("title", "v2", 21 + start).rgba, picture(21).rgba)
            << "a read entry of another version is made again, and the remade one read next time";
        EXPECT_EQ(made, start == 0 ? 1 : 0);
        ImageCache::endStart();
    }

    ASSERT_TRUE(Files::writeText(Paths::contentCacheDir() + "/start-list", "../escape\n\n\x01junk\nmenu-bg\n"));
    ImageCache::reset();
    made = 0;
    ImageCache::prefetchLastStart();
    EXPECT_EQ(get("menu-bg", "v1", 99).rgba, picture(10).rgba);
    EXPECT_EQ(made, 0);
}

// The build's folder stands in for the user's cache: its good entries are
// read (and a damaged user entry goes), a stale one is drawn again and kept
// in the user's cache, and the build's folder is never written. A first
// start reads ahead what the build's start asked for.
TEST_F(ImageCacheTest, TheBuildsEntriesStandInForMissingOnes) {
    TempDir built;
    const std::string baked = built.path() + "/content-cache";
    ImageCache::setBakedDir("");
    Paths::setDataDir(built.path());
    get("menu-bg", "v1", 10);
    get("title", "v1", 20);
    ImageCache::endStart();
    const std::string bakedBg = entry("menu-bg");
    const auto bakedBytes = *Files::readBytes(bakedBg);

    Paths::setDataDir(dir.path());
    ImageCache::reset();
    ImageCache::setBakedDir(baked);
    made = 0;
    ImageCache::prefetchLastStart();
    EXPECT_EQ(get("menu-bg", "v1", 99).rgba, picture(10).rgba) << "read ahead from the build's list";
    EXPECT_EQ(get("title", "v2", 30).rgba, picture(30).rgba) << "a stale baked entry is drawn again";
    EXPECT_EQ(made, 1);
    EXPECT_FALSE(Files::fileExists(entry("menu-bg"))) << "a good baked entry is not copied";
    EXPECT_TRUE(Files::fileExists(entry("title"))) << "the remade one is the user's";

    ASSERT_TRUE(Files::writeText(entry("menu-bg"), "junk"));
    ImageCache::reset();
    ImageCache::setBakedDir(baked);
    made = 0;
    EXPECT_EQ(get("menu-bg", "v1", 99).rgba, picture(10).rgba);
    EXPECT_EQ(get("title", "v2", 99).rgba, picture(30).rgba);
    EXPECT_EQ(made, 0);
    EXPECT_FALSE(Files::fileExists(entry("menu-bg"))) << "the damaged user entry went";
    EXPECT_EQ(*Files::readBytes(bakedBg), bakedBytes) << "the build's folder is only read";
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(baked),
                            std::filesystem::directory_iterator{}),
              3);

    // Without the build's folder, everything is drawn as before.
    std::filesystem::remove(entry("title"));
    ImageCache::reset();
    ImageCache::setBakedDir("");
    made = 0;
    get("menu-bg", "v1", 40);
    EXPECT_EQ(made, 1);
}

}  // namespace
