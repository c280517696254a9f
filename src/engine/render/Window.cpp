#include "engine/render/Window.h"

#include <SDL.h>

#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "engine/base/Log.h"

namespace engine {
namespace {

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
    int w = cfg.width > 0 ? cfg.width : (headless_ ? 800 : 1200);
    int h = cfg.height > 0 ? cfg.height : (headless_ ? 480 : 720);
    using Kind = Config::Renderer;
    Kind kind = headless_ ? Kind::Software : cfg.renderer;
    // Without a render node no GL driver can do better than the CPU; do
    // not pay for loading one to find that out.
    if (kind == Kind::Auto && !gpuDevicePresent()) kind = Kind::Software;
    Uint32 flags = headless_ ? 0 : SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN;
    // Created once with what its renderer needs: SDL would otherwise
    // re-create it for a GL renderer, and it would flash.
    if (kind != Kind::Software) flags |= SDL_WINDOW_OPENGL;
    window_ =
        SDL_CreateWindow(cfg.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!window_) {
        Log::error("window: cannot open a ", w, "x", h, " window: ", SDL_GetError());
        return;
    }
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
