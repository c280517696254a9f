#pragma once

#include <string>

#include "engine/base/Math.h"

struct SDL_Window;
struct SDL_Renderer;

namespace engine {

// The game window and its SDL renderer. Headless windows use SDL's
// offscreen video driver with the software renderer, so frames can be read
// back without a display.
class Window {
public:
    struct Config {
        bool headless = false;
        int width = 0, height = 0;  // 0: 800x480 headless, 1200x720 else
        bool vsync = true;
        std::string title = "Duolink";
        // Which SDL renderer a window on a display gets (headless windows
        // always draw in software). Auto takes the GPU unless its driver
        // is a CPU rasteriser.
        enum class Renderer { Auto, Gpu, Software };
        Renderer renderer = Renderer::Auto;
    };

    explicit Window(const Config& cfg);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // False (with a log line) when SDL could not give a window and renderer.
    bool ok() const { return renderer_ != nullptr; }
    bool headless() const { return headless_; }
    SDL_Window* sdl() const { return window_; }
    SDL_Renderer* renderer() const { return renderer_; }

    // Drawable size in pixels.
    void outputSize(int& w, int& h) const;
    // An event position (window points, origin top-left) in screen pixels
    // with the origin bottom-left, as Input expects.
    Vec2 toScreen(float x, float y) const;
    void toggleFullscreen();
    bool fullscreen() const;
    // Windows on a display open hidden; the loop shows them once the first
    // frame is drawn, so nothing half-made (or a window re-created for a
    // renderer) is ever seen.
    void show();
    bool shown() const { return shown_; }
    // Whether the renderer draws in software, and the GL renderer string
    // that made auto choose (empty when GL was not tried).
    bool software() const { return software_; }
    const std::string& glRenderer() const { return glRenderer_; }

    // True for the GL renderer strings of Mesa's CPU rasterisers.
    static bool cpuRasteriser(const std::string& glRenderer);

private:
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    bool headless_ = false;
    bool videoInit_ = false;
    bool shown_ = false;
    bool software_ = false;
    std::string glRenderer_;
};

}  // namespace engine
