#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Content.h"
#include "Exchanges.h"
#include "HttpServer.h"
#include "Metrics.h"
#include "Storage.h"

namespace dlserver {

// The ports the game talks to: progress 7538, configuration 7539 and
// statistics 7540 on the sync host, and the content server, by default on
// 7541 (the game's default content address). Metrics are served only when
// given a port.
struct Ports {
    static constexpr int progressBase = 7538;
    int progress = 7538, configuration = 7539, statistics = 7540, content = 7541;
    int metrics = -1;
    // The four defaults moved by `offset`.
    static Ports withOffset(int offset);
};

struct ServerOptions {
    HttpLimits limits;
    StatisticsPolicy statistics;
    int workers = 8;         // threads running requests against the database
    bool accessLog = true;   // a log line per request
};

// Every listener on one event loop. Port 0 picks a free port (see `bound`
// after `start`).
class SyncServer {
public:
    using LogFn = std::function<void(const std::string&)>;

    SyncServer(Storage& storage, Content content, LogFn log = {}, ServerOptions options = {});
    ~SyncServer();
    SyncServer(const SyncServer&) = delete;
    SyncServer& operator=(const SyncServer&) = delete;

    // Binds every port, then serves; false with a reason if a port cannot
    // be bound (nothing is left listening then). `threads` overrides the
    // option's worker count when given.
    bool start(const std::string& address, const Ports& ports, std::string& error, int threads = 0);
    // Stops accepting; requests already read are answered within `grace`.
    void stop(std::chrono::milliseconds grace = std::chrono::milliseconds(5000));
    const Ports& bound() const { return bound_; }
    Metrics& metrics() { return metrics_; }

    // One exchange and its port (the table is in SyncServer.cpp).
    struct Route;

private:
    HttpResponse sync(const Route& route, const HttpRequest& req);
    HttpResponse content(const HttpRequest& req);
    HttpResponse health(const HttpRequest& req);

    Storage& storage_;
    ServerOptions options_;
    Metrics metrics_;
    Exchanges exchanges_;
    Content content_;
    LogFn log_;
    Ports bound_;
    std::unique_ptr<HttpServer> http_;
};

}  // namespace dlserver
