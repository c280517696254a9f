/*
 * Serves scripted HTTP replies over real sockets and records what was asked. One thread polls the
 * listening socket and hands each accepted connection to a worker thread, which reads one request,
 * records it, picks a handler, writes the reply and closes. A single mutex guards the handlers,
 * routes, recorded requests, workers and open sockets, and one condition variable reports both new
 * requests and shutdown. Stopping writes to a pipe to wake the poll and shuts the open sockets
 * down to unblock the workers, then joins all threads before the listening socket and the pipe are
 * closed.
 */
#include "support/HttpTestServer.h"

#include "support/ClosedPorts.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace testsupport {
namespace {

std::string lower(std::string s) {
    // The lambda takes unsigned char because tolower is undefined for negative values, which a
    // plain char above 127 can be.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

// Strips blanks at both ends and a carriage return at the end only; text of nothing but blanks
// gives an empty string.
std::string trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t");
    size_t e = s.find_last_not_of(" \t\r");
    return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

const char* reason(int status) {
    switch (status) {
        case 100:
            return "Continue";
        case 200:
            return "OK";
        case 204:
            return "No Content";
        case 301:
            return "Moved Permanently";
        case 302:
            return "Found";
        case 400:
            return "Bad Request";
        case 403:
            return "Forbidden";
        case 404:
            return "Not Found";
        case 500:
            return "Internal Server Error";
        case 503:
            return "Service Unavailable";
        default:
            return "Status";
    }
}

// A send may take only part of the data, so it repeats from the offset reached. MSG_NOSIGNAL turns
// a client that has hung up into a false result instead of a SIGPIPE that would end the test
// process.
bool sendAll(int fd, const std::string& data) {
    size_t off = 0;
    while (off < data.size()) {
        ssize_t n = ::send(fd, data.data() + off, data.size() - off, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        off += static_cast<size_t>(n);
    }
    return true;
}

// Reads more bytes into `buf`; false on close, error or a 10 s silence.
bool readMore(int fd, std::string& buf) {
    pollfd p{fd, POLLIN, 0};
    int r = ::poll(&p, 1, 10000);
    if (r <= 0) return false;
    char tmp[4096];
    ssize_t n = ::recv(fd, tmp, sizeof tmp, 0);
    if (n <= 0) return false;
    buf.append(tmp, static_cast<size_t>(n));
    return true;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

// An escape needs two hex digits after it: "%41" becomes 4 * 16 + 1 = 65, "A". A percent sign
// without them is kept as it stands, so "5%" stays "5%".
std::string urlDecode(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 &&
                   hexValue(text[i + 2]) >= 0) {
            out += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

std::string HttpRequest::header(const std::string& name) const {
    std::string n = lower(name);
    for (auto& [k, v] : headers)
        if (lower(k) == n) return v;
    return {};
}

std::vector<std::pair<std::string, std::string>> HttpRequest::form() const {
    std::vector<std::pair<std::string, std::string>> out;
    size_t pos = 0;
    // "a=1&b" gives (a, 1) and (b, empty). The <= lets a trailing '&' yield one last empty field,
    // and the check for an empty body keeps that from producing a field out of nothing.
    while (pos <= body.size() && !body.empty()) {
        size_t amp = body.find('&', pos);
        std::string part = body.substr(pos, amp == std::string::npos ? std::string::npos : amp - pos);
        size_t eq = part.find('=');
        if (eq == std::string::npos)
            out.emplace_back(urlDecode(part), "");
        else
            out.emplace_back(urlDecode(part.substr(0, eq)), urlDecode(part.substr(eq + 1)));
        if (amp == std::string::npos) break;
        pos = amp + 1;
    }
    return out;
}

std::string HttpRequest::field(const std::string& name) const {
    for (auto& [k, v] : form())
        if (k == name) return v;
    return {};
}

HttpTestServer::HttpTestServer(Handler handler) : HttpTestServer(std::move(handler), "127.0.0.1", 0) {}

// The address must be a numeric IPv4 one, since inet_pton resolves no names. The destructor does
// not run when a constructor throws, so each failure closes the listening socket itself.
HttpTestServer::HttpTestServer(Handler handler, const std::string& address, int port)
    : address_(address), handler_(std::move(handler)) {
    listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listenFd_ < 0) throw std::runtime_error("test server: socket failed");
    int one = 1;
    ::setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    if (::inet_pton(AF_INET, address.c_str(), &addr.sin_addr) != 1) {
        ::close(listenFd_);
        throw std::runtime_error("test server: bad address " + address);
    }
    addr.sin_port = htons(static_cast<std::uint16_t>(port));
    if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(listenFd_, 64) != 0) {
        ::close(listenFd_);
        throw std::runtime_error("test server: bind/listen failed");
    }
    socklen_t len = sizeof addr;
    ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len);
    // Read back from the socket because port 0 lets the system choose the number.
    port_ = ntohs(addr.sin_port);
    if (::pipe2(wakePipe_, O_CLOEXEC) != 0) {
        ::close(listenFd_);
        throw std::runtime_error("test server: pipe failed");
    }
    // Started last, since the loop uses the listening socket and the pipe at once.
    acceptThread_ = std::thread([this] { acceptLoop(); });
}

HttpTestServer::~HttpTestServer() { stop(); }

std::string HttpTestServer::url(const std::string& path) const {
    return "http://" + address_ + ":" + std::to_string(port_) + path;
}

void HttpTestServer::setHandler(Handler handler) {
    std::lock_guard lock(mutex_);
    handler_ = std::move(handler);
}

void HttpTestServer::route(const std::string& method, const std::string& path, Handler handler) {
    std::lock_guard lock(mutex_);
    routes_.push_back({method, path, std::move(handler)});
}

std::vector<HttpRequest> HttpTestServer::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

size_t HttpTestServer::requestCount() const {
    std::lock_guard lock(mutex_);
    return requests_.size();
}

void HttpTestServer::clearRequests() {
    std::lock_guard lock(mutex_);
    requests_.clear();
}

// Counts the requests held now, so those dropped by clearRequests no longer count. Returns false
// if the time runs out first.
bool HttpTestServer::waitForRequests(size_t count, double seconds) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::duration<double>(seconds),
                             [&] { return requests_.size() >= count; });
}

// The first call does the work and later ones return at once. It must not be called from a
// handler, whose worker thread would then have to join itself.
void HttpTestServer::stop() {
    if (stopping_.exchange(true)) return;
    if (wakePipe_[1] >= 0) {
        char c = 1;
        [[maybe_unused]] ssize_t n = ::write(wakePipe_[1], &c, 1);
    }
    {
        // Taking the mutex after the flag is set also means a worker that saw the flag unset is
        // already waiting, so the notify below reaches it.
        std::lock_guard lock(mutex_);
        for (int fd : openFds_) ::shutdown(fd, SHUT_RDWR);
    }
    changed_.notify_all();
    // Joined before the workers are collected, so no new worker can be added afterwards.
    if (acceptThread_.joinable()) acceptThread_.join();
    std::vector<std::thread> workers;
    {
        std::lock_guard lock(mutex_);
        // Moved out so the joins run without the mutex, which each worker needs to finish.
        workers.swap(workers_);
    }
    for (auto& t : workers) t.join();
    ::close(listenFd_);
    ::close(wakePipe_[0]);
    ::close(wakePipe_[1]);
}

// Held bound for the whole run, so no one else can start listening there.
int HttpTestServer::closedPort() { return ClosedPorts::get().sync()[0]; }

void HttpTestServer::acceptLoop() {
    while (!stopping_) {
        pollfd fds[2] = {{listenFd_, POLLIN, 0}, {wakePipe_[0], POLLIN, 0}};
        int r = ::poll(fds, 2, -1);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0 || (fds[1].revents & POLLIN) || stopping_) break;
        if (!(fds[0].revents & POLLIN)) continue;
        int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        std::lock_guard lock(mutex_);
        // Checked again under the mutex: a connection is either listed before stop() walks the
        // open sockets or closed here, so none is left for a worker to block on.
        if (stopping_) {
            ::close(fd);
            break;
        }
        openFds_.push_back(fd);
        workers_.emplace_back([this, fd] { serve(fd); });
    }
}

HttpReply HttpTestServer::dispatch(const HttpRequest& req) {
    Handler h;
    {
        std::lock_guard lock(mutex_);
        // The loop runs to the end, so of several routes for the same method and path the last one
        // added wins.
        for (auto& r : routes_)
            if (r.method == req.method && r.path == req.path) h = r.handler;
        if (!h) h = handler_;
    }
    // Called on a copy and outside the mutex, so a handler may itself use the server's setters or
    // request list, and a slow one holds up no other connection.
    return h ? h(req) : HttpReply{};
}

void HttpTestServer::serve(int fd) {
    std::string buf;
    size_t headerEnd;
    bool ok = true;
    while ((headerEnd = buf.find("\r\n\r\n")) == std::string::npos)
        if (!(ok = readMore(fd, buf))) break;

    HttpRequest req;
    if (ok) {
        std::string head = buf.substr(0, headerEnd);
        // Bytes read past the blank line already belong to the body.
        std::string rest = buf.substr(headerEnd + 4);
        size_t lineEnd = head.find("\r\n");
        std::string requestLine = head.substr(0, lineEnd);
        size_t s1 = requestLine.find(' '), s2 = requestLine.rfind(' ');
        req.method = requestLine.substr(0, s1);
        // "GET /a?x=1 HTTP/1.1" gives the target "/a?x=1", then the path "/a" and the query "x=1".
        // With fewer than two spaces the target stays empty.
        req.target = s1 == s2 ? std::string() : requestLine.substr(s1 + 1, s2 - s1 - 1);
        size_t q = req.target.find('?');
        req.path = req.target.substr(0, q);
        req.query = q == std::string::npos ? std::string() : req.target.substr(q + 1);
        // The head was cut before its final line break, so a request without headers has none here
        // and the loop is skipped; likewise the last header ends at the end of the text.
        size_t pos = lineEnd == std::string::npos ? head.size() : lineEnd + 2;
        while (pos < head.size()) {
            size_t e = head.find("\r\n", pos);
            std::string line = head.substr(pos, e == std::string::npos ? std::string::npos : e - pos);
            size_t colon = line.find(':');
            if (colon != std::string::npos)
                req.headers.emplace_back(trim(line.substr(0, colon)), trim(line.substr(colon + 1)));
            if (e == std::string::npos) break;
            pos = e + 2;
        }
        // A client that sent this header may hold its body back until it gets the interim answer.
        if (lower(req.header("Expect")) == "100-continue") sendAll(fd, "HTTP/1.1 100 Continue\r\n\r\n");
        size_t length = 0;
        std::string cl = req.header("Content-Length");
        // A missing or non-numeric length counts as 0, giving an empty body.
        if (!cl.empty()) length = std::strtoul(cl.c_str(), nullptr, 10);
        while (rest.size() < length)
            if (!(ok = readMore(fd, rest))) break;
        req.body = rest.substr(0, length);
    }

    if (ok) {
        {
            std::lock_guard lock(mutex_);
            requests_.push_back(req);
        }
        changed_.notify_all();
        HttpReply reply = dispatch(req);
        if (reply.delaySeconds > 0) {
            std::unique_lock lock(mutex_);
            // Waiting on the condition variable rather than sleeping lets stop() cut the delay
            // short, and the mutex is free meanwhile.
            changed_.wait_for(lock, std::chrono::duration<double>(reply.delaySeconds),
                              [&] { return stopping_.load(); });
        }
        if (!reply.dropConnection && !stopping_) {
            std::string out =
                "HTTP/1.1 " + std::to_string(reply.status) + " " + reason(reply.status) + "\r\n";
            out += "Content-Type: " + reply.contentType + "\r\n";
            if (!reply.withoutLength)
                out += "Content-Length: " + std::to_string(reply.body.size()) + "\r\n";
            out += "Connection: close\r\n";
            for (auto& [k, v] : reply.headers) out += k + ": " + v + "\r\n";
            out += "\r\n";
            out += reply.body;
            sendAll(fd, out);
        }
    }
    // Held through the close: once closed, the descriptor number can be reused, and stop() must
    // not find it in the list and shut down a stranger's socket.
    std::lock_guard lock(mutex_);
    std::erase(openFds_, fd);
    ::shutdown(fd, SHUT_RDWR);
    ::close(fd);
}

}  // namespace testsupport
