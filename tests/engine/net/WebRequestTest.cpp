/*
 * Drives WebRequest against a local HTTP server and local files, stepping engine frames by hand
 * until replies arrive. A request is not yet done when the call that starts it returns; its result
 * and callback come out of a later runFrame(), so a test has to keep stepping. Each step also
 * sleeps a millisecond of real time, which lets the server answer while the engine clock stays
 * manual. Request and automation state is global and is reset between cases.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/base/Automation.h"
#include "engine/scene/Scene.h"
#include "engine/base/Time.h"
#include "engine/net/WebRequest.h"
#include "support/HttpTestServer.h"
#include "engine/app/Frame.h"

using namespace engine;
using testsupport::HttpReply;
using testsupport::HttpRequest;
using testsupport::HttpTestServer;

namespace {

class WebRequestTest : public ::testing::Test {
protected:
    void SetUp() override {
        Time::useManualClock();
        Time::reset();
        WebRequest::reset();
    }
    void TearDown() override {
        WebRequest::reset();
        Automation::reset();
    }

    // Steps frames until `done` holds; a generous real-time bound only stops
    // a hung case.
    template <class F>
    int framesUntil(F done, double maxSeconds = 15) {
        // Returns the number of frames stepped, 0 if the condition already held and -1 on a
        // timeout. Callers assert a result above 0, which rejects both a hang and a request that
        // finished without a frame.
        auto start = std::chrono::steady_clock::now();
        int frames = 0;
        while (!done()) {
            if (std::chrono::steady_clock::now() - start > std::chrono::duration<double>(maxSeconds))
                return -1;
            engine::runFrame(scene);
            ++frames;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return frames;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            engine::runFrame(scene);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    Scene scene;
};

TEST_F(WebRequestTest, GetDeliversBodyOnALaterFrameAndIsJournaled) {
    HttpTestServer server([](const HttpRequest& r) { return HttpReply(200, "hello " + r.path); });
    int calls = 0;
    auto req = WebRequest::get(server.url("/a/b.txt"), [&](WebRequest& r) {
        ++calls;
        EXPECT_TRUE(r.isDone());
    });
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(req->isDone());
    ASSERT_GT(framesUntil([&] { return req->isDone(); }), 0);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(req->error(), "");
    EXPECT_EQ(req->text(), "hello /a/b.txt");
    EXPECT_EQ(req->status(), 200);
    EXPECT_FLOAT_EQ(req->progress(), 1.f);
    // Further frames would expose a callback that fires twice.
    frames(3);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(WebRequest::activeCount(), 0u);

    // The journal is read through the automation state. It still lists the request although
    // activeCount() is 0, so finished requests stay in it.
    WebRequest::registerAutomation();
    nlohmann::json state;
    Automation::fillState(state);
    ASSERT_EQ(state["http"].size(), 1u);
    EXPECT_EQ(state["http"][0]["method"], "GET");
    EXPECT_EQ(state["http"][0]["url"], server.url("/a/b.txt"));
}

TEST_F(WebRequestTest, PostSendsFormFieldsInOrderUrlEncoded) {
    HttpTestServer server([](const HttpRequest&) { return HttpReply(200, "{\"state\":\"success\"}"); });
    WebRequest::Form form = {{"synctype", "updatedata"},
                             {"name", "a b&c=d"},
                             {"emoji", "\xC3\xA9\xE2\x9C\x93"},
                             {"empty", ""},
                             {"plus", "1+1"},
                             {"slash", "x/y?z"}};
    auto req = WebRequest::post(server.url("/"), form);
    ASSERT_GT(framesUntil([&] { return req->isDone(); }), 0);
    EXPECT_EQ(req->error(), "");
    EXPECT_EQ(req->text(), "{\"state\":\"success\"}");
    ASSERT_EQ(server.requestCount(), 1u);
    HttpRequest got = server.requests()[0];
    EXPECT_EQ(got.method, "POST");
    EXPECT_EQ(got.header("Content-Type"), "application/x-www-form-urlencoded");
    // Decoding the body must give back the same pairs in the same order, the empty value and the
    // UTF-8 bytes included. The raw checks below pin the escaping itself: a space goes out as %20
    // rather than +, and a real plus as %2B.
    EXPECT_EQ(got.form(), form);
    // Reserved characters are escaped, not sent raw.
    EXPECT_NE(got.body.find("name=a%20b%26c%3Dd"), std::string::npos) << got.body;
    EXPECT_NE(got.body.find("plus=1%2B1"), std::string::npos) << got.body;

    WebRequest::registerAutomation();
    nlohmann::json state;
    Automation::fillState(state);
    EXPECT_EQ(state["http"][0]["method"], "POST");
    // Index 1 is the second field, journaled as a name and value pair with the value as it was
    // before encoding.
    EXPECT_EQ(state["http"][0]["form"][1], nlohmann::json({"name", "a b&c=d"}));
}

TEST_F(WebRequestTest, FileUrlReadsLocalFilesAndReportsMissingOnes) {
    // The process id keeps test runs going on at the same time out of each other's directory.
    auto dir = std::filesystem::temp_directory_path() / ("duolink_web_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // The temporary stream closes at the end of the statement, so the text is written before the
    // request reads it.
    std::ofstream(dir / "levels.txt") << "{\"NORMAL\":[]}\n";
    auto ok = WebRequest::get("file://" + (dir / "levels.txt").string());
    auto missing = WebRequest::get("file://" + (dir / "nope.txt").string());
    ASSERT_GT(framesUntil([&] { return ok->isDone() && missing->isDone(); }), 0);
    EXPECT_EQ(ok->error(), "");
    EXPECT_EQ(ok->text(), "{\"NORMAL\":[]}\n");
    EXPECT_FLOAT_EQ(ok->progress(), 1.f);
    EXPECT_NE(missing->error(), "");
    std::filesystem::remove_all(dir);
}

TEST_F(WebRequestTest, FailuresEndAsErrorTexts) {
    HttpTestServer server([](const HttpRequest& r) {
        if (r.path == "/slow") return HttpReply(200, "late").delayed(5);
        return HttpReply(404, "not here");
    });
    struct Case {
        const char* what;
        std::shared_ptr<WebRequest> req;
        // An empty text is found in any string, so those cases only require that some error is
        // set.
        std::string expectIn;
    };
    WebRequest::Params slow;
    slow.url = server.url("/slow");
    slow.totalTimeout = 0.3;
    std::vector<Case> cases = {
        {"refused", WebRequest::get("http://127.0.0.1:" + std::to_string(HttpTestServer::closedPort()) + "/"),
         ""},
        {"status", WebRequest::get(server.url("/missing")), "HTTP 404"},
        {"timeout", WebRequest::send(slow), "timed out"},
        {"scheme", WebRequest::get("ftp://127.0.0.1/x"), ""},
    };
    // Even an unsupported scheme must not fail inside the call; callers see failures on a later
    // frame, like any other result.
    for (auto& c : cases) ASSERT_FALSE(c.req->isDone()) << c.what;
    ASSERT_GT(framesUntil([&] {
                  for (auto& c : cases)
                      if (!c.req->isDone()) return false;
                  return true;
              }),
              0);
    for (auto& c : cases) {
        EXPECT_NE(c.req->error(), "") << c.what;
        EXPECT_NE(c.req->error().find(c.expectIn), std::string::npos) << c.what << ": " << c.req->error();
        EXPECT_FLOAT_EQ(c.req->progress(), 1.f) << c.what;
    }
    // An HTTP error status keeps its body next to the error text.
    EXPECT_EQ(cases[1].req->text(), "not here");
}

TEST_F(WebRequestTest, DestroyedOwnerOrCancelEndsTheRequestSilently) {
    HttpTestServer server([](const HttpRequest&) { return HttpReply(200, "x").delayed(0.3); });
    Node* owner = Node::create("owner");
    bool ownedCalled = false, cancelledCalled = false, freeCalled = false;
    auto owned =
        WebRequest::get(server.url("/owned"), Ref<Object>(owner), [&](WebRequest&) { ownedCalled = true; });
    auto cancelled = WebRequest::get(server.url("/cancelled"), [&](WebRequest&) { cancelledCalled = true; });
    auto free = WebRequest::get(server.url("/free"), [&](WebRequest&) { freeCalled = true; });
    // Waiting for three counted requests makes both endings hit transfers already under way, while
    // the 0.3 delay holds their replies back.
    ASSERT_GT(framesUntil([&] { return server.requestCount() == 3; }), 0);
    owner->destroy();
    cancelled->cancel();
    // The unowned one completes; by then the others would have too.
    ASSERT_GT(framesUntil([&] { return free->isDone(); }), 0);
    frames(5);
    EXPECT_TRUE(freeCalled);
    EXPECT_FALSE(ownedCalled);
    EXPECT_FALSE(cancelledCalled);
    // An ended request does not become done, so a loop waiting on isDone() alone would not finish.
    EXPECT_FALSE(owned->isDone());
    EXPECT_FALSE(cancelled->isDone());
    EXPECT_EQ(WebRequest::activeCount(), 0u);
}

TEST_F(WebRequestTest, FramesKeepRunningWhileAResponseIsPending) {
    HttpTestServer server([](const HttpRequest&) { return HttpReply(200, "slow").delayed(0.25); });
    auto req = WebRequest::get(server.url("/"));
    auto before = Time::frameCount();
    int n = framesUntil([&] { return req->isDone(); });
    ASSERT_GT(n, 1);
    // Each runFrame() adds one to the frame count, and more than one passes during the 0.25 delay,
    // so the pending reply blocks no frame.
    EXPECT_EQ(Time::frameCount() - before, static_cast<unsigned>(n));
    EXPECT_EQ(req->text(), "slow");
}

TEST_F(WebRequestTest, ANewSceneIsPolledToo) {
    HttpTestServer server;
    {
        // The fixture's scene already exists, yet this one must deliver the reply when it is the
        // one being run. It is destroyed at the end of the block, and the request after it checks
        // that the first scene delivers again.
        Scene other;
        auto req = WebRequest::get(server.url("/"));
        for (int i = 0; i < 2000 && !req->isDone(); ++i) {
            engine::runFrame(other);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_TRUE(req->isDone());
    }
    auto again = WebRequest::get(server.url("/again"));
    EXPECT_GT(framesUntil([&] { return again->isDone(); }), 0);
}

TEST_F(WebRequestTest, ImageIsDecodedFromAPngBody) {
    Image src(3, 2);
    src.pixel(1, 1)[0] = 200;
    src.pixel(1, 1)[3] = 255;
    std::vector<std::uint8_t> png;
    ASSERT_TRUE(encodePng(src, png));
    HttpTestServer server([&](const HttpRequest& r) {
        // Both replies claim image/png, so only the content tells them apart: the junk still
        // completes as a request and yields an empty image.
        HttpReply reply(200, r.path == "/icon.png" ? std::string(png.begin(), png.end()) : "not an image");
        reply.contentType = "image/png";
        return reply;
    });
    auto icon = WebRequest::get(server.url("/icon.png"));
    auto junk = WebRequest::get(server.url("/junk.png"));
    ASSERT_GT(framesUntil([&] { return icon->isDone() && junk->isDone(); }), 0);
    EXPECT_EQ(icon->bytes(), png);
    const Image& img = icon->image();
    ASSERT_EQ(img.width, 3);
    ASSERT_EQ(img.height, 2);
    EXPECT_EQ(img.pixel(1, 1)[0], 200);
    EXPECT_TRUE(junk->image().empty());
}

}  // namespace
