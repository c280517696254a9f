#include "SyncServer.h"

#include <httplib.h>

#include <unistd.h>

#include <chrono>

#include "Forms.h"

namespace dlserver {
namespace {

// Closes a socket that was bound but never served (the library closes only
// sockets it listened on).
class Listener : public httplib::Server {
public:
    void closeUnused() {
        auto fd = svr_sock_.exchange(INVALID_SOCKET);
        if (fd != INVALID_SOCKET) ::close(fd);
    }
    // The library listens with a queue of 5 connections; bursts of new
    // connections (every game request is one) overflow that, and each
    // overflow costs the client a one-second retry.
    void widenBacklog() {
        socket_t fd = svr_sock_;
        if (fd != INVALID_SOCKET) ::listen(fd, SOMAXCONN);
    }
};

}  // namespace

Ports Ports::withOffset(int offset) {
    Ports p;
    p.progress += offset;
    p.configuration += offset;
    p.statistics += offset;
    p.content += offset;
    return p;
}

SyncServer::SyncServer(Storage& storage, Content content, LogFn log)
    : storage_(storage), exchanges_(storage, &content_), content_(std::move(content)), log_(std::move(log)) {}

SyncServer::~SyncServer() { stop(); }

void SyncServer::setUp(httplib::Server& s, std::function<Reply(std::string_view, const std::string&)> exchange,
                       const char* what) {
    // Every path: the game posts to the bare host and port.
    s.Post(".*", [this, exchange, what](const httplib::Request& req, httplib::Response& res) {
        Reply r = exchange(req.body, req.remote_addr);
        if (!r.refusal.empty() && log_) log_(std::string(what) + " from " + req.remote_addr + " refused: " + r.refusal);
        res.status = r.status;
        res.set_content(r.body, "application/json");
    });
    auto notAllowed = [](const httplib::Request&, httplib::Response& res) {
        Reply r = Exchanges::error(405, Exchanges::kBadRequest, "only POST is served here");
        res.status = 405;
        res.set_header("Allow", "POST");
        res.set_content(r.body, "application/json");
    };
    s.Get(".*", notAllowed);
    s.Put(".*", notAllowed);
    s.Delete(".*", notAllowed);
    s.Patch(".*", notAllowed);
}

void SyncServer::setUpContent(httplib::Server& s) {
    s.Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
        auto file = content_.read(req.path);
        if (!file) {
            res.status = 404;
            res.set_content("not found\n", "text/plain");
            return;
        }
        res.set_content(std::move(file->bytes), file->type.c_str());
    });
}

bool SyncServer::start(const std::string& address, const Ports& ports, std::string& error, int threads) {
    stop();
    struct Plan {
        int port;
        int* bound;
        const char* what;
    } plans[] = {{ports.progress, &bound_.progress, "progress"},
                 {ports.configuration, &bound_.configuration, "configuration"},
                 {ports.statistics, &bound_.statistics, "statistics"},
                 {ports.content, &bound_.content, "content"}};
    for (auto& plan : plans) {
        auto s = std::make_unique<Listener>();
        s->new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<size_t>(threads)); };
        s->set_payload_max_length(Limits::maxBody);
        // A connection holds a worker thread while it is open, so each one
        // serves one request and a slow sender is cut off soon: idle or
        // trickling clients cannot take all workers (a game sends a request
        // every few minutes at most, so kept-alive connections gain nothing).
        s->set_keep_alive_max_count(1);
        s->set_read_timeout(3, 0);
        s->set_write_timeout(3, 0);
        s->set_exception_handler([this](const httplib::Request&, httplib::Response& res, std::exception_ptr ep) {
            std::string what = "unknown error";
            try {
                std::rethrow_exception(ep);
            } catch (const std::exception& e) {
                what = e.what();
            } catch (...) {
            }
            if (log_) log_("request failed: " + what);
            Reply r = Exchanges::error(500, Exchanges::kStorage, "server error");
            res.status = 500;
            res.set_content(r.body, "application/json");
        });
        std::string what = plan.what;
        if (what == "progress")
            setUp(*s, [this](std::string_view b, const std::string& a) { return exchanges_.progress(b, a); }, "progress");
        else if (what == "configuration")
            setUp(*s, [this](std::string_view b, const std::string&) { return exchanges_.configuration(b); },
                  "configuration");
        else if (what == "statistics")
            setUp(*s, [this](std::string_view b, const std::string&) { return exchanges_.statistics(b); },
                  "statistics");
        else
            setUpContent(*s);
        int port = plan.port;
        if (port == 0) {
            port = s->bind_to_any_port(address);
            if (port < 0) port = 0;
        } else if (!s->bind_to_port(address, port)) {
            port = 0;
        }
        if (port <= 0) {
            error = "cannot listen on " + address + ":" + std::to_string(plan.port) + " for " + plan.what +
                    " (in use, or not an address of this machine)";
            s->closeUnused();
            for (auto& other : servers_) static_cast<Listener&>(*other).closeUnused();
            servers_.clear();
            return false;
        }
        *plan.bound = port;
        s->widenBacklog();
        servers_.push_back(std::move(s));
    }
    for (auto& s : servers_) threads_.emplace_back([srv = s.get()] { srv->listen_after_bind(); });
    // A stop before a listener runs would miss it; wait until all run.
    for (auto& s : servers_)
        for (int i = 0; i < 5000 && !s->is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
}

void SyncServer::stop() {
    for (auto& s : servers_) s->stop();
    for (auto& t : threads_) t.join();
    threads_.clear();
    servers_.clear();
}

}  // namespace dlserver
