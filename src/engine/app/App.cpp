#include "engine/app/App.h"

#include <SDL.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <string_view>

#include "engine/audio/Audio.h"
#include "engine/base/Automation.h"
#include "engine/render/Camera.h"
#include "engine/render/Debug.h"
#include "engine/host/DesktopHost.h"
#include "engine/io/Prefs.h"
#include "engine/input/Input.h"
#include "engine/host/NativeHost.h"
#include "engine/base/Log.h"
#include "engine/io/Files.h"
#include "engine/io/ImageCache.h"
#include "engine/io/Paths.h"
#include "engine/base/Random.h"
#include "engine/app/Frame.h"
#include "engine/app/ScriptRunner.h"
#include "engine/base/Time.h"
#include "engine/net/WebRequest.h"

namespace engine {
namespace {

App* g_app = nullptr;
volatile std::sig_atomic_t g_signal = 0;

extern "C" void onSignal(int sig) { g_signal = sig; }

void installSignalHandlers() {
    struct sigaction sa {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = 0;  // no SA_RESTART: a blocked script read wakes up
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
}

}  // namespace

App::App(const Options& opts) : opts_(opts), previous_(g_app), started_(std::chrono::steady_clock::now()) {
#ifdef __GLIBC__
    // Pictures are megabytes, made and freed on several threads: in one
    // heap, what a worker read and the main thread freed goes back to the
    // system at the next trim instead of staying in the worker's own heap.
    mallopt(M_ARENA_MAX, 1);
#endif
    g_app = this;
    Log::setLevel(opts_.logLevel);
    Random::seed(opts_.effectiveSeed());
    if (opts_.scripted()) {
        Time::useManualClock();
        renderEveryFrame = !opts_.headless;
    } else {
        Time::useRealClock();
    }
    Time::reset();
    Input::reset();
    Debug::clear();
    if (!opts_.dataDir.empty()) Paths::setDataDir(opts_.dataDir);
    scene_ = std::make_unique<Scene>();
}

App::~App() {
    scene_.reset();
    // The host this app installed goes with it, while the request list its
    // probes are cancelled from still exists (not among the exit-time statics).
    if (render_) NativeHost::setCurrent(nullptr);
    if (audio_) Audio::shutdown();
    render_.reset();
    window_.reset();
    if (g_app == this) g_app = previous_;
}

App* App::current() { return g_app; }

long long App::sinceStart() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started_)
        .count();
}

bool App::init() {
    // The pictures of the first frame are read while the window opens.
    ImageCache::prefetchLastStart();
    Window::Config cfg;
    cfg.headless = opts_.headless;
    cfg.width = opts_.width;
    cfg.height = opts_.height;
    cfg.vsync = !opts_.scripted();
    cfg.remember = !opts_.headless;
    cfg.renderer = static_cast<Window::Config::Renderer>(opts_.renderer);
    window_ = std::make_unique<Window>(cfg);
    if (!window_->ok()) return false;
    render_ = std::make_unique<RenderSystem>(window_->renderer());
    SDL_RendererInfo info{};
    keptFrame_ = SDL_GetRendererInfo(window_->renderer(), &info) == 0 && info.name &&
                 std::string_view(info.name) == "software";
    syncScreenSize();
    // Headless runs play silently; a missing device is not an error.
    Audio::init(opts_.headless);
    audio_ = true;
    WebRequest::configure(opts_);
    DesktopHost::Settings host;
    host.headless = opts_.headless;
    // Pages a player or packager sets in the store; none by default.
    host.storeUrlPattern = Prefs::instance().getString(DesktopHost::kPrefStoreUrl, "");
    if (std::string feedback = Prefs::instance().getString(DesktopHost::kPrefFeedbackUrl, ""); !feedback.empty())
        host.pages["FeedBack"] = feedback;
    NativeHost::setCurrent(std::make_shared<DesktopHost>(Paths::dataDir(), std::move(host)));
    NativeHost::registerAutomation();
    // Where the shipped data was found: the install prefix or a build folder.
    Automation::addStateKey("resourceDir", [] { return Paths::resourceDir(); });
    Automation::addStateKey("window", [this] {
        int w = 0, h = 0, x = 0, y = 0, dw = 0, dh = 0;
        window_->size(w, h);
        window_->position(x, y);
        window_->outputSize(dw, dh);
        return nlohmann::json{{"width", w},          {"height", h},          {"x", x}, {"y", y},
                              {"drawableWidth", dw}, {"drawableHeight", dh}, {"fullscreen", window_->fullscreen()}};
    });
    Automation::addCommand("resize", [this](const std::vector<std::string>& a, std::string& error) {
        int w = 0, h = 0;
        if (a.size() != 2 || std::sscanf(a[0].c_str(), "%d", &w) != 1 || std::sscanf(a[1].c_str(), "%d", &h) != 1 ||
            w <= 0 || h <= 0) {
            error = "usage: resize W H";
            return false;
        }
        window_->resize(w, h);
        Automation::runFrames(1);
        return true;
    });
    // What F11 does, for scripts.
    Automation::addCommand("fullscreen", [this](const std::vector<std::string>& a, std::string& error) {
        if (!a.empty()) {
            error = "usage: fullscreen";
            return false;
        }
        window_->toggleFullscreen();
        Automation::runFrames(1);
        return true;
    });
    Log::debug("app: window and services ready ", sinceStart(), " ms after start");
    return true;
}

bool App::quitRequested() const { return quit_ || g_signal != 0; }

void App::shutdown() {
    if (quitDelivered_) return;
    quitDelivered_ = true;
    if (window_) window_->saveGeometry();
    scene_->broadcastQuit();
    // What the quit sent (the progress upload) gets a short while to go out.
    WebRequest::finishAtQuit(2.0);
    scene_->flushDestroyed();
}

void App::syncScreenSize() {
    int w = 0, h = 0;
    if (window_) window_->outputSize(w, h);
    if (w > 0 && h > 0) Camera::main().setScreenSize(w, h);
}

void App::pumpEvents() {
    if (!window_) return;
    // Scripted runs take their pointer, keys and focus from the script only.
    bool live = !opts_.scripted();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                quit_ = true;
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_MOVED)
                    window_->noteGeometry();
                // The screen may no longer show the last frame. A software
                // renderer still holds it in the window's surface, which is
                // shown again as it is unless the size changed.
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) redraw_ = true;
                if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SHOWN ||
                    e.window.event == SDL_WINDOWEVENT_RESTORED)
                    (keptFrame_ ? reshow_ : redraw_) = true;
                if (!live) break;
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) scene_->broadcastFocus(true);
                // Minimised counts as away even where focus stays.
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_MINIMIZED)
                    scene_->broadcastFocus(false);
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                // Touches arrive as finger events; skip SDL's mouse copy.
                if (!live || e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
                if (e.type == SDL_MOUSEBUTTONDOWN)
                    Input::pointerDown(
                        window_->toScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
                else
                    Input::pointerUp(
                        window_->toScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
                break;
            case SDL_MOUSEMOTION:
                if (!live || e.motion.which == SDL_TOUCH_MOUSEID) break;
                pointerMoved_ = true;
                Input::pointerMove(
                    window_->toScreen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERUP:
            case SDL_FINGERMOTION: {
                if (!live) break;
                long long id = static_cast<long long>(e.tfinger.fingerId);
                if (e.type == SDL_FINGERDOWN && finger_ < 0) finger_ = id;
                if (id != finger_) break;  // only the first touch drives the pointer
                int w = 0, h = 0;
                window_->outputSize(w, h);
                Vec2 p{e.tfinger.x * w, (1 - e.tfinger.y) * h};
                if (e.type == SDL_FINGERDOWN) Input::pointerDown(p);
                if (e.type == SDL_FINGERMOTION) Input::pointerMove(p);
                if (e.type == SDL_FINGERUP) {
                    Input::pointerUp(p);
                    finger_ = -1;
                }
                break;
            }
            case SDL_KEYDOWN: {
                SDL_Keycode k = e.key.keysym.sym;
                // A held key acts once, except the ones that move about
                // (arrows, Tab), which repeat as in any desktop program.
                if (e.key.repeat && k != SDLK_LEFT && k != SDLK_RIGHT && k != SDLK_UP && k != SDLK_DOWN &&
                    k != SDLK_TAB)
                    break;
                bool alt = (e.key.keysym.mod & KMOD_ALT) != 0;
                if (k == SDLK_F11 || (alt && (k == SDLK_RETURN || k == SDLK_KP_ENTER))) {
                    window_->toggleFullscreen();
                    break;
                }
                if (live) Input::key(SDL_GetKeyName(k));
                break;
            }
            case SDL_TEXTINPUT:
                if (live && Input::textEntry()) Input::text(e.text.text);
                break;
            default:
                break;
        }
    }
    syncScreenSize();
    // The collider query walks every collider: at once when the mouse
    // moved, else a few times a second for what moves under a still one.
    const auto now = std::chrono::steady_clock::now();
    if (live && (pointerMoved_ || now - cursorAt_ >= std::chrono::milliseconds(100))) {
        BoxCollider2D* over = Input::hovering() ? Physics2D::overlapScreenPoint(Input::mousePosition()) : nullptr;
        window_->setHandCursor(over && over->handCursor);
        pointerMoved_ = false;
        cursorAt_ = now;
    }
}

void App::render() {
    if (render_) render_->render(*scene_, Camera::main());
}

void App::releaseIdleMemory() {
    // Pictures the renderer only draws from its own copies are let go, and
    // so are its copies no frame shows any more; the
    // allocator keeps freed memory (the start-up's scratch too) until told
    // to give it back. Nothing of it before the first second is over, and
    // a look at most twice a second.
    if (!render_ || presented_ == 0 || sinceStart() < 1000) return;
    auto now = std::chrono::steady_clock::now();
    if (trimmed_ && now - lastRelease_ < std::chrono::milliseconds(500)) return;
    lastRelease_ = now;
    size_t freed =
        Texture::releaseIdle(std::chrono::seconds(1)) + render_->releaseUnused(std::chrono::seconds(1));
    if (trimmed_ && freed == 0) return;
#ifdef __GLIBC__
    // The allocator keeps its own mmap threshold: with a fixed one, live
    // rounds crashed in SDL's software blitter, reading just past a block
    // that had pages of its own.
    malloc_trim(0);
#endif
    trimmed_ = true;
}

void App::frame() {
    runFrame(*scene_, {[this] { pumpEvents(); },
                       [this] {
                           if (!renderEveryFrame || !render_) return;
                           // A frame that would draw what the screen shows
                           // is neither drawn nor presented.
                           unsigned long long digest = render_->frameDigest(*scene_, Camera::main());
                           if (!redraw_ && digest == shownDigest_) {
                               ++unchanged_;
                               if (reshow_ && presented_ > 0) SDL_RenderPresent(window_->renderer());
                               reshow_ = false;
                               return;
                           }
                           // The software renderer draws over the frame it
                           // keeps, so only what changed is drawn and shown.
                           const bool partial = keptFrame_ && !redraw_ && presented_ > 0 &&
                                                render_->renderChanges(*scene_, Camera::main(), dirty_);
                           if (partial) {
                               // An expose wants the whole window again:
                               // the kept frame, changes drawn in.
                               if (reshow_) {
                                   SDL_RenderPresent(window_->renderer());
                               } else if (!dirty_.empty()) {
                                   SDL_RenderFlush(window_->renderer());
                                   SDL_UpdateWindowSurfaceRects(window_->sdl(), dirty_.data(),
                                                                static_cast<int>(dirty_.size()));
                               }
                               shownDigest_ = digest;
                               reshow_ = false;
                               ++presented_;
                               ++partial_;
                               return;
                           }
                           if (!keptFrame_ || redraw_ || presented_ == 0)
                               render_->render(*scene_, Camera::main(), true);
                           // Shown once the first frame is drawn and before
                           // it is presented: a window mapped later would
                           // come up empty until the next present.
                           if (!window_->shown()) {
                               window_->show();
                               Log::debug("app: first frame ready ", sinceStart(), " ms after start");
                           }
                           SDL_RenderPresent(window_->renderer());
                           shownDigest_ = digest;
                           redraw_ = reshow_ = false;
                           ++presented_;
                       }});
    // What the first frame asked of the content cache is the next start's
    // read-ahead.
    if (frames_++ == 0) ImageCache::endStart();
    releaseIdleMemory();
}

bool App::screenshot(const std::string& path) {
    if (!render_) return false;
    syncScreenSize();
    render();
    Image img = render_->readPixels();
    std::vector<std::uint8_t> png;
    if (img.empty() || !encodePng(img, png)) return false;
    return Files::writeBytes(path, png);
}

namespace {

// An event the frame step would take without any change to the game, and
// whether it asks for the picture again.
bool changesNothing(const SDL_Event& e, const Window& window, bool& exposed) {
    if (e.type == SDL_WINDOWEVENT) {
        exposed = exposed || e.window.event == SDL_WINDOWEVENT_EXPOSED;
        // The pointer crossing the window's edge: another window laid over
        // it and taken away again sends these with the expose.
        return e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_ENTER ||
               e.window.event == SDL_WINDOWEVENT_LEAVE;
    }
    // The pointer coming back in where it left: the same hover as before.
    return e.type == SDL_MOUSEMOTION && e.motion.which != SDL_TOUCH_MOUSEID && e.motion.state == 0 &&
           Input::hovering() && !Input::pointerHeld() &&
           window.toScreen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)) ==
               Input::mousePosition();
}

}  // namespace

bool App::reshowKept() {
    if (!keptFrame_ || presented_ == 0) return false;
    SDL_Event queued[16];
    const int n = SDL_PeepEvents(queued, 16, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT);
    if (n <= 0 || n == 16) return false;
    bool exposed = false;
    for (int i = 0; i < n; ++i)
        if (!changesNothing(queued[i], *window_, exposed)) return false;
    // Exactly the events looked at: one arriving meanwhile waits for the
    // frame step.
    SDL_PeepEvents(queued, n, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT);
    if (exposed) SDL_RenderPresent(window_->renderer());
    return true;
}

int App::run() {
    installSignalHandlers();
    int code = 0;
    if (opts_.scripted()) {
        ScriptRunner runner(*this);
        code = runner.runSource(opts_.script);
    } else {
        const Uint64 freq = SDL_GetPerformanceFrequency();
        auto since = [freq](Uint64 t) {
            return static_cast<double>(SDL_GetPerformanceCounter() - t) / static_cast<double>(freq);
        };
        int still = 0;
        while (!quitRequested()) {
            Uint64 start = SDL_GetPerformanceCounter();
            const long long drawn = presented_;
            frame();
            // A picture that changed or a held pointer keep the 60 fps pace;
            // a screen still for a few frames waits for an event or for the
            // next frame asked for by what moves on by itself.
            if (presented_ != drawn || Input::pointerHeld() || redraw_)
                still = 0;
            else
                ++still;
            const double next =
                still >= kStillFrames ? std::max(kFrame, std::min(Time::wakeDue(), kLongestSleep)) : kFrame;
            const double wait = next - since(start);
            if (wait <= 0) continue;
            if (next > kFrame) {
                Uint64 t = SDL_GetPerformanceCounter();
                // An expose alone is answered from the kept frame, and the
                // sleep goes on.
                for (double left = wait; left > 0; left = wait - since(t)) {
                    if (!SDL_WaitEventTimeout(nullptr, static_cast<int>(left * 1000) + 1) || !reshowKept()) break;
                }
                Time::slept(since(t));
            } else {
                // A 60 fps cap on top of vsync, so the game does not burn a
                // core where vsync is missing.
                SDL_Delay(static_cast<Uint32>(wait * 1000));
            }
        }
    }
    if (g_signal) {
        Log::info("signal ", static_cast<int>(g_signal), ": shutting down");
        // Stopped, not finished: the usual 128 + signal for whoever started us.
        if (code == 0) code = 128 + static_cast<int>(g_signal);
    }
    shutdown();
    return code;
}

}  // namespace engine
