#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace testsupport {

// One request as the server read it.
struct HttpRequest {
    std::string method;
    std::string target;  // path with the query, as sent
    std::string path;    // without the query
    std::string query;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;

    // First header of that name (case-insensitive), else empty.
    std::string header(const std::string& name) const;
    // The body read as an url-encoded form, fields in the order sent.
    std::vector<std::pair<std::string, std::string>> form() const;
    // Value of the first form field of that name, else empty.
    std::string field(const std::string& name) const;
};

struct HttpReply {
    HttpReply() = default;
    HttpReply(int status_, std::string body_ = {}) : status(status_), body(std::move(body_)) {}
    HttpReply& delayed(double seconds) {
        delaySeconds = seconds;
        return *this;
    }

    int status = 200;
    std::string body;
    std::string contentType = "text/plain; charset=utf-8";
    std::vector<std::pair<std::string, std::string>> headers;
    // Seconds to wait before answering (a slow server). The wait ends early
    // when the server stops.
    double delaySeconds = 0;
    // Close the connection without answering.
    bool dropConnection = false;
    // No Content-Length: the body ends when the connection closes.
    bool withoutLength = false;
};

// A small HTTP/1.1 server on 127.0.0.1 at an ephemeral port, run on its own
// threads inside the test process. Every request is recorded before its
// handler runs; replies come from the handler (one connection per request,
// closed after the reply).
class HttpTestServer {
public:
    using Handler = std::function<HttpReply(const HttpRequest&)>;

    // Without a handler every request gets 200 with an empty body.
    explicit HttpTestServer(Handler handler = {});
    // Listens on the given IPv4 address and port (0: any free port), e.g. a
    // game port on an address of the loopback range of its own.
    HttpTestServer(Handler handler, const std::string& address, int port);
    ~HttpTestServer();
    HttpTestServer(const HttpTestServer&) = delete;
    HttpTestServer& operator=(const HttpTestServer&) = delete;

    int port() const { return port_; }
    // "http://127.0.0.1:PORT" + path.
    std::string url(const std::string& path = "/") const;

    void setHandler(Handler handler);
    // A handler for one method and path (without the query); requests no
    // route matches go to the general handler.
    void route(const std::string& method, const std::string& path, Handler handler);

    std::vector<HttpRequest> requests() const;
    size_t requestCount() const;
    void clearRequests();
    // Blocks until at least `count` requests arrived or `seconds` passed.
    bool waitForRequests(size_t count, double seconds = 10) const;

    // Stops accepting and ends every connection; the destructor calls it.
    void stop();

    // A port on 127.0.0.1 that nothing listens on, for connection-refused
    // cases.
    static int closedPort();

private:
    void acceptLoop();
    void serve(int fd);
    HttpReply dispatch(const HttpRequest& req);

    struct Route {
        std::string method, path;
        Handler handler;
    };

    int listenFd_ = -1;
    int wakePipe_[2] = {-1, -1};
    int port_ = 0;
    std::string address_;
    std::atomic<bool> stopping_{false};
    std::thread acceptThread_;
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    Handler handler_;
    std::vector<Route> routes_;
    std::vector<HttpRequest> requests_;
    std::vector<std::thread> workers_;
    std::vector<int> openFds_;
};

// Percent-decoding of a form component ('+' is a space).
std::string urlDecode(const std::string& text);

}  // namespace testsupport
