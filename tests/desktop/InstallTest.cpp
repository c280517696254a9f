/*
 * Runs the build tree's install step once and checks what it left on disk: the program, its data,
 * the desktop entry, metainfo and icons. SetUpTestSuite installs into a temporary prefix and keeps
 * the outcome in static members; SetUp then fails every test if that step failed, so the bodies
 * can take the tree for granted. The last test goes further and runs the installed program
 * headless from a folder of its own, judging it by the state file it writes.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/io/Image.h"
#include "support/Shell.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

using testsupport::quoted;
using testsupport::shell;
std::string slurp(const fs::path& p) { return testsupport::readFile(p); }

// One install into a temporary prefix, shared by the checks below.
class InstallTest : public ::testing::Test {
protected:
    // Runs once, before the first test of the suite. The log goes beside "root" and not into it,
    // so the installed tree holds nothing but what the install put there.
    static void SetUpTestSuite() {
        prefix_ = new TempDir;
        const fs::path log = fs::path(prefix_->path()) / "install.log";
        installed_ = shell(std::string(DUOLINK_CMAKE) + " --install " + quoted(DUOLINK_BUILD_DIR) + " --prefix " +
                           quoted(fs::path(prefix_->path()) / "root") + " > " + quoted(log) + " 2>&1") == 0;
        // The exit status alone would not say what went wrong, so the install's own output is
        // shown here, while the log can still be read.
        if (!installed_) std::fprintf(stderr, "%s\n", slurp(log).c_str());
    }
    static void TearDownTestSuite() {
        delete prefix_;
        prefix_ = nullptr;
    }
    // A fatal failure in SetUp makes GoogleTest skip the test body, so a failed install is
    // reported as such and not as a row of missing files.
    void SetUp() override { ASSERT_TRUE(installed_); }

    static fs::path root() { return fs::path(prefix_->path()) / "root"; }
    static fs::path share() { return root() / "share"; }

    static TempDir* prefix_;
    static bool installed_;
};

TempDir* InstallTest::prefix_ = nullptr;
bool InstallTest::installed_ = false;

TEST_F(InstallTest, PutsProgramDataDesktopEntryIconsAndMetainfoUnderThePrefix) {
    const std::string id = DUOLINK_APP_ID;
    EXPECT_TRUE(fs::is_regular_file(root() / "bin" / "duolink"));
    EXPECT_EQ(slurp(share() / "duolink" / "assets" / "levels.txt"),
              slurp(fs::path(DUOLINK_SOURCE_DIR) / "assets" / "levels.txt"));
    EXPECT_FALSE(fs::exists(share() / "duolink" / "assets" / "screenshots")) << "the README's pictures are not data";
    EXPECT_EQ(slurp(share() / "duolink" / "art-cache" / "start-list"),
              slurp(fs::path(DUOLINK_BUILD_DIR) / "art-cache" / "start-list"));

    const std::string entry = slurp(share() / "applications" / (id + ".desktop"));
    EXPECT_NE(entry.find("[Desktop Entry]\n"), std::string::npos);
    // The leading newline ties the key to the start of a line: "TryExec=duolink" would not match.
    // Categories has no closing newline in its pattern, as more categories may follow Game.
    EXPECT_NE(entry.find("\nExec=duolink\n"), std::string::npos);
    EXPECT_NE(entry.find("\nIcon=" + id + "\n"), std::string::npos);
    EXPECT_NE(entry.find("\nCategories=Game;"), std::string::npos);

    const std::string meta = slurp(share() / "metainfo" / (id + ".metainfo.xml"));
    EXPECT_NE(meta.find("<id>" + id + "</id>"), std::string::npos);
    EXPECT_NE(meta.find("<release version=\"" DUOLINK_VERSION "\""), std::string::npos);
    EXPECT_NE(meta.find("<launchable type=\"desktop-id\">" + id + ".desktop</launchable>"), std::string::npos);

    const fs::path icons = share() / "icons" / "hicolor";
    // The SVG reads back as a square picture with the opaque plate in it
    // (this reader leaves out the embedded tile faces).
    const fs::path svgPath = icons / "scalable" / "apps" / (id + ".svg");
    EXPECT_NE(slurp(svgPath).find("<svg"), std::string::npos);
    if (SDL_Surface* svg = IMG_Load(svgPath.c_str())) {
        EXPECT_EQ(svg->w, svg->h);
        EXPECT_GT(svg->w, 100);
        SDL_FreeSurface(svg);
    } else {
        // Not fatal, so the PNG sizes below are still checked when the SVG does not load.
        ADD_FAILURE() << "the SVG icon does not load: " << IMG_GetError();
    }
    for (int size : {32, 48, 64, 128, 256, 512}) {
        const std::string dim = std::to_string(size) + "x" + std::to_string(size);
        const engine::Image png = engine::loadPng((icons / dim / "apps" / (id + ".png")).string());
        // Fatal because the pixel positions below are worked out from size: for 32 the plate is
        // read at (16, 28), which a smaller picture would not have.
        ASSERT_EQ(png.width, size) << dim;
        EXPECT_EQ(png.height, size) << dim;
        // Opaque in the middle (the plate), clear in the corner (its rounding).
        EXPECT_EQ(png.pixel(size / 2, size * 9 / 10)[3], 255) << dim;
        EXPECT_EQ(png.pixel(0, 0)[3], 0) << dim;
    }
}

TEST_F(InstallTest, MetainfoPassesTheAppstreamCheckWhereTheToolIsThere) {
    if (!testsupport::haveTool("appstreamcli")) GTEST_SKIP() << "no appstreamcli";
    const fs::path log = fs::path(prefix_->path()) / "validate.log";
    // --no-net keeps the result independent of whether the links in the metainfo can be reached.
    const int rc = shell("appstreamcli validate --no-net --explain " +
                         quoted(share() / "metainfo" / (std::string(DUOLINK_APP_ID) + ".metainfo.xml")) + " > " +
                         quoted(log) + " 2>&1");
    EXPECT_EQ(rc, 0) << slurp(log);
}

// The installed copy reads its data through the prefix, from any working
// folder, with a data folder it has never seen.
TEST_F(InstallTest, InstalledGameStartsFromAnotherFolderWithAFreshDataFolder) {
    TempDir elsewhere;
    const fs::path dir = elsewhere.path();
    { std::ofstream(dir / "script.txt") << "wait 1\nstate state.json\n"; }
    // The cd comes first, so "fresh", script.txt and state.json all resolve inside the temporary
    // folder, away from both the source and the build tree.
    const int rc = shell("cd " + quoted(dir) + " && " + quoted(root() / "bin" / "duolink") +
                         " --headless --data-dir fresh --script - < script.txt > out.txt 2> err.txt");
    ASSERT_EQ(rc, 0) << slurp(dir / "err.txt");
    const auto state = nlohmann::json::parse(slurp(dir / "state.json"));
    // lexically_normal only tidies the text of the path ("." and ".." parts); it does not follow
    // symbolic links.
    EXPECT_EQ(fs::path(state.at("resourceDir").get<std::string>()),
              (share() / "duolink" / "assets").lexically_normal());
    EXPECT_EQ(state.at("page"), "MenuPage");
    EXPECT_TRUE(fs::is_directory(dir / "fresh"));
    EXPECT_FALSE(fs::exists(dir / "fresh" / "content-cache" / "menu-bg.img"))
        << "a first start reads the installed art cache instead of drawing";
}

}  // namespace
