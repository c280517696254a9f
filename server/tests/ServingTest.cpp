// The HTTP side as an operator meets it: caps, slow clients, ports, stops,
// health and metrics.
#include <future>
#include <thread>

#include "GateStorage.h"
#include "RawClient.h"
#include "ServerFixture.h"

namespace {

using namespace servertest;
using nlohmann::json;

// Joins n copies with bars: levels(3, "7") gives "7|7|7". Any n below 1 still gives one value.
std::string levels(int n, const std::string& value) {
    std::string s = value;
    for (int i = 1; i < n; ++i) s += "|" + value;
    return s;
}

// Writes the bytes by hand, so a test can send header combinations that a client library would
// not. Each line in headers must bring its own line end, because only the blank line is added
// here. "Connection: close" asks the server to hang up after its answer, which is what lets a
// caller read to the end of the connection.
std::string request(const std::string& headers, const std::string& body) {
    return "POST / HTTP/1.1\r\nHost: x\r\nConnection: close\r\nContent-Type: application/x-www-form-urlencoded\r\n" +
           headers + "\r\n" + body;
}

// Writes each piece after its size in hexadecimal and ends with a chunk of size zero. A body of
// 250 bytes in pieces of 100 gives the sizes 64, 64 and 32. The piece must be above zero, or the
// loop would not advance.
std::string chunked(const std::string& body, size_t piece) {
    std::string out;
    char size[32];
    for (size_t i = 0; i < body.size(); i += piece) {
        std::string part = body.substr(i, piece);
        std::snprintf(size, sizeof size, "%zx\r\n", part.size());
        out += size + part + "\r\n";
    }
    return out + "0\r\n\r\n";
}

class ServingTest : public ServerFixture {};

TEST_F(ServingTest, RequestsAreBoundedAndRefusedInJson) {
    // An upload of the server's own 1,000-level maximum is well within the cap.
    auto big = post(progressPort(), uploadForm("dev-1", "900", levels(1000, "3"), levels(1000, "99999")));
    ASSERT_EQ(big.status, 200) << big.body;
    // Taken after the accepted upload, so the comparison at the end shows that none of the refused
    // requests changed the stored data.
    const std::string before = store->dump();

    // Refused by the exchange (no synctype), so it got past the cap.
    std::string atCap = "a=" + std::string(dlserver::Limits::maxBody - 2, 'x');
    ASSERT_EQ(atCap.size(), dlserver::Limits::maxBody);
    std::string overCap = atCap + "x";
    std::string form = encode(uploadForm("dev-1", "5", "1|0", "5|0"));
    // These 400 lines come to 10,290 bytes, while the body sent with them has three, so the
    // refusal can only be about the headers.
    std::string manyHeaders;
    for (int i = 0; i < 400; ++i) manyHeaders += "X-Filler-" + std::to_string(i) + ": some value\r\n";

    struct Case {
        const char* what;
        std::string bytes;
        int status, errorType;
    } cases[] = {
        // The cap is the whole 16 KiB, for the game's form type as for any.
        {"a body of exactly the cap", request("Content-Length: " + std::to_string(atCap.size()) + "\r\n", atCap), 400, 1},
        {"one byte over the cap", request("Content-Length: " + std::to_string(overCap.size()) + "\r\n", overCap), 413, 3},
        {"chunked, over the cap", request("Transfer-Encoding: chunked\r\n", chunked(overCap, 1000)), 413, 3},
        {"compressed", request("Content-Encoding: gzip\r\nContent-Length: " + std::to_string(form.size()) + "\r\n", form),
         415, 6},
        {"length and chunked", request("Content-Length: 10\r\nTransfer-Encoding: chunked\r\n", chunked(form, 100)), 400, 1},
        {"two lengths", request("Content-Length: " + std::to_string(form.size()) + "\r\nContent-Length: " +
                                std::to_string(form.size()) + "\r\n", form), 400, 1},
        {"another transfer coding", request("Transfer-Encoding: gzip\r\n", form), 400, 1},
        {"header lines past the cap", request(manyHeaders + "Content-Length: 3\r\n", "a=1"), 431, 6},
    };
    for (auto& c : cases) {
        // Each case needs its own connection, since request() asks for the connection to be closed
        // after one answer.
        RawConnection conn(progressPort());
        ASSERT_TRUE(conn.send(c.bytes)) << c.what;
        std::string answer = conn.readAll();
        EXPECT_EQ(statusOf(answer), c.status) << c.what << ": " << answer.substr(0, 200);
        // Parsing does not throw here, but value() does when the result is not an object, so an
        // answer in plain text or HTML fails the test as well.
        auto body = json::parse(bodyOf(answer), nullptr, false);
        EXPECT_EQ(body.value("state", ""), "error") << c.what;
        EXPECT_EQ(body.value("error_type", 0), c.errorType) << c.what;
    }
    EXPECT_EQ(store->dump(), before);
    // A chunked body within the cap is an ordinary request.
    RawConnection ok(progressPort());
    ASSERT_TRUE(ok.send(request("Transfer-Encoding: chunked\r\n", chunked(form, 50))));
    EXPECT_EQ(statusOf(ok.readAll()), 200);
}

TEST_F(ServingTest, KeptAliveConnectionsServeRequestAfterRequest) {
    // One client object for all three posts, so they can share a connection. The metric checked
    // below proves that they did.
    httplib::Client c("127.0.0.1", progressPort());
    c.set_keep_alive(true);
    for (int i = 0; i < 3; ++i) {
        auto r = c.Post("/", encode(fetchForm()), "application/x-www-form-urlencoded");
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, 200);
    }
    EXPECT_EQ(store->devices("dev-1")[0].fetches, 3);
    // The line end belongs to the searched text: without it a count of 10 or 12 would also match.
    EXPECT_NE(server->metrics().text().find("duolink_connections_accepted_total 1\n"), std::string::npos)
        << server->metrics().text();
}

// The deadline of 60 seconds keeps the slow connections alive while the test runs, so a closed one
// points to the cap and not to time running out. The cap of 24 leaves room for the 20 slow clients
// and four more.
class SlowClientTest : public ServerFixture {
protected:
    SlowClientTest() {
        options.limits.requestDeadline = std::chrono::milliseconds(60000);
        options.limits.maxPerClient = 24;
    }
};

TEST_F(SlowClientTest, IdleAndTricklingClientsHoldNoWorker) {
    // Four workers; many more connections that send half a request and
    // keep trickling, from another address.
    std::vector<std::unique_ptr<RawConnection>> slow;
    for (int i = 0; i < 20; ++i) {
        slow.push_back(std::make_unique<RawConnection>(progressPort(), "127.0.0.2"));
        ASSERT_TRUE(slow.back()->connected());
        // Half of them stop after the request line and half after two headers, so the server waits
        // at different points of the request. None sends the blank line that would end the
        // headers.
        ASSERT_TRUE(slow.back()->send(i % 2 ? "POST / HTTP/1.1\r\n" : "POST / HTTP/1.1\r\nHost: x\r\nX-A: 1\r\n"));
    }
    for (auto& s : slow) ASSERT_TRUE(s->send("X-More: 1\r\n"));
    // Real requests are answered while every slow connection still waits:
    // none of them holds a worker.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(post(progressPort(), fetchForm("real-" + std::to_string(i))).status, 200);
    for (auto& s : slow) EXPECT_FALSE(s->closedByServer(0)) << "a slow client was cut before its deadline";

    // Past the cap for one address, connections are closed at once;
    // others are still served.
    std::vector<std::unique_ptr<RawConnection>> more;
    for (int i = 0; i < 6; ++i) more.push_back(std::make_unique<RawConnection>(progressPort(), "127.0.0.2"));
    // A refusal happens on the server's side after the connection is made, so the test polls the
    // counter, for about 20 seconds at most, before it looks at the sockets.
    for (int i = 0; i < 200; ++i) {
        if (server->metrics().text().find("duolink_connections_refused_total 2\n") != std::string::npos) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    int closed = 0;
    for (auto& m : more) closed += m->closedByServer(200) ? 1 : 0;
    EXPECT_EQ(closed, 2) << "24 per address: 20 slow, 4 more";
    EXPECT_EQ(post(progressPort(), fetchForm()).status, 200);
}

class DeadlineTest : public ServerFixture {
protected:
    // Short enough to run out during the test, unlike the 60 seconds other fixtures here use.
    DeadlineTest() { options.limits.requestDeadline = std::chrono::milliseconds(300); }
};

TEST_F(DeadlineTest, ARequestMustArriveWholeWithinItsDeadline) {
    // One header line at a time never completes a request: the connection
    // is cut at the whole-request deadline however steadily it trickles.
    RawConnection trickle(progressPort());
    ASSERT_TRUE(trickle.send("POST / HTTP/1.1\r\n"));
    bool cut = false;
    // The number of rounds is bounded, so a server that never cuts the connection fails the test
    // instead of hanging it. The result of send() is ignored because the cut may come between two
    // rounds.
    for (int i = 0; i < 400 && !cut; ++i) {
        trickle.send("X-" + std::to_string(i) + ": 1\r\n");
        cut = trickle.closedByServer(50);
    }
    EXPECT_TRUE(cut);
    // A connection that sends nothing at all falls under the same deadline.
    RawConnection idle(progressPort());
    EXPECT_TRUE(idle.closedByServer(20000));
}

TEST(ServingPorts, ASecondServerCannotListenOnAPortInUse) {
    // Each server has its own database and folder, so the ports are the only thing they can
    // collide on.
    SqliteBackend a, b;
    auto storeA = a.open(), storeB = b.open();
    dlserver::SyncServer first(*storeA, dlserver::Content(a.dir.path() / "content"));
    dlserver::SyncServer second(*storeB, dlserver::Content(b.dir.path() / "content"));
    std::string error;
    ASSERT_TRUE(first.start("127.0.0.1", dlserver::Ports{0, 0, 0, 0}, error)) << error;
    const dlserver::Ports taken = first.bound();
    // Each round takes one port from the first server and leaves the other three free, so each of
    // the four listeners gets to be the one that fails. The two arrays must list the ports in the
    // same order.
    for (int which = 0; which < 4; ++which) {
        dlserver::Ports p{0, 0, 0, 0};
        int* port[] = {&p.progress, &p.configuration, &p.statistics, &p.content};
        const int used[] = {taken.progress, taken.configuration, taken.statistics, taken.content};
        *port[which] = used[which];
        // The same object is started again after each failure, so a failed start has to leave it
        // ready for another.
        EXPECT_FALSE(second.start("127.0.0.1", p, error)) << "port " << used[which] << " was shared";
        EXPECT_NE(error.find("cannot listen"), std::string::npos) << error;
    }
    // Nothing of the failed starts is left listening.
    EXPECT_TRUE(second.start("127.0.0.1", dlserver::Ports{0, 0, 0, 0}, error)) << error;
}

// A server whose storage can hold uploads and fail its health check.
class GatedServerTest : public ServerFixture {
protected:
    // With a deadline this long, a trickling client that is cut in these tests was cut by the
    // stop.
    GatedServerTest() { options.limits.requestDeadline = std::chrono::milliseconds(60000); }
    // SetUp() calls this once the store is open. The server then works through the gate, while
    // tests read *store directly and so are not held up by a closed gate.
    dlserver::Storage& served() override {
        gate = std::make_unique<GateStorage>(*store);
        return *gate;
    }
    // Destroyed before the base class's members, which is fine only because TearDown() has already
    // ended the server that uses it.
    std::unique_ptr<GateStorage> gate;
};

TEST_F(GatedServerTest, AStopAnswersRequestsInFlightAndCutsTricklers) {
    std::vector<std::unique_ptr<RawConnection>> slow;
    for (int i = 0; i < 8; ++i) {
        slow.push_back(std::make_unique<RawConnection>(progressPort()));
        slow.back()->send("POST / HTTP/1.1\r\nHost: x\r\n");
    }
    // Closed before the upload is posted, so that the upload is certain to be caught inside the
    // storage.
    gate->close();
    // On its own thread, because post() does not return until the gate opens and the answer comes
    // back.
    auto upload = std::async(std::launch::async, [&] {
        return post(progressPort(), uploadForm("dev-1", "700", "1|1|0", "700|5|0"));
    });
    // Without this wait the stop could begin before the upload was read, and the test would no
    // longer show a request in flight.
    gate->waitForHeld();
    // stop() waits for the held upload, so it needs a thread too, or the test could never reach
    // the line that opens the gate.
    auto stopped = std::async(std::launch::async, [&] { server->stop(std::chrono::milliseconds(30000)); });
    // Tricklers are cut at once, long before their deadline, while the
    // upload that was read is still being stored.
    for (auto& s : slow) EXPECT_TRUE(s->closedByServer(20000));
    // A wait of zero only asks for the state: the stop must still be waiting for the upload.
    EXPECT_EQ(stopped.wait_for(std::chrono::milliseconds(0)), std::future_status::timeout);
    gate->open();
    auto answer = upload.get();
    EXPECT_EQ(answer.status, 200) << answer.body;
    // Twenty seconds is less than the 30 given to stop(), so finishing in time means the upload's
    // end released it, not the end of its allowance.
    ASSERT_EQ(stopped.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    EXPECT_EQ(store->devices("dev-1").at(0).score, 700);
    EXPECT_FALSE(RawConnection(progressPort()).connected()) << "nothing listens after a stop";
}

TEST_F(GatedServerTest, HealthFollowsTheDatabaseAndMetricsCountEachExchange) {
    // These three requests fix the numbers expected below: two good progress exchanges and one
    // refused configuration request.
    ASSERT_EQ(post(progressPort(), fetchForm()).status, 200);
    ASSERT_EQ(post(progressPort(), uploadForm("dev-1", "1", "1|0", "1|0")).status, 200);
    ASSERT_EQ(post(configPort(), "appId=oops").status, 400);
    for (int port : {progressPort(), configPort(), statsPort(), contentPort()}) {
        httplib::Client c("127.0.0.1", port);
        auto ok = c.Get("/healthz");
        ASSERT_TRUE(ok);
        EXPECT_EQ(ok->status, 200) << port;
        // Switched on for one request and off again, so the next port starts healthy. Four ports
        // with one failure each give the 503 count of 4.
        gate->failCheck = true;
        auto bad = c.Get("/healthz");
        ASSERT_TRUE(bad);
        EXPECT_EQ(bad->status, 503) << port;
        gate->failCheck = false;
    }
    httplib::Client m("127.0.0.1", server->bound().metrics);
    auto r = m.Get("/metrics");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 200);
    // The database count of 2 stands for the two progress exchanges; neither the refused form nor
    // the eight health checks add to it.
    for (const char* line : {"duolink_requests_total{exchange=\"progress\",status=\"200\"} 2\n",
                             "duolink_requests_total{exchange=\"configuration\",status=\"400\"} 1\n",
                             "duolink_request_errors_total{exchange=\"configuration\"} 1\n",
                             "duolink_request_seconds_count{exchange=\"progress\"} 2\n",
                             "duolink_requests_total{exchange=\"healthz\",status=\"503\"} 4\n",
                             "duolink_database_calls_total 2\n"})
        EXPECT_NE(r->body.find(line), std::string::npos) << line << r->body;
    // One access line per request: client, exchange, method, status, time.
    auto lines = logLines();
    ASSERT_FALSE(lines.empty());
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(lines[0].rfind("127.0.0.1 progress POST 200 ", 0), 0u) << lines[0];
    // A refusal is the client's fault, a storage failure the server's: the
    // log says which.
    bool refusal = false, failure = false;
    // Both parts must be found in the same line, so a status from one request and a reason from
    // another do not pass.
    for (auto& l : lines) {
        refusal |= l.find("configuration POST 400") != std::string::npos && l.find(" refused: ") != std::string::npos;
        failure |= l.find("healthz GET 503") != std::string::npos &&
                   l.find(" failed: the database is gone") != std::string::npos;
    }
    EXPECT_TRUE(refusal);
    EXPECT_TRUE(failure);
}

}  // namespace

namespace {

class ProxyTest : public servertest::ServerFixture {
protected:
    // The proxy's address is the one that connections come from by default here. The cap of 2 is
    // low enough for the four proxy connections to exceed it.
    ProxyTest() {
        options.limits.trustedProxy = "127.0.0.1";
        options.limits.maxPerClient = 2;
    }
};

TEST_F(ProxyTest, BehindATrustedProxyTheClientIsTheForwardedAddress) {
    // The proxy holds many connections; another address is capped.
    std::vector<std::unique_ptr<servertest::RawConnection>> viaProxy, other;
    for (int i = 0; i < 4; ++i) viaProxy.push_back(std::make_unique<servertest::RawConnection>(progressPort()));
    for (int i = 0; i < 3; ++i)
        other.push_back(std::make_unique<servertest::RawConnection>(progressPort(), "127.0.0.3"));
    EXPECT_TRUE(other.back()->closedByServer(20000));
    for (auto& c : viaProxy) EXPECT_FALSE(c->closedByServer(0));

    std::string body = servertest::encode(servertest::fetchForm());
    for (const char* forwarded : {"10.1.2.3", "203.0.113.9, 10.1.2.3", "not an address"}) {
        servertest::RawConnection c(progressPort());
        c.send("POST / HTTP/1.1\r\nHost: x\r\nConnection: close\r\nX-Forwarded-For: " + std::string(forwarded) +
               "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body);
        EXPECT_EQ(servertest::statusOf(c.readAll()), 200);
    }
    auto lines = logLines();
    // The connections that were only opened sent no request and must leave no line. The three
    // requests run one after another, so the lines can be matched by position.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].rfind("10.1.2.3 progress", 0), 0u) << lines[0];
    EXPECT_EQ(lines[1].rfind("10.1.2.3 progress", 0), 0u) << "the hop the proxy added: " << lines[1];
    EXPECT_EQ(lines[2].rfind("127.0.0.1 progress", 0), 0u) << lines[2];
}

}  // namespace
