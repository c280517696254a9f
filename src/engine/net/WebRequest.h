#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/io/Image.h"
#include "engine/base/Object.h"
#include "engine/base/Options.h"

namespace engine {

// One HTTP GET or form POST (also a file:// read when allowed), run on the
// libcurl multi interface and polled once per frame, so nothing blocks the
// game thread. A GET follows redirects, never from https to http; a POST
// follows none, so its form goes only to the address it was made for.
// The result is reported on a later poll, never inside the call that made
// the request: through the callback and through isDone() and the readers.
class WebRequest {
public:
    using Form = std::vector<std::pair<std::string, std::string>>;
    using Callback = std::function<void(WebRequest&)>;

    struct Params {
        std::string url;
        bool post = false;
        Form form;  // sent in this order, url-encoded
        // When set, the request is cancelled (nothing reported) once the
        // owner is destroyed.
        Ref<Object> owner;
        bool hasOwner = false;
        Callback onDone;
        // Seconds; 0 or less takes the defaults.
        double connectTimeout = 0;
        double totalTimeout = 0;
        // The largest reply body accepted, counted both as received and as
        // decoded (gzip); a longer one fails with nothing kept. 0: the default.
        size_t maxBytes = 0;
        // The largest image image() decodes, in pixels.
        long long maxImagePixels = kDefaultImagePixels;
        // The reply is a picture: it is decoded on a worker thread before
        // the request is reported, so image() costs the frame nothing.
        bool decodeImage = false;
        // Whether a file:// address may be read: only for the game's own
        // cache; addresses from servers and the host are web only.
        bool allowFile = false;
        // Worth finishing when the game quits (an upload of progress):
        // finishAtQuit waits for it.
        bool finishAtQuit = false;
    };
    static constexpr size_t kDefaultMaxBytes = 4u << 20;
    static constexpr long long kDefaultImagePixels = 2048LL * 2048;

    static std::shared_ptr<WebRequest> send(Params params);
    static std::shared_ptr<WebRequest> get(const std::string& url, Callback onDone = {});
    static std::shared_ptr<WebRequest> get(const std::string& url, Ref<Object> owner, Callback onDone = {});
    static std::shared_ptr<WebRequest> post(const std::string& url, Form form, Callback onDone = {});
    static std::shared_ptr<WebRequest> post(const std::string& url, Form form, Ref<Object> owner,
                                            Callback onDone = {});

    ~WebRequest();
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;

    const std::string& url() const { return params_.url; }
    bool isPost() const { return params_.post; }
    const Form& form() const { return params_.form; }

    bool isDone() const { return done_; }
    bool cancelled() const { return cancelled_; }
    // Empty on success; a transfer failure's text, or "HTTP <status>" for a
    // status of 400 or more.
    const std::string& error() const { return error_; }
    // 0..1 while running (0 when the size is unknown), 1 once done.
    float progress() const { return progress_; }
    // HTTP status of the reply; 0 when none arrived (or for file://).
    int status() const { return status_; }
    const std::string& text() const { return body_; }
    std::vector<std::uint8_t> bytes() const { return {body_.begin(), body_.end()}; }
    // The body decoded as PNG (on first call); empty when it is no image.
    const Image& image();

    // Ends the request now; nothing is reported afterwards.
    void cancel();

    // One poll of every running request; the scene's poll hook calls it.
    static void pollAll();
    static size_t activeCount();
    // At quit: polls, for at most `seconds` of real time, until no request
    // marked finishAtQuit is running; their callbacks run as usual. True
    // when none was left running.
    static bool finishAtQuit(double seconds);

    static void setDefaultServer(std::string url) { defaultServer_ = std::move(url); }
    static const std::string& defaultServer() { return defaultServer_; }
    static void setDefaultTimeouts(double connectSeconds, double totalSeconds);
    static double defaultConnectTimeout() { return defaultConnect_; }
    static double defaultTotalTimeout() { return defaultTotal_; }

    // Every request made, in order.
    struct JournalEntry {
        std::string method;
        std::string url;
        Form form;
    };
    static const std::vector<JournalEntry>& journal();
    // The "http" key of the automation state.
    static void registerAutomation();
    // Start-up: the sync server given by --server (when set) and the
    // automation key. The content server (--content-server) belongs to the
    // game's constants (Constant::SetContentServer), which alone read it.
    static void configure(const Options& options);
    // Cancels everything, clears the journal and restores the defaults.
    static void reset();

private:
    struct Impl;
    explicit WebRequest(Params params);
    void start();
    void finish(int curlCode);
    // Starts the worker decode of a finished picture; false when there is
    // nothing to decode.
    bool startDecode();
    void release();

    Params params_;
    std::string body_;
    std::string error_;
    float progress_ = 0;
    int status_ = 0;
    bool done_ = false;
    bool cancelled_ = false;
    std::optional<Image> image_;
    std::unique_ptr<Impl> impl_;

    static inline std::string defaultServer_ = "http://127.0.0.1/";
    static inline double defaultConnect_ = 5;
    static inline double defaultTotal_ = 20;
};

}  // namespace engine
