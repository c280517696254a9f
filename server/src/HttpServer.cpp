/*
 * Runs HTTP listeners on a Boost.Asio event loop and hands each complete request to a handler on a
 * worker pool. The calls go listen(), then run(), then stop(). An admitted connection becomes a
 * Session, which loops through read(), onRead(), a worker, answer() and back to read(); a refusal
 * skips the worker and ends in drain(). A session lives through the shared_ptr its pending
 * callbacks hold, and its destructor gives its place back through leave(). Impl::mutex guards the
 * counts, the session set and the stopping flag, which the loop threads share with stop().
 */
#include "HttpServer.h"

#include <boost/asio/dispatch.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <condition_variable>
#include <future>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>
#include <unordered_set>

namespace dlserver {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;

class Session;

// Held by unique_ptr in Impl::listeners, so its address stays put while pending accepts, the retry
// timer and sessions refer to it.
struct Listener {
    explicit Listener(asio::io_context& io) : acceptor(io), retry(io) {}
    tcp::acceptor acceptor;
    asio::steady_timer retry;
    std::string name;
    HttpServer::Handler handler;
};

// Declared in the order they must outlive each other: the counts outlive
// the event loop (a session leaving at its end still counts itself out),
// the loop outlives the workers (a worker's job holds a session).
struct HttpServer::Impl : std::enable_shared_from_this<HttpServer::Impl> {
    Impl(HttpLimits l, std::size_t workerCount, Hooks h) : limits(l), hooks(std::move(h)), workers(workerCount) {}

    HttpLimits limits;
    Hooks hooks;

    // Guards perClient, sessions, open and stopping. Hooks are called without it held.
    std::mutex mutex;
    std::condition_variable drained;
    std::unordered_map<std::string, std::size_t> perClient;
    // Raw pointers: start() adds and the destructor removes, so an entry may belong to a session
    // whose last shared_ptr is already gone.
    std::unordered_set<Session*> sessions;
    std::size_t open = 0;
    bool stopping = false;

    asio::io_context io;
    // Keeps the loop running while its only work is in a worker's hands.
    std::optional<asio::executor_work_guard<asio::io_context::executor_type>> busy;
    std::vector<std::unique_ptr<Listener>> listeners;
    std::vector<std::thread> threads;
    asio::thread_pool workers;

    void accept(Listener& l);
    bool admit(const std::string& client);
    void leave(Session* s, const std::string& client);
};

// One connection, serving one request at a time. Its socket carries the strand given in accept(),
// so its callbacks do not overlap although two threads run the loop. When a chain of callbacks
// ends without starting another, the last shared_ptr goes and the session is destroyed.
class Session : public std::enable_shared_from_this<Session> {
public:
    Session(HttpServer::Impl& srv, Listener& l, tcp::socket socket, std::string client)
        : srv_(srv), listener_(l), stream_(std::move(socket)), client_(std::move(client)) {}
    ~Session() { srv_.leave(this, client_); }

    void start() {
        {
            std::lock_guard<std::mutex> lock(srv_.mutex);
            srv_.sessions.insert(this);
        }
        read();
    }

    // From stop(): a connection waiting for a request goes now; one whose
    // request is being answered closes after the answer.
    void close(bool evenIfBusy) {
        // stop() calls this from its own thread, so the work moves to the strand, where busy_ and
        // the stream belong. Closing makes a pending read or write fail, and its callback then
        // ends the session.
        asio::dispatch(stream_.get_executor(), [self = shared_from_this(), evenIfBusy] {
            if (!self->busy_ || evenIfBusy) {
                beast::error_code ec;
                self->stream_.socket().shutdown(tcp::socket::shutdown_both, ec);
                self->stream_.close();
            }
        });
    }

private:
    void read() {
        {
            // stop() sets the flag under this mutex before it collects sessions, so a session is
            // either found there or sees the flag here. finish() runs with the lock held; the
            // caller's shared_ptr keeps the destructor, which locks the same mutex, from running
            // now.
            std::lock_guard<std::mutex> lock(srv_.mutex);
            if (srv_.stopping) return finish();
        }
        // A parser takes one message, so each request gets a new one. buffer_ is kept, since it
        // may already hold the start of the next request.
        parser_.emplace();
        parser_->header_limit(static_cast<std::uint32_t>(srv_.limits.maxHeader));
        parser_->body_limit(srv_.limits.maxBody);
        // Set once for the whole read, so a peer sending a byte at a time gains no extra time.
        stream_.expires_after(srv_.limits.requestDeadline);
        http::async_read(stream_, buffer_, *parser_,
                         [self = shared_from_this()](beast::error_code ec, std::size_t) { self->onRead(ec); });
    }

    void onRead(beast::error_code ec) {
        if (ec) {
            // A peer that went, timed out or was closed by stop: nothing to say.
            if (ec == http::error::end_of_stream || ec == beast::error::timeout || ec == asio::error::operation_aborted ||
                ec == asio::error::connection_reset || ec == asio::error::bad_descriptor || ec == asio::error::eof ||
                ec == http::error::partial_message)
                return finish();
            if (ec == http::error::body_limit)
                return refuse(413, "request body larger than " + std::to_string(srv_.limits.maxBody) + " bytes");
            if (ec == http::error::header_limit) return refuse(431, "request header too large");
            return refuse(400, "malformed request: " + ec.message());
        }
        auto& req = parser_->get();
        // The game never compresses; a compressed body would grow past
        // every cap once inflated.
        if (req.find(http::field::content_encoding) != req.end())
            return refuse(415, "compressed request bodies are not accepted");
        // Two lengths, or a transfer coding other than chunked, let a proxy
        // and this server disagree on where the request ends.
        if (req.count(http::field::content_length) > 1) return refuse(400, "more than one Content-Length");
        if (req.find(http::field::transfer_encoding) != req.end() && !parser_->chunked())
            return refuse(400, "unsupported Transfer-Encoding");

        // Copied or moved out, because the next read() replaces the parser.
        request_.method = std::string(req.method_string());
        request_.target = std::string(req.target());
        request_.contentType = std::string(req[http::field::content_type]);
        request_.body = std::move(req.body());
        request_.client = client_;
        // The part after the last comma counts: "a, b" gives "b" once the space is erased. Text
        // that does not parse as an address leaves the peer's own in place.
        if (!srv_.limits.trustedProxy.empty() && client_ == srv_.limits.trustedProxy) {
            std::string_view chain = req["X-Forwarded-For"];
            auto comma = chain.rfind(',');
            std::string last(comma == std::string_view::npos ? chain : chain.substr(comma + 1));
            std::erase(last, ' ');
            beast::error_code aec;
            auto a = asio::ip::make_address(last, aec);
            if (!aec) request_.client = a.to_string();
        }
        version_ = req.version();
        keepAlive_ = req.keep_alive();
        // From here until the write completes, close(false) leaves the connection alone.
        busy_ = true;
        // The request deadline must not run on while a handler works; answer() sets the one for
        // writing.
        stream_.expires_never();
        // The worker reads request_ without a lock: no new read starts until the answer is
        // written, so nothing else changes it meanwhile.
        asio::post(srv_.workers, [self = shared_from_this()] {
            auto start = Clock::now();
            HttpResponse r;
            try {
                r = self->listener_.handler(self->request_);
            } catch (const std::exception& e) {
                // The peer gets a fixed text, and the exception's own goes into the note.
                // hooks.refusal is called untested here and in refuse(), so it must be set; the
                // other hooks may be empty.
                r = self->srv_.hooks.refusal(500, "server error");
                r.note = e.what();
            }
            double seconds = std::chrono::duration<double>(Clock::now() - start).count();
            asio::post(self->stream_.get_executor(), [self, r = std::move(r), seconds]() mutable {
                self->answer(std::move(r), seconds, true);
            });
        });
    }

    // Answers without a handler and gives up the connection, since after a parse error the start
    // of the next request is unknown. Method and target are passed on to the served hook if the
    // header was parsed to its end, and are empty otherwise.
    void refuse(int status, const std::string& message) {
        HttpResponse r = srv_.hooks.refusal(status, message);
        r.note = message;
        request_.method = parser_ && parser_->is_header_done() ? std::string(parser_->get().method_string()) : "";
        request_.target = parser_ && parser_->is_header_done() ? std::string(parser_->get().target()) : "";
        request_.client = client_;
        request_.body.clear();
        version_ = 11;
        busy_ = true;
        answer(std::move(r), 0, false);
    }

    // Runs on the strand, for replies from workers and from refuse(). The connection is kept only
    // if the caller, the client's request and the server all allow it; a stop() in progress turns
    // it off.
    void answer(HttpResponse r, double seconds, bool keepAlive) {
        bool stopping;
        {
            std::lock_guard<std::mutex> lock(srv_.mutex);
            stopping = srv_.stopping;
        }
        response_ = {};
        response_.version(version_);
        response_.result(static_cast<unsigned>(r.status));
        response_.set(http::field::content_type, r.type);
        for (auto& [k, v] : r.headers) response_.set(k, v);
        response_.keep_alive(keepAlive && keepAlive_ && !stopping);
        response_.body() = std::move(r.body);
        response_.prepare_payload();
        const std::string& exchange = r.exchange.empty() ? listener_.name : r.exchange;
        // Called before the write starts, so a peer that has already gone is still reported. The
        // body has been moved into response_ by now, so the hook cannot count on r.body.
        if (srv_.hooks.served) srv_.hooks.served(request_, r, exchange, seconds);
        // A level file can be large: a second more per 64 KiB to send it.
        stream_.expires_after(srv_.limits.writeDeadline + std::chrono::milliseconds(response_.body().size() / 64));
        // The write refers to response_ until its callback runs, which is why the response is a
        // member and not a local.
        http::async_write(stream_, response_, [self = shared_from_this(), keepAlive](beast::error_code ec, std::size_t) {
            self->busy_ = false;
            if (ec) return self->finish();
            // A refused request may still be arriving: reading it to the end
            // lets the peer see the answer instead of a reset.
            if (!keepAlive) return self->drain();
            if (!self->response_.keep_alive()) return self->finish();
            self->read();
        });
    }

    // Sends the end of the stream, then reads and discards until the peer closes or an error
    // comes. The one-second deadline is set on the first call and not renewed, so it bounds the
    // whole drain however much arrives.
    void drain(bool first = true) {
        if (first) {
            beast::error_code ec;
            stream_.socket().shutdown(tcp::socket::shutdown_send, ec);
            stream_.expires_after(std::chrono::milliseconds(1000));
        }
        stream_.async_read_some(asio::buffer(scratch_), [self = shared_from_this()](beast::error_code e, std::size_t) {
            if (e) return self->stream_.close();
            self->drain(false);
        });
    }

    void finish() {
        beast::error_code ec;
        stream_.socket().shutdown(tcp::socket::shutdown_send, ec);
        stream_.close();
    }

    HttpServer::Impl& srv_;
    Listener& listener_;
    beast::tcp_stream stream_;
    std::string client_;
    beast::flat_buffer buffer_;
    char scratch_[4096];
    std::optional<http::request_parser<http::string_body>> parser_;
    HttpRequest request_;
    http::response<http::string_body> response_;
    unsigned version_ = 11;
    bool keepAlive_ = false;
    bool busy_ = false;
};

// Takes a place before the Session exists; each true must be matched by one leave(), which
// ~Session makes. With a cap of 32, the 32nd connection of an address finds n at 31 and passes,
// the 33rd finds 32 and is refused. The trusted proxy skips this cap but still counts towards
// maxConnections.
bool HttpServer::Impl::admit(const std::string& client) {
    std::lock_guard<std::mutex> lock(mutex);
    if (stopping || open >= limits.maxConnections) return false;
    auto& n = perClient[client];
    if (n >= limits.maxPerClient && client != limits.trustedProxy) return false;
    ++n;
    ++open;
    return true;
}

void HttpServer::Impl::leave(Session* s, const std::string& client) {
    {
        std::lock_guard<std::mutex> lock(mutex);
        sessions.erase(s);
        auto it = perClient.find(client);
        // Dropping the entry at zero keeps the map from growing with every address once seen.
        if (it != perClient.end() && --it->second == 0) perClient.erase(it);
        --open;
    }
    drained.notify_all();
    if (hooks.connection) hooks.connection(-1);
}

// Keeps one accept pending per listener: each completion handles its socket and calls accept()
// again. The chain ends when stop() closes the acceptor; after another error the timer carries it
// on.
void HttpServer::Impl::accept(Listener& l) {
    l.acceptor.async_accept(asio::make_strand(io), [this, &l](beast::error_code ec, tcp::socket socket) {
        if (ec == asio::error::operation_aborted || !l.acceptor.is_open()) return;
        if (ec) {
            // Out of descriptors or memory: wait a moment rather than spin.
            l.retry.expires_after(std::chrono::milliseconds(50));
            l.retry.async_wait([this, &l](beast::error_code e) {
                if (!e) accept(l);
            });
            return;
        }
        beast::error_code aec;
        auto peer = socket.remote_endpoint(aec);
        // Peers whose address cannot be read share the "?" entry, and so one cap.
        std::string client = aec ? std::string("?") : peer.address().to_string();
        if (admit(client)) {
            // Answers go out whole in one write; nothing is gained by waiting.
            socket.set_option(tcp::no_delay(true), aec);
            // Reported before the Session is made, so its -1 cannot come before this +1.
            if (hooks.connection) hooks.connection(+1);
            std::make_shared<Session>(*this, l, std::move(socket), client)->start();
        } else {
            if (hooks.refusedConnection) hooks.refusedConnection();
            socket.close(aec);
        }
        accept(l);
    });
}

// At least one worker, as a pool without threads would never run a handler.
HttpServer::HttpServer(HttpLimits limits, std::size_t workers, Hooks hooks)
    : impl_(std::make_shared<Impl>(limits, workers == 0 ? 1 : workers, std::move(hooks))) {}

HttpServer::~HttpServer() { stop(std::chrono::milliseconds(0)); }

// Must come before run(), which starts accepting on the listeners present at that moment. On
// failure the listener is dropped, and its destructor closes the acceptor.
int HttpServer::listen(const std::string& address, int port, std::string name, Handler handler, std::string& error) {
    auto l = std::make_unique<Listener>(impl_->io);
    l->name = std::move(name);
    l->handler = std::move(handler);
    beast::error_code ec;
    tcp::resolver resolver(impl_->io);
    auto found = resolver.resolve(address, std::to_string(port), tcp::resolver::passive | tcp::resolver::numeric_service, ec);
    if (ec || found.empty()) {
        error = ec ? ec.message() : "no such address";
        return 0;
    }
    // A name may resolve to several addresses; the first is bound.
    tcp::endpoint ep = found.begin()->endpoint();
    l->acceptor.open(ep.protocol(), ec);
    // Address reuse lets a restart bind at once; it never lets two
    // listeners share a port, unlike port reuse.
    if (!ec) l->acceptor.set_option(asio::socket_base::reuse_address(true), ec);
    if (!ec) l->acceptor.bind(ep, ec);
    if (!ec) l->acceptor.listen(asio::socket_base::max_listen_connections, ec);
    if (ec) {
        error = ec.message();
        return 0;
    }
    // Asked of the socket, because port 0 leaves the choice to the kernel.
    int bound = l->acceptor.local_endpoint().port();
    impl_->listeners.push_back(std::move(l));
    return bound;
}

void HttpServer::run() {
    auto& impl = *impl_;
    impl.busy.emplace(impl.io.get_executor());
    for (auto& l : impl.listeners) impl.accept(*l);
    // Two threads read and write every socket; parsing is cheap next to
    // the database, so more would only add wake-ups.
    for (int i = 0; i < 2; ++i) impl.threads.emplace_back([&impl] { impl.io.run(); });
}

// Shuts down in stages: close the acceptors, close idle sessions, wait up to `grace` for busy
// ones, cut those left, then join the threads. A handler still running is waited for at
// workers.join(), so the call can outlast `grace` plus the 500 ms.
void HttpServer::stop(std::chrono::milliseconds grace) {
    auto& impl = *impl_;
    // Already stopped, or nothing was bound: the destructor's call after an explicit stop()
    // returns here.
    if (impl.threads.empty() && impl.listeners.empty()) return;
    {
        std::lock_guard<std::mutex> lock(impl.mutex);
        impl.stopping = true;
    }
    std::promise<void> closed;
    auto done = closed.get_future();
    asio::post(impl.io, [&impl, &closed] {
        for (auto& l : impl.listeners) {
            beast::error_code ec;
            l->acceptor.close(ec);
            l->retry.cancel();
        }
        closed.set_value();
    });
    // The posted job refers to `closed` on this stack, so it must finish first. Without run() no
    // thread would execute it, and waiting would hang.
    if (!impl.threads.empty()) done.wait();
    auto closeAll = [&](bool evenIfBusy) {
        // Declared outside the lock's scope: letting go of a last shared_ptr runs ~Session, which
        // takes the mutex.
        std::vector<std::shared_ptr<Session>> open;
        {
            std::lock_guard<std::mutex> lock(impl.mutex);
            // A session already leaving has no owner left to lend.
            for (Session* s : impl.sessions)
                if (auto self = s->weak_from_this().lock()) open.push_back(std::move(self));
        }
        for (auto& s : open) s->close(evenIfBusy);
    };
    closeAll(false);
    {
        std::unique_lock<std::mutex> lock(impl.mutex);
        impl.drained.wait_for(lock, grace, [&] { return impl.open == 0; });
    }
    closeAll(true);
    {
        std::unique_lock<std::mutex> lock(impl.mutex);
        // Gives the cut sessions time to run their callbacks and leave.
        impl.drained.wait_for(lock, std::chrono::milliseconds(500), [&] { return impl.open == 0; });
    }
    impl.busy.reset();
    // Makes run() return even with callbacks pending. Any left in the queue, with the sessions
    // they hold, go when the loop is destroyed.
    impl.io.stop();
    impl.workers.join();
    for (auto& t : impl.threads) t.join();
    impl.threads.clear();
    // Cleared after the joins, since accept callbacks and handlers still use the listeners until
    // then.
    impl.listeners.clear();
}

}  // namespace dlserver
