/*
 * Runs web transfers on one shared libcurl multi handle, which moves on only while pollAll() is
 * being called. send() records a request in the journal, sets up its easy handle and puts it in
 * the active list, which keeps it alive until it ends. pollAll() cancels requests whose owner is
 * gone, gathers failed starts, decoded pictures and completed transfers, takes them off the list
 * and then runs their callbacks. The multi handle, list and journal have no lock, so calls belong
 * on one thread; the worker that decodes a picture works on its own copy of the bytes.
 */
#include "engine/net/WebRequest.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <nlohmann/json.hpp>

#include "engine/base/Automation.h"
#include "engine/scene/LazyPollHook.h"
#include "engine/base/Log.h"
#include "engine/base/Utf8.h"
#include "engine/base/Time.h"

namespace engine {

struct WebRequest::Impl {
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    // Set when start() fails; the error waits here for the next poll, so a callback never runs
    // inside send().
    bool startFailed = false;
    size_t cap = 0;
    bool tooLarge = false;
    // This comes from std::async, so destroying it before the worker is done waits for the worker.
    std::future<Image> decoding;

    // Decoded bytes: a reply that inflates past the cap stops here.
    static size_t onBody(char* data, size_t size, size_t count, void* user) {
        auto* r = static_cast<WebRequest*>(user);
        size_t n = size * count;
        // A body of exactly the cap is accepted. With a cap of 4194304, 4190000 bytes held and
        // 16384 arriving, the sum 4206384 is over it. Returning 0 instead of n makes libcurl
        // abort, and tooLarge lets finish() report the size rather than a write error.
        if (r->body_.size() + n > r->impl_->cap) {
            r->impl_->tooLarge = true;
            return 0;
        }
        r->body_.append(data, n);
        return n;
    }
    // Received bytes, before decoding.
    static int onProgress(void* user, curl_off_t, curl_off_t now, curl_off_t, curl_off_t) {
        auto* r = static_cast<WebRequest*>(user);
        // The sign is tested first because a negative count cast to size_t would look enormous. A
        // nonzero return aborts the transfer.
        if (now > 0 && static_cast<size_t>(now) > r->impl_->cap) {
            r->impl_->tooLarge = true;
            return 1;
        }
        return 0;
    }
};

namespace {

// Never destroyed: objects destroyed at exit (the native host and its
// network probe) may still cancel their requests after statics made later
// than them are gone.
std::vector<std::shared_ptr<WebRequest>>& active() {
    static auto* list = new std::vector<std::shared_ptr<WebRequest>>;
    return *list;
}

std::vector<WebRequest::JournalEntry>& journalList() {
    static std::vector<WebRequest::JournalEntry> list;
    return list;
}

CURLM* multi() {
    // The static initialiser runs once, so the global set-up comes before the first handle. The
    // handle is not cleaned up, because requests destroyed at exit still detach from it in
    // release().
    static CURLM* m = [] {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        return curl_multi_init();
    }();
    return m;
}

LazyPollHook& pollHook() {
    static LazyPollHook hook([] { WebRequest::pollAll(); });
    return hook;
}

// Rounds to the nearest millisecond: 0.0126 s becomes 12.6 + 0.5 = 13.1, cut to 13.
long millis(double seconds) { return static_cast<long>(seconds * 1000.0 + 0.5); }

}  // namespace

WebRequest::WebRequest(Params params) : params_(std::move(params)), impl_(std::make_unique<Impl>()) {}

// A running transfer must leave the multi handle first, since its callbacks and private pointer
// refer to this object.
WebRequest::~WebRequest() { release(); }

std::shared_ptr<WebRequest> WebRequest::send(Params params) {
    std::shared_ptr<WebRequest> req(new WebRequest(std::move(params)));
    // Journalled before start(), so a request that fails to start is listed too.
    journalList().push_back({req->params_.post ? "POST" : "GET", req->params_.url, req->params_.form});
    req->start();
    active().push_back(req);
    pollHook().ensure();
    return req;
}

std::shared_ptr<WebRequest> WebRequest::get(const std::string& url, Callback onDone) {
    Params p;
    p.url = url;
    p.onDone = std::move(onDone);
    return send(std::move(p));
}

std::shared_ptr<WebRequest> WebRequest::get(const std::string& url, Ref<Object> owner, Callback onDone) {
    Params p;
    p.url = url;
    p.owner = std::move(owner);
    // Tells "no owner given" from "owner destroyed", as the owner reference tests false in both
    // cases. A null owner passed here therefore gets the request cancelled on the next poll.
    p.hasOwner = true;
    p.onDone = std::move(onDone);
    return send(std::move(p));
}

std::shared_ptr<WebRequest> WebRequest::post(const std::string& url, Form form, Callback onDone) {
    Params p;
    p.url = url;
    p.post = true;
    p.form = std::move(form);
    p.onDone = std::move(onDone);
    return send(std::move(p));
}

std::shared_ptr<WebRequest> WebRequest::post(const std::string& url, Form form, Ref<Object> owner,
                                             Callback onDone) {
    Params p;
    p.url = url;
    p.post = true;
    p.form = std::move(form);
    p.owner = std::move(owner);
    p.hasOwner = true;
    p.onDone = std::move(onDone);
    return send(std::move(p));
}

void WebRequest::start() {
    CURL* e = curl_easy_init();
    if (!e) {
        impl_->startFailed = true;
        return;
    }
    impl_->easy = e;
    double connect = params_.connectTimeout > 0 ? params_.connectTimeout : defaultConnect_;
    // The total limit covers the whole transfer, connecting included. Defaults are read here, so
    // changing them later does not affect a request already started.
    double total = params_.totalTimeout > 0 ? params_.totalTimeout : defaultTotal_;
    curl_easy_setopt(e, CURLOPT_URL, params_.url.c_str());
    // Lets pollAll() find the request from the easy handle that libcurl reports as completed.
    curl_easy_setopt(e, CURLOPT_PRIVATE, this);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, impl_->errorBuffer);
    impl_->cap = params_.maxBytes > 0 ? params_.maxBytes : kDefaultMaxBytes;
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Impl::onBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, this);
    // libcurl calls the progress function only when this option is 0.
    curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, &Impl::onProgress);
    curl_easy_setopt(e, CURLOPT_XFERINFODATA, this);
    // Refuses a reply at once when its announced size is over the cap; the two callbacks catch
    // replies whose size is not known beforehand.
    curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(impl_->cap));
    // Keeps libcurl from using signals for its timeouts, which do not mix with a process that runs
    // other threads.
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, millis(connect));
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, millis(total));
    // Addresses come from server replies and configuration: web only, local
    // files only where the caller reads its own cache, and redirects never
    // lead to a local file or from https down to http.
    const bool secure = params_.url.size() >= 8 && curl_strnequal(params_.url.c_str(), "https://", 8);
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, params_.allowFile ? "http,https,file" : "http,https");
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, secure ? "https" : "http,https");
    // A redirect answered to a post thus arrives as a plain 3xx status, which finish() turns into
    // an error.
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, params_.post ? 0L : 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(e, CURLOPT_USERAGENT, "duolink/" DUOLINK_VERSION);
    if (params_.post) {
        std::string body;
        for (auto& [name, value] : params_.form) {
            // Names and values are escaped separately, so the joining '=' and '&' stay
            // unambiguous: the pair "a b", "1&2" becomes a%20b=1%262.
            char* n = curl_easy_escape(e, name.c_str(), static_cast<int>(name.size()));
            char* v = curl_easy_escape(e, value.c_str(), static_cast<int>(value.size()));
            if (!body.empty()) body += '&';
            body += n ? n : "";
            body += '=';
            body += v ? v : "";
            curl_free(n);
            curl_free(v);
        }
        // The size must be set before COPYPOSTFIELDS, which uses it to decide how much to copy.
        // The copy is needed because body ends with this block.
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
        curl_easy_setopt(e, CURLOPT_COPYPOSTFIELDS, body.c_str());
        // A header name with nothing after the colon removes libcurl's own "Expect: 100-continue",
        // and with it the wait for the server's go-ahead. libcurl does not copy the list, so it is
        // kept until release().
        impl_->headers = curl_slist_append(impl_->headers, "Expect:");
        curl_easy_setopt(e, CURLOPT_HTTPHEADER, impl_->headers);
    }
    if (curl_multi_add_handle(multi(), e) != CURLM_OK) {
        release();
        impl_->startFailed = true;
    }
}

void WebRequest::release() {
    if (!impl_) return;
    if (impl_->easy) {
        // The handle leaves the multi handle before it is freed. Pointers are nulled so that a
        // second call, such as the destructor's after finish(), does nothing.
        curl_multi_remove_handle(multi(), impl_->easy);
        curl_easy_cleanup(impl_->easy);
        impl_->easy = nullptr;
    }
    if (impl_->headers) {
        curl_slist_free_all(impl_->headers);
        impl_->headers = nullptr;
    }
}

void WebRequest::finish(int curlCode) {
    // Causes are tried from the most specific down: an oversized reply also ends with a curl
    // error, whose text would hide the real reason.
    if (impl_->startFailed) {
        error_ = "request could not be started";
    } else if (impl_->tooLarge || curlCode == CURLE_FILESIZE_EXCEEDED) {
        error_ = "reply larger than " + std::to_string(impl_->cap) + " bytes";
        body_.clear();
        body_.shrink_to_fit();
    } else if (curlCode != CURLE_OK) {
        error_ =
            impl_->errorBuffer[0] ? impl_->errorBuffer : curl_easy_strerror(static_cast<CURLcode>(curlCode));
    }
    if (impl_->easy) {
        // The status has to be read before release() frees the handle. It stays 0 when no HTTP
        // reply came. For a status of 400 or more the body is kept, so the caller can read the
        // server's message.
        long code = 0;
        curl_easy_getinfo(impl_->easy, CURLINFO_RESPONSE_CODE, &code);
        status_ = static_cast<int>(code);
        if (error_.empty() && status_ >= 400) error_ = "HTTP " + std::to_string(status_);
        if (error_.empty() && params_.post && status_ >= 300 && status_ < 400) {
            error_ = "HTTP " + std::to_string(status_) + " (a post is not redirected)";
            body_.clear();
        }
    }
    release();
    progress_ = 1;
    done_ = true;
}

bool WebRequest::startDecode() {
    // A set image_ means the picture was already decoded, so it is not done twice.
    if (!params_.decodeImage || !error_.empty() || body_.empty() || image_) return false;
    done_ = false;  // reported once the picture is ready
    // The worker gets copies of the bytes and the limit and does not touch the request. Clearing
    // done_ above keeps the request in the active list until pollAll() collects the result.
    impl_->decoding = std::async(std::launch::async, [data = std::vector<std::uint8_t>(body_.begin(), body_.end()),
                                                      limit = params_.maxImagePixels] { return decodePng(data, limit); });
    return true;
}

void WebRequest::cancel() {
    if (done_ || cancelled_) return;
    cancelled_ = true;
    release();
    auto& list = active();
    // This may drop the last reference and destroy the request, so nothing may use its members
    // afterwards.
    std::erase_if(list, [this](auto& p) { return p.get() == this; });
}

const Image& WebRequest::image() {
    // Call this once the request is done: the first result is kept, even an empty one from a
    // missing or unreadable picture.
    if (!image_) {
        std::vector<std::uint8_t> data(body_.begin(), body_.end());
        image_ = data.empty() ? Image{} : decodePng(data, params_.maxImagePixels);
    }
    return *image_;
}

void WebRequest::pollAll() {
    // The owner check walks a copy, because cancel() erases from this list.
    auto& list = active();
    // Owners gone: cancel silently.
    for (auto& r : std::vector<std::shared_ptr<WebRequest>>(list))
        if (r->params_.hasOwner && !r->params_.owner) r->cancel();

    std::vector<std::shared_ptr<WebRequest>> finished;
    for (auto& r : list)
        if (r->impl_->startFailed && !r->done_) {
            r->finish(CURLE_FAILED_INIT);
            finished.push_back(r);
        }
    // Pictures decoded since the last poll.
    for (auto& r : list) {
        auto& d = r->impl_->decoding;
        if (d.valid() && d.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
            // get() leaves the future invalid, so the same picture is not collected again.
            r->image_ = d.get();
            r->done_ = true;
            finished.push_back(r);
        }
    }

    int running = 0;
    curl_multi_perform(multi(), &running);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi(), &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        WebRequest* raw = nullptr;
        curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&raw));
        auto it = std::find_if(list.begin(), list.end(), [raw](auto& p) { return p.get() == raw; });
        // Skips a completion whose request is no longer in the list.
        if (it == list.end()) continue;
        auto req = *it;
        // finish() removes the easy handle, after which msg may no longer be read; the result is
        // passed by value before that.
        req->finish(msg->data.result);
        if (!req->startDecode()) finished.push_back(req);
    }
    // Finished requests leave before any callback runs, so callbacks may send or cancel requests
    // without disturbing a walk over the list.
    std::erase_if(list, [](auto& p) { return p->done_; });
    // Transfers move on between frames; a sleeping loop would stall them.
    if (!list.empty()) Time::wakeWithin(0.02);

    for (auto& r : list) {
        if (!r->impl_->easy) continue;
        curl_off_t now = 0, total = -1;
        curl_easy_getinfo(r->impl_->easy, CURLINFO_SIZE_DOWNLOAD_T, &now);
        curl_easy_getinfo(r->impl_->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &total);
        // Held below 1 so that only finish() reports 1: 500 of 1000 bytes gives 0.5. With an
        // unknown size, progress keeps its value.
        if (total > 0) r->progress_ = std::min(0.999f, static_cast<float>(now) / static_cast<float>(total));
    }

    for (auto& r : finished) {
        // Checked again because an earlier callback in this loop may have destroyed this owner.
        if (r->params_.hasOwner && !r->params_.owner) continue;
        if (r->params_.onDone) r->params_.onDone(*r);
    }
}

size_t WebRequest::activeCount() { return active().size(); }

bool WebRequest::finishAtQuit(double seconds) {
    auto waiting = [] {
        return std::any_of(active().begin(), active().end(),
                           [](auto& r) { return r->params_.finishAtQuit && !r->done_; });
    };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (waiting()) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        // The time left is cut to whole milliseconds, so the wait ends once less than one remains.
        // With 0 seconds nothing is polled and only the present state is returned.
        if (left.count() <= 0) break;
        int fds = 0;
        // Sleeps until there is network activity, but 50 ms at most: a decode finishing on its
        // worker does not wake this call. With 30 ms left it sleeps 30.
        curl_multi_poll(multi(), nullptr, 0, static_cast<int>(std::min<long long>(left.count(), 50)), &fds);
        pollAll();
    }
    if (!waiting()) return true;
    Log::warn("network: a request still running at quit is given up");
    return false;
}

void WebRequest::setDefaultTimeouts(double connectSeconds, double totalSeconds) {
    // Zero or a negative value leaves that default as it is, so one can be changed alone.
    if (connectSeconds > 0) defaultConnect_ = connectSeconds;
    if (totalSeconds > 0) defaultTotal_ = totalSeconds;
}

const std::vector<WebRequest::JournalEntry>& WebRequest::journal() { return journalList(); }

void WebRequest::registerAutomation() {
    Automation::addStateKey("http", [] {
        nlohmann::json out = nlohmann::json::array();
        for (auto& e : journalList()) {
            nlohmann::json form = nlohmann::json::array();
            // Pairs go out as two-element arrays, which keeps order and repeated names where an
            // object would not. Text is made valid UTF-8 because the JSON library throws when it
            // writes out invalid bytes.
            for (auto& [k, v] : e.form) form.push_back({validUtf8(k), validUtf8(v)});
            out.push_back({{"method", e.method}, {"url", validUtf8(e.url)}, {"form", form}});
        }
        return out;
    });
}

void WebRequest::configure(const Options& options) {
    if (!options.server.empty()) setDefaultServer(options.server);
    registerAutomation();
}

void WebRequest::reset() {
    // Walks a copy, since each cancel() erases from the list itself.
    for (auto& r : std::vector<std::shared_ptr<WebRequest>>(active())) r->cancel();
    active().clear();
    journalList().clear();
    // These values repeat the initialisers in the class; change both together, or a reset will
    // differ from a fresh start.
    defaultServer_ = "http://127.0.0.1/";
    defaultConnect_ = 5;
    defaultTotal_ = 20;
}

}  // namespace engine
