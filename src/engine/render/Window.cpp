#include "engine/render/Window.h"

#include <SDL.h>

#include <cstdlib>

#include "engine/base/Log.h"

namespace engine {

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
    int w = cfg.width > 0 ? cfg.width : (headless_ ? 800 : 1200);
    int h = cfg.height > 0 ? cfg.height : (headless_ ? 480 : 720);
    Uint32 flags = headless_ ? 0 : SDL_WINDOW_RESIZABLE;
    window_ =
        SDL_CreateWindow(cfg.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!window_) {
        Log::error("window: cannot open a ", w, "x", h, " window: ", SDL_GetError());
        return;
    }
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
}

}  // namespace engine
