#include "engine/render/Window.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>

#include "engine/base/Log.h"
#include "engine/io/Prefs.h"

namespace engine {
namespace {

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
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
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
        }
        if (p.has(kPrefX) && p.has(kPrefY) && onSomeDisplay(p.getInt(kPrefX), p.getInt(kPrefY), w, h)) {
            x = p.getInt(kPrefX);
            y = p.getInt(kPrefY);
        }
        full = p.getInt(kPrefFullscreen, 0) != 0;
    }
    // HiDPI: a drawable at the display's full pixel density; the art is
    // drawn at twice the design size already.
    Uint32 flags = headless_ ? 0 : SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (full) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow(cfg.title.c_str(), x, y, w, h, flags);
    if (!window_) {
        Log::error("window: cannot open a ", w, "x", h, " window: ", SDL_GetError());
        return;
    }
    savedW_ = w, savedH_ = h;
    if (!headless_) SDL_SetWindowMinimumSize(window_, cfg.minWidth, cfg.minHeight);
    if (!full) noteGeometry();
    if (!headless_) {
        Uint32 rflags = SDL_RENDERER_ACCELERATED | (cfg.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
        renderer_ = SDL_CreateRenderer(window_, -1, rflags);
        if (!renderer_)
            Log::info("window: no accelerated renderer (", SDL_GetError(), "), drawing in software");
    }
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) Log::error("window: cannot create a renderer: ", SDL_GetError());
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
    return window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void Window::toggleFullscreen() {
    if (!window_ || headless_) return;
    if (SDL_SetWindowFullscreen(window_, fullscreen() ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
        Log::warn("window: cannot switch fullscreen: ", SDL_GetError());
    saveGeometry();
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

void Window::saveGeometry() {
    if (!remember_ || !window_) return;
    Prefs& p = Prefs::instance();
    if (savedW_ > 0 && savedH_ > 0) {
        p.setInt(kPrefWidth, savedW_);
        p.setInt(kPrefHeight, savedH_);
    }
    if (placed_) {
        p.setInt(kPrefX, savedX_);
        p.setInt(kPrefY, savedY_);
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
