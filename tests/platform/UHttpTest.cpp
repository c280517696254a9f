/*
 * Checks UHttp, which loads images and texts from the web, from a cache folder on disk or from the
 * game's resources. Each loader is paired with a Probe that counts its completion and error
 * events, and web or cache loads need frames stepped before they report. The tests then compare
 * three traces of a load: the events, the files left in the cache folder, and the requests seen by
 * the test server or listed in WebRequest::journal().
 */
#include <chrono>
#include <filesystem>
#include <thread>

#include "core/events/EventData.h"
#include "support/GameDataFixture.h"
#include "engine/io/Files.h"
#include "engine/io/Image.h"
#include "platform/UHttp.h"
#include "support/HttpTestServer.h"
#include "engine/app/Frame.h"

namespace {

using duolink::UHttp;
using engine::WebRequest;
using testsupport::HttpReply;
using testsupport::HttpRequest;
using testsupport::HttpTestServer;
namespace fs = std::filesystem;

// Red follows x and green follows y, so swapped or shifted pixels change the picture: in a 3 x 2
// image the pixel at (2, 1) is 80, 60, 200, 255. The values stay distinct up to x = 6 and y = 4,
// after which the byte wraps.
std::string pngBytes(int w, int h) {
    engine::Image img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            auto* p = img.pixel(x, y);
            p[0] = static_cast<std::uint8_t>(40 * x);
            p[1] = static_cast<std::uint8_t>(60 * y);
            p[2] = 200;
            p[3] = 255;
        }
    std::vector<std::uint8_t> out;
    EXPECT_TRUE(engine::encodePng(img, out));
    return {out.begin(), out.end()};
}

HttpReply pngReply(const std::string& bytes) {
    HttpReply r(200, bytes);
    r.contentType = "image/png";
    return r;
}

// One loader and what it reported.
struct Probe {
    UHttp* http = nullptr;
    int completed = 0;
    int failed = 0;
    std::string text;
    bool hadPayload = false;

    // An event without EventData still counts as completed, but leaves text empty and hadPayload
    // false, so a test can tell an empty text from a missing payload.
    void onDone(Corvane::Core::Events::Event& e) {
        ++completed;
        if (auto* d = e.dataAs<Corvane::Core::Events::EventData>()) {
            hadPayload = true;
            text = d->str_data;
        }
    }
    void onError() { ++failed; }
    int results() const { return completed + failed; }
};

// Gives each test its loaders with listeners attached, a frame loop to wait on them, and paths
// into the cache folder.
class UHttpTest : public GameDataFixture {
protected:
    // The listeners keep the Probe's raw address and tests hold references to earlier probes, so
    // each one is allocated on its own; stored by value, they would move when the vector grows.
    Probe& loader() {
        auto& p = probes.emplace_back(std::make_unique<Probe>());
        p->http = UHttp::Create(nullptr);
        p->http->addEventListener(UHttp::EVENT_HTTP_LOCDCOMPLTE,
                                  Corvane::Core::Events::DataEventHandlerFunction(p.get(), &Probe::onDone));
        p->http->addEventListener(UHttp::EVENT_HTTP_ERROR,
                                  Corvane::Core::Events::EventHandlerFunction(p.get(), &Probe::onError));
        return *p;
    }
    // Steps frames until the loader reported; capped in frames.
    bool settle(const Probe& p, int cap = 3000) {
        // A loader that has already reported gets no frame at all, and the loop stops at the first
        // event. A test that must rule out a second event has to step further frames itself.
        for (int i = 0; i < cap && p.results() == 0; ++i) {
            engine::runFrame(*scene);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return p.results() > 0;
    }
    // The folder path ends in a slash, so the name can be appended directly.
    static std::string cached(const std::string& name) { return UHttp::GetLocalDataPath() + name; }

    std::vector<std::unique_ptr<Probe>> probes;
};

TEST_F(UHttpTest, GetFileNameModes) {
    struct Case {
        const char* name;
        int mode;
        std::optional<std::string> want;
    } cases[] = {
        {"levels.txt", 1, "levels"},     {"icon.v2.png", 1, "icon.v2"},   {"levels", 1, "levels"},
        {"a/b/c.txt", 2, "c.txt"},       {"c.txt", 2, "c.txt"},           {"http://h/x/", 2, ""},
        {"levels.txt", 0, std::nullopt}, {"levels.txt", 3, std::nullopt},
    };
    for (auto& c : cases) EXPECT_EQ(UHttp::GetFileName(c.name, c.mode), c.want) << c.name << " " << c.mode;
}

TEST_F(UHttpTest, CacheFolderIsUnderTheDataFolderAndRecreatedWhenMissing) {
    EXPECT_EQ(UHttp::GetLocalDataPath(), dir.path() + "/Resources/");
    fs::remove_all(dir.path() + "/Resources");
    // Asking for a file is enough to bring the removed folder back, even though the answer is
    // false.
    EXPECT_FALSE(UHttp::CheckLocalFile("a.png"));
    EXPECT_TRUE(fs::is_directory(dir.path() + "/Resources"));
    // Three bytes that are no picture are accepted: saving does not decode what it stores.
    ASSERT_TRUE(UHttp::SaveImageToLocal("a.png", {1, 2, 3}));
    EXPECT_TRUE(UHttp::CheckLocalFile("a.png"));
    EXPECT_FALSE(UHttp::CheckLocalFile("../prefs.sqlite3"));
}

TEST_F(UHttpTest, IconIsDownloadedOnceThenReadFromTheCache) {
    const std::string png = pngBytes(3, 2);
    HttpTestServer server([&](const HttpRequest& r) {
        return r.path == "/images/icon/app1.png" ? pngReply(png) : HttpReply(404);
    });
    const std::string path = server.url("/images/icon/");

    Probe& first = loader();
    first.http->Read("app1.png", UHttp::image, true, false, path);
    ASSERT_TRUE(settle(first));
    EXPECT_EQ(first.completed, 1);
    EXPECT_EQ(first.failed, 0);
    ASSERT_TRUE(first.http->GetTexture());
    EXPECT_EQ(first.http->GetTexture()->width(), 3);
    EXPECT_EQ(server.requestCount(), 1u);
    auto stored = engine::Files::readBytes(cached("app1.png"));
    ASSERT_TRUE(stored);
    // Pixels are compared, not file bytes, so the cache may hold a differently encoded PNG of the
    // same picture.
    engine::Image decoded = engine::decodePng(*stored);
    EXPECT_EQ(decoded.rgba, first.http->GetTexture()->image().rgba);

    // A fresh loader has no texture of its own yet, so what it shows must come from the stored
    // file.
    Probe& second = loader();
    second.http->Read("app1.png", UHttp::image, true, false, path);
    ASSERT_TRUE(settle(second));
    EXPECT_EQ(second.completed, 1);
    EXPECT_EQ(server.requestCount(), 1u) << "the second read comes from the cache";
    EXPECT_TRUE(WebRequest::journal().back().url.starts_with("file://"));
    EXPECT_TRUE(WebRequest::journal().back().url.ends_with("/Resources/app1.png"));
    ASSERT_TRUE(second.http->GetTexture());
    EXPECT_EQ(second.http->GetTexture()->image().rgba, decoded.rgba);

    second.http->Dispose();
    EXPECT_FALSE(second.http->GetTexture());
}

TEST_F(UHttpTest, WithoutAPathTheConfiguredServerFoldersAreUsed) {
    const std::string png = pngBytes(2, 2);
    HttpTestServer server([&](const HttpRequest& r) {
        if (r.path == "/srv/GameConfig/Hollowmere/icon9.png") return pngReply(png);
        if (r.path == "/srv/GameConfig/Hollowmere/notes.txt") return HttpReply(200, "n");
        return HttpReply(404);
    });
    boot();
    // With no path given, both the image and the text are looked up under GameConfig/Hollowmere/
    // of this server; other paths answer 404.
    duolink::Constant::SetContentServer(server.url("/srv/"));
    Probe& img = loader();
    img.http->Read("icon9.png", UHttp::image, true, false);
    ASSERT_TRUE(settle(img));
    EXPECT_EQ(img.completed, 1);
    Probe& txt = loader();
    txt.http->Read("notes.txt", UHttp::json, true, false);
    ASSERT_TRUE(settle(txt));
    EXPECT_EQ(txt.completed, 1);
    EXPECT_EQ(txt.text, "n");
    // The content server is static state that would otherwise carry over into later tests.
    duolink::Constant::reset();
}

TEST_F(UHttpTest, DownloadedTextIsCachedWithOneExtraLineEnd) {
    const std::string level = R"({"NORMAL":[],"ENDLESS":[]})";
    HttpTestServer server([&](const HttpRequest& r) {
        return r.path == "/cfg/levels.txt" ? HttpReply(200, level) : HttpReply(404);
    });
    Probe& web = loader();
    web.http->Read("levels.txt", UHttp::json, false, false, server.url("/cfg/"));
    ASSERT_TRUE(settle(web));
    EXPECT_EQ(web.completed, 1);
    EXPECT_TRUE(web.hadPayload);
    // The listener gets the text exactly as sent; the line end is added only in the stored copy,
    // so a later read from the cache returns one character more.
    EXPECT_EQ(web.text, level);
    EXPECT_EQ(engine::Files::readText(cached("levels.txt")), level + "\n");

    Probe& local = loader();
    // Without a path and with the third argument false, the text is read from the cache, and the
    // server's count stays at 1.
    local.http->Read("levels.txt", UHttp::json, false, false);
    ASSERT_TRUE(settle(local));
    EXPECT_EQ(local.completed, 1);
    EXPECT_EQ(local.text, level + "\n");
    EXPECT_EQ(server.requestCount(), 1u);

    // The new text is shorter than the old one, so a write that did not truncate the file would
    // leave a visible tail.
    ASSERT_TRUE(UHttp::SaveTxtToLocal("levels.txt", "short"));
    EXPECT_EQ(engine::Files::readText(cached("levels.txt")), "short\n") << "an existing file is replaced";
}

TEST_F(UHttpTest, FailedLoadsReportOneErrorAndStoreNothing) {
    HttpTestServer server([](const HttpRequest& r) {
        // Status 200 with a body that does not decode: the failure here comes from the content,
        // not from the transfer.
        if (r.path == "/x/notpng.png") return HttpReply(200, "plain text");
        return HttpReply(404, "missing");
    });
    struct Case {
        const char* file;
        int kind;
        bool check;
        bool withPath;
    } cases[] = {
        {"gone.png", UHttp::image, true, true},     // web 404
        {"notpng.png", UHttp::image, true, true},   // not an image
        {"gone.txt", UHttp::json, false, true},     // web 404
        {"absent.txt", UHttp::json, false, false},  // no cached copy
    };
    for (auto& c : cases) {
        Probe& p = loader();
        p.http->Read(c.file, c.kind, c.check, false,
                     c.withPath ? std::optional<std::string>(server.url("/x/")) : std::nullopt);
        ASSERT_TRUE(settle(p)) << c.file;
        // settle() stops at the first event, so a few more frames give a second error or a late
        // completion the chance to show up.
        for (int i = 0; i < 5; ++i) {
            engine::runFrame(*scene);
        }
        EXPECT_EQ(p.failed, 1) << c.file;
        EXPECT_EQ(p.completed, 0) << c.file;
        EXPECT_FALSE(p.http->GetTexture()) << c.file;
        EXPECT_FALSE(fs::exists(cached(c.file))) << c.file;
    }
}

TEST_F(UHttpTest, NamesThatLeaveTheCacheFolderAreRefused) {
    HttpTestServer server([](const HttpRequest&) { return HttpReply(200, "payload"); });
    const char* names[] = {"../escape.png", "sub/dir.png", "..", "", ".hidden"};
    for (const char* name : names) {
        for (int kind : {UHttp::image, UHttp::json}) {
            Probe& p = loader();
            p.http->Read(name, kind, true, false, server.url("/x/"));
            // No frame is stepped between Read and this check: a bad name is reported inside the
            // call, so listeners must be attached before Read.
            EXPECT_EQ(p.failed, 1) << name << " kind " << kind;
            EXPECT_EQ(p.completed, 0) << name;
        }
        // The save functions refuse the same names on their own, without relying on Read to have
        // checked them.
        EXPECT_FALSE(UHttp::SaveTxtToLocal(name, "x")) << name;
        EXPECT_FALSE(UHttp::SaveImageToLocal(name, {1})) << name;
    }
    // A text is cached under the address's last segment: refused when that
    // is no plain name.
    Probe& p = loader();
    p.http->Read("..", UHttp::json, false, false, server.url("/x/"));
    EXPECT_EQ(p.failed, 1);
    EXPECT_EQ(server.requestCount(), 0u);
    EXPECT_TRUE(WebRequest::journal().empty());
    EXPECT_FALSE(fs::exists(dir.path() + "/escape.png"));
}

TEST_F(UHttpTest, AFullAddressOrDotsInsideANameStayInTheCacheFolder) {
    const std::string png = pngBytes(2, 3);
    HttpTestServer server([&](const HttpRequest& r) {
        if (r.path == "/cdn/app2.png" || r.path == "/images/icon/icon..v2.png") return pngReply(png);
        if (r.path == "/cdn/notes.txt") return HttpReply(200, "n");
        return HttpReply(404);
    });
    // A name that is itself the address is fetched as it stands and cached
    // under the address's last segment, where the next read finds it.
    const std::string address = server.url("/cdn/app2.png");
    // The first round downloads and stores the picture, the second finds it under "app2.png". The
    // request count is 1 after both, and the journal's last entry is then the cached file.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        Probe& p = loader();
        p.http->Read(address, UHttp::image, true, false);
        ASSERT_TRUE(settle(p));
        EXPECT_EQ(p.completed, 1);
        ASSERT_TRUE(p.http->GetTexture());
        EXPECT_EQ(p.http->GetTexture()->height(), 3);
        EXPECT_TRUE(fs::exists(cached("app2.png")));
        EXPECT_EQ(server.requestCount(), 1u) << "the second read comes from the cache";
    }
    EXPECT_TRUE(WebRequest::journal().back().url.ends_with("/Resources/app2.png"));

    Probe& txt = loader();
    txt.http->Read(server.url("/cdn/notes.txt"), UHttp::json, true, false);
    ASSERT_TRUE(settle(txt));
    EXPECT_EQ(txt.completed, 1);
    EXPECT_EQ(txt.text, "n");
    EXPECT_TRUE(fs::exists(cached("notes.txt")));

    // ".." inside one name is no step out of the folder.
    Probe& dots = loader();
    // The name holds two dots but no separator, so it is one plain file name, unlike the ".." and
    // "../escape.png" refused above.
    dots.http->Read("icon..v2.png", UHttp::image, true, false, server.url("/images/icon/"));
    ASSERT_TRUE(settle(dots));
    EXPECT_EQ(dots.completed, 1);
    EXPECT_TRUE(fs::exists(cached("icon..v2.png")));
    EXPECT_TRUE(UHttp::CheckLocalFile("icon..v2.png"));
}

TEST_F(UHttpTest, ResourceLoadsFinishInsideRead) {
    TempDir levels;
    const std::string levelText = R"({"NORMAL":[],"ENDLESS":[]})";
    ASSERT_TRUE(engine::Files::writeText(levels.file("my-levels.json"), levelText));
    // With the override set, reading the resource "levels.txt" returns the content of this file,
    // whatever its own name is.
    duolink::LevelConfig::SetLevelFileOverride(levels.file("my-levels.json"));

    Probe& text = loader();
    text.http->Read("levels.txt", UHttp::json, false, true);
    // Resource loads need no frames: the event arrives before Read returns, and the text comes
    // without the extra line end of cached copies.
    EXPECT_EQ(text.completed, 1);
    EXPECT_EQ(text.text, levelText);

    Probe& img = loader();
    img.http->Read("no-such-picture.png", UHttp::image, true, true);
    EXPECT_EQ(img.completed, 1) << "a missing image resource completes without an image";
    EXPECT_FALSE(img.http->GetTexture());

    Probe& missing = loader();
    missing.http->Read("no-such-text.txt", UHttp::json, false, true);
    // A missing text is an error, whereas the missing image above completes without a texture, so
    // callers of image resources must check GetTexture().
    EXPECT_EQ(missing.failed, 1);
    EXPECT_TRUE(WebRequest::journal().empty());
    duolink::LevelConfig::SetLevelFileOverride("");
}

TEST_F(UHttpTest, DisposeEndsAPendingLoadSilently) {
    const std::string png = pngBytes(2, 2);
    HttpTestServer server([&](const HttpRequest&) { return pngReply(png).delayed(0.2); });
    Probe& p = loader();
    engine::Node* node = p.http->node();
    p.http->Read("late.png", UHttp::image, true, false, server.url("/i/"));
    // Waits until the server has the request, so Dispose meets a load that is really under way and
    // not one still unsent.
    for (int i = 0; i < 3000 && server.requestCount() == 0; ++i) {
        engine::runFrame(*scene);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(server.requestCount(), 1u);
    // The reference is taken while the node still exists; it turns false once the node is
    // destroyed, which a raw pointer could not show.
    engine::Ref<engine::Node> ref(node);
    p.http->Dispose();
    // 400 frames with 1 ms sleeps last at least 0.4 s, twice the reply's 0.2 s delay, so a late
    // answer would have had time to raise an event or write the file.
    for (int i = 0; i < 400; ++i) {
        engine::runFrame(*scene);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_FALSE(ref);
    EXPECT_EQ(p.results(), 0);
    EXPECT_FALSE(fs::exists(cached("late.png")));
}

}  // namespace
