/*
 * Fetches replies from a local HTTP server through WebRequest and checks that size limits hold,
 * first on bytes and then on image dimensions. fetch() sends one request and steps frames until it
 * is done, since replies are delivered by frames. gzip() and pngHeader() build bodies that are
 * small on the wire but large once decoded. Refused images show up only in the log, which the
 * fixture collects through a sink.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>

#include "engine/app/Frame.h"
#include "engine/base/Log.h"
#include "engine/base/Time.h"
#include "engine/net/WebRequest.h"
#include "engine/scene/Scene.h"
#include "support/HttpTestServer.h"

// Replies are capped by what the caller can use, before and after any
// content decoding, and images by their pixel size before they are decoded.
namespace {

using engine::WebRequest;
using testsupport::HttpReply;
using testsupport::HttpRequest;
using testsupport::HttpTestServer;

// Window bits 15 + 16 ask zlib for a gzip wrapper instead of its own, as Content-Encoding: gzip
// needs. deflateBound sizes the output for the worst case, so Z_FINISH can end in a single call.
std::string gzip(const std::string& data) {
    z_stream z{};
    deflateInit2(&z, 9, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&z, data.size()), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

void put32(std::string& s, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) s += static_cast<char>((v >> shift) & 0xff);
}

// The signature and a header chunk (valid CRC) of a huge image; no pixels.
std::string pngHeader(std::uint32_t w, std::uint32_t h) {
    std::string s = "\x89PNG\r\n\x1a\n";
    std::string chunk = "IHDR";
    put32(chunk, w);
    put32(chunk, h);
    chunk += std::string("\x08\x06\x00\x00\x00", 5);
    // 13 is 4 + 4 + 5, the data alone: the PNG length field leaves out the type, while the
    // checksum covers type and data.
    put32(s, 13);
    s += chunk;
    put32(s, static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(chunk.data()),
                                              static_cast<uInt>(chunk.size()))));
    return s;
}

class ReplyCapTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Time::useManualClock();
        engine::Time::reset();
        WebRequest::reset();
        // The sink captures this, so TearDown must replace it before log goes away with the
        // fixture.
        engine::Log::setSink([this](engine::LogLevel, std::string_view t) { log += std::string(t) + "\n"; });
    }
    void TearDown() override {
        engine::Log::setSink({});
        WebRequest::reset();
    }
    std::shared_ptr<WebRequest> fetch(const std::string& url, size_t cap) {
        WebRequest::Params p;
        p.url = url;
        p.maxBytes = cap;
        auto r = WebRequest::send(std::move(p));
        // Real time bounds the wait because the engine clock is manual. After 15 seconds the
        // request is returned unfinished.
        auto start = std::chrono::steady_clock::now();
        while (!r->isDone() && std::chrono::steady_clock::now() - start < std::chrono::seconds(15)) {
            engine::runFrame(scene);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return r;
    }

    engine::Scene scene;
    std::string log;
};

TEST_F(ReplyCapTest, RepliesBeyondTheCapFailWithNothingKept) {
    const std::string big(300 * 1024, 'x');
    const std::string bomb = gzip(std::string(8 << 20, '0'));
    // The compressed body has to fit under the cap, or its wire size alone would get it refused
    // and the limit on the 8 MiB it decodes to would go untested.
    ASSERT_LT(bomb.size(), 64u * 1024);
    HttpTestServer server([&](const HttpRequest& req) {
        HttpReply r(200);
        if (req.path == "/fits") r.body = std::string(64 * 1024, 'y');
        if (req.path == "/big") r.body = big;
        if (req.path == "/stream") {
            r.body = big;
            r.withoutLength = true;
        }
        if (req.path == "/bomb") {
            r.body = bomb;
            r.headers.push_back({"Content-Encoding", "gzip"});
        }
        return r;
    });
    // Body and cap are both 65536 bytes: the limit is inclusive.
    auto fits = fetch(server.url("/fits"), 64 * 1024);
    EXPECT_TRUE(fits->error().empty()) << fits->error();
    EXPECT_EQ(fits->text().size(), 64u * 1024);
    for (const char* path : {"/big", "/stream", "/bomb"}) {
        auto r = fetch(server.url(path), 64 * 1024);
        ASSERT_TRUE(r->isDone()) << path;
        EXPECT_NE(r->error().find("larger than"), std::string::npos) << path << ": " << r->error();
        EXPECT_TRUE(r->text().empty()) << path;
    }
}

TEST_F(ReplyCapTest, AnImageOfTooManyPixelsIsRefusedBeforeDecoding) {
    HttpTestServer server([&](const HttpRequest& req) {
        HttpReply r(200, pngHeader(20000, 20000));
        // 20000 x 20000 is 400 million pixels, but 100000 x 1 is only 100,000, so this case needs
        // a limit on the side and not just on the area.
        if (req.path == "/wide") r.body = pngHeader(100000, 1);
        r.contentType = "image/png";
        return r;
    });
    for (const char* path : {"/huge", "/wide"}) {
        auto r = fetch(server.url(path), 1 << 20);
        ASSERT_TRUE(r->error().empty()) << r->error();
        EXPECT_TRUE(r->image().empty());
    }
    EXPECT_NE(log.find("20000x20000 pixels"), std::string::npos) << log;
    EXPECT_NE(log.find("100000x1 pixels"), std::string::npos) << log;
}

}  // namespace
