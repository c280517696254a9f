#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Content.h"
#include "Exchanges.h"
#include "Storage.h"

namespace httplib {
class Server;
}

namespace dlserver {

// The ports the game talks to: progress 7538, configuration 7539 and
// statistics 7540 on the sync host, and the content server, by default on
// 7541 (the game's default content address).
struct Ports {
    static constexpr int progressBase = 7538;
    int progress = 7538, configuration = 7539, statistics = 7540, content = 7541;
    // The four defaults moved by `offset`.
    static Ports withOffset(int offset);
};

// The four listeners on their own threads. Port 0 picks a free port (see
// `bound` after `start`).
class SyncServer {
public:
    using LogFn = std::function<void(const std::string&)>;

    SyncServer(Storage& storage, Content content, LogFn log = {});
    ~SyncServer();
    SyncServer(const SyncServer&) = delete;
    SyncServer& operator=(const SyncServer&) = delete;

    // Binds every port, then serves; false with a reason if a port cannot
    // be bound (nothing is left listening then).
    bool start(const std::string& address, const Ports& ports, std::string& error, int threads = 32);
    void stop();
    const Ports& bound() const { return bound_; }

private:
    void setUp(httplib::Server& s, std::function<Reply(std::string_view, const std::string&)> exchange,
               const char* what);
    void setUpContent(httplib::Server& s);

    Storage& storage_;
    Exchanges exchanges_;
    Content content_;
    LogFn log_;
    Ports bound_;
    std::vector<std::unique_ptr<httplib::Server>> servers_;
    std::vector<std::thread> threads_;
};

}  // namespace dlserver
