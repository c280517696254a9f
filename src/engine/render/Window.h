#pragma once

#include <string>

#include "engine/base/Math.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Cursor;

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
        // Keep size, position and fullscreen in the preferences store
        // between runs (windowed play; never headless).
        bool remember = false;
        // Smallest size the window may be made, so the board stays readable.
        int minWidth = 640, minHeight = 384;
        // Which SDL renderer a window on a display gets (headless windows
        // always draw in software). Auto takes the GPU unless its driver
        // is a CPU rasteriser.
        enum class Renderer { Auto, Gpu, Software };
        Renderer renderer = Renderer::Auto;
    };
    // Preference keys of the remembered geometry.
    static constexpr const char* kPrefWidth = "window.width";
    static constexpr const char* kPrefHeight = "window.height";
    static constexpr const char* kPrefX = "window.x";
    static constexpr const char* kPrefY = "window.y";
    static constexpr const char* kPrefFullscreen = "window.fullscreen";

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
    void setFullscreen(bool on);
    bool fullscreen() const;
    // Window size in points (what the player resizes).
    void size(int& w, int& h) const;
    void position(int& x, int& y) const;
    void resize(int w, int h);

    // Called on size and move events: remembers the windowed geometry (not
    // the fullscreen or maximised one) for saveGeometry().
    void noteGeometry();
    // Writes the remembered geometry and fullscreen state to the
    // preferences store (when the window remembers): never a size larger
    // than the display, and the frame's corner, where the next start
    // places the window.
    void saveGeometry();
    // The hand over something that can be pressed, the arrow elsewhere.
    void setHandCursor(bool hand);

    // Asks the main loop to end, as closing the window does.
    static void requestClose();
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
    bool remember_ = false;
    int savedW_ = 0, savedH_ = 0, savedX_ = 0, savedY_ = 0;
    bool placed_ = false;
    // Fullscreen done by hand, where no window manager runs.
    bool bareFullscreen_ = false;
    void framePosition(int& x, int& y) const;
    SDL_Cursor* hand_ = nullptr;
    SDL_Cursor* arrow_ = nullptr;
    bool handShown_ = false;
    bool shown_ = false;
    bool software_ = false;
    std::string glRenderer_;
};

}  // namespace engine
