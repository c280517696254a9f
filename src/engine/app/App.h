#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/ScriptRunner.h"
#include "engine/base/Options.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/Scene.h"
#include "engine/render/Window.h"

namespace engine {

// The main loop. Owns the window, the render system and the scene; one
// frame runs: clock → window events → pointer dispatch → starts → fixed,
// ordinary and late passes → poll hooks → render and present →
// end-of-frame destruction.
class App : public ScriptTarget {
public:
    explicit App(const Options& opts);
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // Opens the window and renderer; false (with a log line) on failure.
    bool init();
    // Plays until the window closes or a signal arrives, or runs the script;
    // returns the process exit code.
    int run();
    void frame() override;
    // Renders the current frame and writes it as PNG, complete on disk
    // (temporary name, then renamed) when this returns true.
    bool screenshot(const std::string& path) override;

    void requestQuit() { quit_ = true; }
    // A quit request, a closed window, SIGINT or SIGTERM.
    bool quitRequested() const override;
    // Delivers the quit call to the scene, once.
    void shutdown();

    void broadcastFocus(bool gained) override { scene_->broadcastFocus(gained); }

    Scene& scene() { return *scene_; }
    Window* window() const { return window_.get(); }
    RenderSystem* renderSystem() const { return render_.get(); }
    const Options& options() const { return opts_; }
    static App* current();

    // Playing draws every frame whose picture changed (and after the window
    // was exposed or resized); headless scripted runs draw only for
    // screenshots, so they run as fast as the game logic allows.
    bool renderEveryFrame = true;
    // Frames drawn and presented, and frames whose picture was unchanged
    // and so not drawn, since start.
    long long framesPresented() const { return presented_; }
    long long framesUnchanged() const { return unchanged_; }
    // Presented frames that drew only the rectangle that changed.
    long long framesPartial() const { return partial_; }

    // Milliseconds since the app was made (for start-up timings).
    long long sinceStart() const;

private:
    void pumpEvents();
    void syncScreenSize();
    void render();
    void releaseIdleMemory();
    // When only events that change nothing wait in the queue (exposes, the
    // pointer leaving and coming back where it was): takes them, presents
    // the kept frame again if one was an expose, and is true; no frame
    // step runs for them.
    bool reshowKept();

    Options opts_;
    std::unique_ptr<Window> window_;
    std::unique_ptr<RenderSystem> render_;
    std::unique_ptr<Scene> scene_;
    bool quit_ = false;
    bool quitDelivered_ = false;
    bool audio_ = false;
    long long finger_ = -1;
    bool pointerMoved_ = false;
    std::chrono::steady_clock::time_point cursorAt_{};
    App* previous_ = nullptr;
    // The digest of the frame on the screen; a window event that may have
    // spoilt the screen asks for a redraw.
    unsigned long long shownDigest_ = 0;
    bool redraw_ = true;
    // The software renderer keeps the shown frame in the window's surface:
    // an expose presents it again without drawing.
    bool keptFrame_ = false;
    bool reshow_ = false;
    static constexpr double kFrame = 1.0 / 60;
    // Frames the picture must hold before the loop sleeps, and the longest
    // sleep while nothing asked for a frame.
    static constexpr int kStillFrames = 3;
    static constexpr double kLongestSleep = 1.0;
    long long presented_ = 0, unchanged_ = 0, partial_ = 0;
    std::vector<SDL_Rect> dirty_;  // the last partial frame's rectangles
    long long frames_ = 0;
    bool trimmed_ = false;  // start-up's freed memory handed back
    std::chrono::steady_clock::time_point lastRelease_{};
    std::chrono::steady_clock::time_point started_;
};

}  // namespace engine
