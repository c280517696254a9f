#pragma once

#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Window.h"

namespace testsupport {

// An offscreen window with its render system and the main camera fitted to
// it on a black background: what a test needs to draw a frame and read its
// pixels.
class HeadlessView {
public:
    explicit HeadlessView(int width = 800, int height = 480)
        : window(config(width, height)), system(window.renderer()) {
        window.outputSize(w, h);
        engine::Camera::main().setScreenSize(w, h);
        engine::Camera::main().backgroundColor = engine::Color::rgba8(0, 0, 0);
    }

    bool ok() const { return window.ok() && w > 0 && h > 0; }
    engine::Image frame(engine::Scene& scene) {
        system.render(scene, engine::Camera::main());
        return system.readPixels();
    }

    engine::Window window;
    engine::RenderSystem system;
    int w = 0, h = 0;

private:
    static engine::Window::Config config(int width, int height) {
        engine::Window::Config cfg;
        cfg.headless = true;
        cfg.width = width;
        cfg.height = height;
        return cfg;
    }
};

}  // namespace testsupport
