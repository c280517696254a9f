#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace dlserver {

struct HttpRequest {
    std::string method, target, body;
    std::string client;  // the peer's address
    std::string contentType;
};

struct HttpResponse {
    int status = 200;
    std::string body;
    std::string type = "application/json";
    std::vector<std::pair<std::string, std::string>> headers;
    // Named in the access log and the metrics; the listener's name if empty.
    std::string exchange;
    // Why the request was refused or failed, for the log.
    std::string note;
};

// What a connection may cost. Connections wait for bytes on the event
// loop, never on a worker; a worker runs only a whole request.
struct HttpLimits {
    std::size_t maxHeader = 8 * 1024;  // request line and every header line together
    std::size_t maxBody = 16 * 1024;
    std::chrono::milliseconds requestDeadline{5000};  // idle wait, headers and body of one request
    std::chrono::milliseconds writeDeadline{5000};
    std::size_t maxPerClient = 32;    // open connections per client address
    std::size_t maxConnections = 4096;
    // A reverse proxy's address: its connections carry many clients, so
    // they are not capped per address, and a request's client is the last
    // address its X-Forwarded-For names.
    std::string trustedProxy;
};

// An event-driven HTTP/1.1 server: a few threads wait on every socket,
// a fixed pool of workers runs the handlers (they may block on the
// database). Keep-alive where the client allows it.
class HttpServer {
public:
    using Handler = std::function<HttpResponse(const HttpRequest&)>;
    struct Hooks {
        // After each answered request, with its time from the last byte
        // read to the handler's return.
        std::function<void(const HttpRequest&, const HttpResponse&, const std::string& exchange, double seconds)>
            served;
        // Answers for requests refused before a handler (malformed, too
        // large, compressed).
        std::function<HttpResponse(int status, const std::string& message)> refusal;
        // A connection opened (+1) or closed (-1); refused when over a cap.
        std::function<void(int delta)> connection;
        std::function<void()> refusedConnection;
    };

    HttpServer(HttpLimits limits, std::size_t workers, Hooks hooks);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Binds one port (0: the kernel picks) for `handler`; returns the
    // bound port, or 0 with a reason. A port another socket listens on is
    // refused (no port sharing).
    int listen(const std::string& address, int port, std::string name, Handler handler, std::string& error);
    // Starts serving every bound port.
    void run();
    // Stops accepting and closes idle connections; requests already read
    // are answered within `grace`, then the rest are cut.
    void stop(std::chrono::milliseconds grace = std::chrono::milliseconds(5000));

    struct Impl;

private:
    std::shared_ptr<Impl> impl_;
};

}  // namespace dlserver
