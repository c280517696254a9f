#include "engine/render/Window.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include "engine/base/Log.h"
#include "engine/io/Files.h"
#include "engine/io/Paths.h"
#include "engine/io/Prefs.h"

namespace engine {
namespace {

// Whether a window manager runs on the window's X display: without one,
// SDL's fullscreen request goes unanswered while SDL takes the window for
// display-sized. Other video systems are taken at their word.
bool windowManagerRuns(SDL_Window* w) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(w, &info) || info.subsystem != SDL_SYSWM_X11) return true;
    Display* d = info.info.x11.display;
    Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) return false;
    Atom type = None;
    int format = 0;
    unsigned long n = 0, after = 0;
    unsigned char* data = nullptr;
    bool found = XGetWindowProperty(d, DefaultRootWindow(d), check, 0, 1, False, XA_WINDOW, &type, &format, &n,
                                    &after, &data) == Success &&
                 n == 1;
    if (data) XFree(data);
    return found;
}

// The bounds of the display holding a rectangle's middle, else the first.
SDL_Rect displayAround(int x, int y, int w, int h) {
    SDL_Rect r{0, 0, 0, 0};
    const int cx = x + w / 2, cy = y + h / 2;
    for (int i = 0, n = SDL_GetNumVideoDisplays(); i < n; ++i) {
        SDL_Rect b;
        if (SDL_GetDisplayBounds(i, &b) != 0) continue;
        if (i == 0) r = b;
        if (cx >= b.x && cx < b.x + b.w && cy >= b.y && cy < b.y + b.h) return b;
    }
    return r;
}

// A stored position is used only when the window's middle lands on a
// display that is there now (a monitor may have been unplugged).
bool onSomeDisplay(int x, int y, int w, int h) {
    const int cx = x + w / 2, cy = y + h / 2;
    for (int i = 0, n = SDL_GetNumVideoDisplays(); i < n; ++i) {
        SDL_Rect r;
        if (SDL_GetDisplayBounds(i, &r) == 0 && cx >= r.x && cx < r.x + r.w && cy >= r.y && cy < r.y + r.h)
            return true;
    }
    return false;
}

// A DRM render node the GL driver could use.
bool gpuDevicePresent() {
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator("/dev/dri", ec))
        if (e.path().filename().string().rfind("renderD", 0) == 0 && access(e.path().c_str(), R_OK | W_OK) == 0)
            return true;
    return false;
}

// The GL_RENDERER string of the context the renderer just made current.
std::string currentGlRenderer() {
    using GetString = const unsigned char* (*)(unsigned int);
    auto get = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    if (!get || !SDL_GL_GetCurrentContext()) return {};
    const unsigned char* s = get(0x1F01);  // GL_RENDERER
    return s ? reinterpret_cast<const char*>(s) : std::string();
}

// libX11 compiles the whole Compose table each time SDL opens the input
// method (milliseconds of every start) unless it may keep the compiled table
// in a folder, which it does not make itself: a folder in the content cache,
// when the user has chosen none (XCOMPOSECACHE, ~/.compose-cache). True when
// XCOMPOSECACHE was set here, to be unset once the input method is open so
// that nothing the game launches inherits it.
bool keepComposeTable() {
    if (std::getenv("XCOMPOSECACHE")) return false;
    std::error_code ec;
    const char* home = std::getenv("HOME");
    if (home && *home && std::filesystem::exists(std::filesystem::path(home) / ".compose-cache", ec)) return false;
    const std::string dir = Paths::contentCacheDir() + "/compose";
    std::filesystem::create_directories(dir, ec);
    if (!Files::dirExists(dir)) return false;
    return setenv("XCOMPOSECACHE", dir.c_str(), 0) == 0;
}

}  // namespace

Window::Window(const Config& cfg) : headless_(cfg.headless) {
    // The game handles SIGINT and SIGTERM itself.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (headless_) {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        // Draw straight into the window surface; a GPU-backed framebuffer
        // would pull in EGL for nothing.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    }
    // A headless run touches no display: with $DISPLAY set, SDL's D-Bus
    // start would have libdbus reach the desktop's X server for a session
    // bus. Hidden for the start only, so what the game launches still sees it.
    std::optional<std::string> display;
    if (const char* d = headless_ ? std::getenv("DISPLAY") : nullptr) display = d;
    if (display) unsetenv("DISPLAY");
    const bool composeKept = !headless_ && keepComposeTable();
    const bool started = SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
    if (display) setenv("DISPLAY", display->c_str(), 1);
    if (composeKept) unsetenv("XCOMPOSECACHE");
    if (!started) {
        Log::error("window: cannot start SDL video: ", SDL_GetError());
        return;
    }
    videoInit_ = true;
    remember_ = cfg.remember && !headless_;
    int w = cfg.width > 0 ? cfg.width : (headless_ ? 800 : 1200);
    int h = cfg.height > 0 ? cfg.height : (headless_ ? 480 : 720);
    int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
    bool full = false;
    if (remember_) {
        Prefs& p = Prefs::instance();
        // An explicit size wins over the remembered one.
        if (cfg.width <= 0 && p.has(kPrefWidth) && p.has(kPrefHeight)) {
            w = std::max(cfg.minWidth, p.getInt(kPrefWidth));
            h = std::max(cfg.minHeight, p.getInt(kPrefHeight));
            // A size saved larger than the display (by an older build) is not
            // taken back.
            SDL_Rect d = displayAround(p.getInt(kPrefX, 0), p.getInt(kPrefY, 0), w, h);
            if (d.w > 0 && d.h > 0) w = std::min(w, d.w), h = std::min(h, d.h);
        }
        if (p.has(kPrefX) && p.has(kPrefY) && onSomeDisplay(p.getInt(kPrefX), p.getInt(kPrefY), w, h)) {
            x = p.getInt(kPrefX);
            y = p.getInt(kPrefY);
        }
        full = p.getInt(kPrefFullscreen, 0) != 0;
    }
    using Kind = Config::Renderer;
    Kind kind = headless_ ? Kind::Software : cfg.renderer;
    // Without a render node no GL driver can do better than the CPU; do
    // not pay for loading one to find that out.
    if (kind == Kind::Auto && !gpuDevicePresent()) kind = Kind::Software;
    // HiDPI: a drawable at the display's full pixel density; the art is
    // drawn at twice the design size already.
    // Fullscreen is set once the window exists: how depends on whether a
    // window manager runs.
    Uint32 flags = headless_ ? 0 : SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN | SDL_WINDOW_ALLOW_HIGHDPI;
    // Created once with what its renderer needs: SDL would otherwise
    // re-create it for a GL renderer, and it would flash.
    if (kind != Kind::Software) flags |= SDL_WINDOW_OPENGL;
    window_ = SDL_CreateWindow(cfg.title.c_str(), x, y, w, h, flags);
    if (!window_) {
        Log::error("window: cannot open a ", w, "x", h, " window: ", SDL_GetError());
        return;
    }
    savedW_ = w, savedH_ = h;
    if (!headless_) SDL_SetWindowMinimumSize(window_, cfg.minWidth, cfg.minHeight);
    noteGeometry();
    if (full) setFullscreen(true);
    shown_ = headless_;
    if (kind != Kind::Software) {
        Uint32 rflags = SDL_RENDERER_ACCELERATED | (cfg.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
        renderer_ = SDL_CreateRenderer(window_, -1, rflags);
        if (!renderer_) {
            Log::info("window: no accelerated renderer (", SDL_GetError(), "), drawing in software");
        } else {
            glRenderer_ = currentGlRenderer();
            if (kind == Kind::Auto && cpuRasteriser(glRenderer_)) {
                Log::info("window: the GL driver draws on the CPU (", glRenderer_, "); drawing in software");
                SDL_DestroyRenderer(renderer_);
                renderer_ = nullptr;
            }
        }
    }
    if (!renderer_) {
        // The window's own pixels, not a GL texture standing in for them.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!renderer_) {
        Log::error("window: cannot create a renderer: ", SDL_GetError());
        return;
    }
    SDL_RendererInfo info{};
    software_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    Log::debug("window: ", w, "x", h, " drawn by SDL's ", info.name ? info.name : "?", " renderer",
               glRenderer_.empty() ? "" : " on ", glRenderer_);
}

bool Window::cpuRasteriser(const std::string& glRenderer) {
    std::string r;
    for (char c : glRenderer) r += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const char* name : {"llvmpipe", "softpipe", "swrast", "software rasterizer"})
        if (r.find(name) != std::string::npos) return true;
    return false;
}

void Window::show() {
    if (shown_ || !window_) return;
    SDL_ShowWindow(window_);
    shown_ = true;
}

Window::~Window() {
    if (hand_) SDL_FreeCursor(hand_);
    if (arrow_) SDL_FreeCursor(arrow_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    if (videoInit_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void Window::outputSize(int& w, int& h) const {
    w = h = 0;
    if (renderer_) SDL_GetRendererOutputSize(renderer_, &w, &h);
}

Vec2 Window::toScreen(float x, float y) const {
    int ww = 0, wh = 0, ow = 0, oh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    outputSize(ow, oh);
    float sx = ww > 0 ? static_cast<float>(ow) / ww : 1.f, sy = wh > 0 ? static_cast<float>(oh) / wh : 1.f;
    return {x * sx, static_cast<float>(oh) - y * sy};
}

bool Window::fullscreen() const {
    return window_ && (bareFullscreen_ || (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0);
}

void Window::toggleFullscreen() {
    if (!window_ || headless_) return;
    setFullscreen(!fullscreen());
    saveGeometry();
}

void Window::setFullscreen(bool on) {
    if (on == fullscreen()) return;
    if (bareFullscreen_ || (on && !windowManagerRuns(window_))) {
        // No one to ask: cover the display with a borderless window, and
        // put the windowed one back as it was.
        bareFullscreen_ = on;
        if (on) {
            SDL_Rect d = displayAround(savedX_, savedY_, savedW_, savedH_);
            SDL_SetWindowBordered(window_, SDL_FALSE);
            SDL_SetWindowPosition(window_, d.x, d.y);
            SDL_SetWindowSize(window_, d.w, d.h);
        } else {
            SDL_SetWindowBordered(window_, SDL_TRUE);
            SDL_SetWindowSize(window_, savedW_, savedH_);
            SDL_SetWindowPosition(window_, savedX_, savedY_);
        }
        return;
    }
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
        Log::warn("window: cannot switch fullscreen: ", SDL_GetError());
}

void Window::size(int& w, int& h) const {
    w = h = 0;
    if (window_) SDL_GetWindowSize(window_, &w, &h);
}

void Window::position(int& x, int& y) const {
    x = y = 0;
    if (window_) SDL_GetWindowPosition(window_, &x, &y);
}

void Window::resize(int w, int h) {
    if (!window_) return;
    SDL_SetWindowSize(window_, w, h);
    noteGeometry();
}

void Window::noteGeometry() {
    if (!window_ || fullscreen() || (SDL_GetWindowFlags(window_) & (SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED)))
        return;
    size(savedW_, savedH_);
    position(savedX_, savedY_);
    placed_ = true;
}

void Window::framePosition(int& x, int& y) const {
    // A new window is placed by its frame, so the frame's corner is what
    // comes back at the next start (the client area would creep down by
    // the title bar at every launch).
    int top = 0, left = 0, bottom = 0, right = 0;
    x = savedX_, y = savedY_;
    if (window_ && SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) == 0) x -= left, y -= top;
}

void Window::saveGeometry() {
    if (!remember_ || !window_) return;
    Prefs& p = Prefs::instance();
    if (savedW_ > 0 && savedH_ > 0) {
        int w = savedW_, h = savedH_;
        SDL_Rect d = displayAround(savedX_, savedY_, w, h);
        if (d.w > 0 && d.h > 0) w = std::min(w, d.w), h = std::min(h, d.h);
        p.setInt(kPrefWidth, w);
        p.setInt(kPrefHeight, h);
    }
    if (placed_) {
        int x = 0, y = 0;
        framePosition(x, y);
        p.setInt(kPrefX, x);
        p.setInt(kPrefY, y);
    }
    p.setInt(kPrefFullscreen, fullscreen() ? 1 : 0);
}

void Window::setHandCursor(bool hand) {
    if (headless_ || hand == handShown_) return;
    if (!hand_) hand_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND);
    if (!arrow_) arrow_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
    if (SDL_Cursor* c = hand ? hand_ : arrow_) SDL_SetCursor(c);
    handShown_ = hand;
}

void Window::requestClose() {
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
}

}  // namespace engine
