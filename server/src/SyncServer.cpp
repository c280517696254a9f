/*
 * Binds the game's ports and turns each HTTP request into a reply. A start builds a fresh
 * HttpServer, gives it one listener per row of the route table plus the content and optional
 * metrics listeners, and keeps it in http_ only once all of them are bound. A sync request goes
 * from its listener through sync to an Exchanges method and comes back through fromReply, while a
 * content request reads a file through Content. The hooks set in start count each served request
 * and log it by its status and note.
 */
#include "SyncServer.h"

#include <cstdio>

#include "Forms.h"

namespace dlserver {

// The exchanges, each on its own port. A new exchange is a row here (and a
// port in Ports, or a synctype checked in an existing exchange).
struct SyncServer::Route {
    const char* name;
    // A member pointer, so one row can read the wanted port from the caller's Ports and write the
    // real one to bound_.
    int Ports::*port;
    Reply (*run)(Exchanges&, const HttpRequest&);
};

namespace {

// Declared ahead because start walks the table, which is defined at the end.
const SyncServer::Route* routes();

// The refusal text becomes the note, which goes to the log and not into the body.
HttpResponse fromReply(Reply r) {
    HttpResponse res;
    res.status = r.status;
    res.body = std::move(r.body);
    res.note = std::move(r.refusal);
    return res;
}

HttpResponse jsonError(int status, const std::string& message) {
    // 413 is too large, 415 and 431 are unsupported and 500 upwards is a storage error; the rest,
    // such as the 405 from sync, count as a bad request.
    int type = status == 413 ? Exchanges::kTooLarge
               : status == 415 || status == 431 ? Exchanges::kUnsupported
                                                : status >= 500 ? Exchanges::kStorage : Exchanges::kBadRequest;
    return fromReply(Exchanges::error(status, type, message));
}

}  // namespace

// The metrics port stays at -1, so an offset does not turn it on: an offset of 100 gives 7638,
// 7639, 7640 and 7641.
Ports Ports::withOffset(int offset) {
    Ports p;
    p.progress += offset;
    p.configuration += offset;
    p.statistics += offset;
    p.content += offset;
    return p;
}

// Members are built in the order the class declares them: options_ and metrics_ are ready for
// exchanges_, but content_ is not yet, so the Exchanges constructor may keep that pointer but must
// not use it.
SyncServer::SyncServer(Storage& storage, Content content, LogFn log, ServerOptions options)
    : storage_(storage),
      options_(std::move(options)),
      exchanges_(storage, options_.statistics, &metrics_, &content_),
      content_(std::move(content)),
      log_(std::move(log)) {}

SyncServer::~SyncServer() { stop(); }

HttpResponse SyncServer::health(const HttpRequest&) {
    HttpResponse res;
    res.exchange = "healthz";
    res.type = "text/plain";
    try {
        storage_.check();
        res.body = "ok\n";
    } catch (const std::exception& e) {
        res.status = 503;
        res.body = "storage unavailable\n";
        // The cause goes to the log as a "failed" line; the caller gets the fixed text.
        res.note = e.what();
    }
    return res;
}

HttpResponse SyncServer::sync(const Route& route, const HttpRequest& req) {
    if (req.target == "/healthz" && req.method == "GET") return health(req);
    // Every path: the game posts to the bare host and port.
    if (req.method == "POST") return fromReply(route.run(exchanges_, req));
    HttpResponse res = jsonError(405, "only POST is served here");
    res.headers.emplace_back("Allow", "POST");
    // With no note, a 405 is logged only when the access log is on.
    res.note.clear();
    return res;
}

HttpResponse SyncServer::content(const HttpRequest& req) {
    // Tested before the method, so here any method gets the health reply, while the sync ports
    // answer it for GET only.
    if (req.target == "/healthz") return health(req);
    HttpResponse res;
    if (req.method != "GET") {
        res.status = 405;
        res.type = "text/plain";
        res.body = "only GET is served here\n";
        res.headers.emplace_back("Allow", "GET");
        return res;
    }
    std::string path = req.target.substr(0, req.target.find('?'));
    std::string decoded;
    // The path is decoded before the read, so "%2e%2e" arrives there as ".."; a bad escape leaves
    // it empty and ends in the 404 below.
    if (!urlDecode(path, decoded)) decoded.clear();
    auto file = decoded.empty() ? std::nullopt : content_.read(decoded);
    if (!file) {
        res.status = 404;
        res.type = "text/plain";
        res.body = "not found\n";
        return res;
    }
    res.body = std::move(file->bytes);
    res.type = file->type;
    return res;
}

bool SyncServer::start(const std::string& address, const Ports& ports, std::string& error, int threads) {
    stop();
    HttpServer::Hooks hooks;
    hooks.refusal = jsonError;
    hooks.connection = [this](int d) { metrics_.connection(d); };
    hooks.refusedConnection = [this] { metrics_.refusedConnection(); };
    hooks.served = [this](const HttpRequest& req, const HttpResponse& res, const std::string& exchange, double s) {
        metrics_.request(exchange, res.status, s);
        if (!log_) return;
        // With the access log off, only replies that carry a note, such as refusals and failures,
        // are still logged.
        if (!options_.accessLog && res.note.empty()) return;
        char ms[32];
        std::snprintf(ms, sizeof ms, "%.2f", s * 1000);
        std::string line = req.client + " " + exchange + " " + (req.method.empty() ? "-" : req.method) + " " +
                           std::to_string(res.status) + " " + ms + " ms";
        if (!res.note.empty()) line += (res.status >= 500 ? " failed: " : " refused: ") + res.note;
        log_(line);
    };
    auto http = std::make_unique<HttpServer>(options_.limits, threads > 0 ? threads : options_.workers, hooks);
    bound_ = Ports{};
    bound_.metrics = -1;
    auto fail = [&](const char* what, int port, const std::string& why) {
        // `why` may refer to `error` itself; the whole right side is built before the assignment
        // replaces it.
        error = "cannot listen on " + address + ":" + std::to_string(port) + " for " + what + ": " + why;
        return false;
    };
    for (const Route* r = routes(); r->name; ++r) {
        int port = http->listen(address, ports.*(r->port), r->name,
                                [this, r](const HttpRequest& req) { return sync(*r, req); }, error);
        if (!port) return fail(r->name, ports.*(r->port), error);
        bound_.*(r->port) = port;
    }
    bound_.content = http->listen(address, ports.content, "content",
                                  [this](const HttpRequest& req) { return content(req); }, error);
    if (!bound_.content) return fail("content", ports.content, error);
    // Port 0 also counts as given and picks a free port; only a negative one leaves metrics off.
    if (ports.metrics >= 0) {
        bound_.metrics = http->listen(address, ports.metrics, "metrics", [this](const HttpRequest& req) {
            HttpResponse res;
            res.type = "text/plain; version=0.0.4";
            if (req.target == "/healthz") return health(req);
            if (req.target != "/metrics") {
                res.status = 404;
                res.body = "metrics are at /metrics\n";
                return res;
            }
            res.body = metrics_.text();
            return res;
        }, error);
        if (!bound_.metrics) return fail("metrics", ports.metrics, error);
    }
    http->run();
    // Stored last: on an earlier return the local pointer destroys the server and the listeners
    // bound so far.
    http_ = std::move(http);
    return true;
}

void SyncServer::stop(std::chrono::milliseconds grace) {
    // Without a running server this does nothing, so start and the destructor can call it at any
    // time.
    if (http_) http_->stop(grace);
    http_.reset();
}

namespace {

// start binds in row order and stops at the row with a null name, so new rows go before it.
const SyncServer::Route kRoutes[] = {
    {"progress", &Ports::progress, [](Exchanges& e, const HttpRequest& r) { return e.progress(r.body, r.client); }},
    {"configuration", &Ports::configuration,
     [](Exchanges& e, const HttpRequest& r) { return e.configuration(r.body); }},
    {"statistics", &Ports::statistics,
     [](Exchanges& e, const HttpRequest& r) { return e.statistics(r.body, r.client); }},
    {nullptr, nullptr, nullptr},
};

const SyncServer::Route* routes() { return kRoutes; }

}  // namespace

}  // namespace dlserver
