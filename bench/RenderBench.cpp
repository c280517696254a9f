/*
 * Measures how fast the render system draws a crowded scene into a headless window. The textures
 * and sprites are made once before timing starts, so an iteration holds only the render and the
 * present.
 */
#include <SDL.h>
#include <benchmark/benchmark.h>

#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"
#include "engine/render/Window.h"

using namespace engine;

namespace {

// Makes an opaque 64 by 64 checkerboard with `cells` squares a side. Integer division turns a
// pixel into its square: with 4 cells, x = 20 gives 20 * 4 / 64 = 1, and with y = 0 the sum 1 is
// odd, so the pixel takes the second colour.
std::shared_ptr<Texture> checker(int cells, std::uint8_t shade) {
    Image img(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            auto* p = img.pixel(x, y);
            bool on = ((x * cells / 64) + (y * cells / 64)) % 2 == 0;
            p[0] = on ? shade : 40;
            p[1] = on ? 200 : shade;
            p[2] = 90;
            p[3] = 255;
        }
    return Texture::fromImage(std::move(img));
}

// 1,000 textured, tinted, overlapping sprites drawn headless per frame,
// sorted every frame as the game does.
void BM_Draw1000Sprites(benchmark::State& state) {
    Window::Config cfg;
    cfg.headless = true;
    Window window(cfg);
    if (!window.ok()) {
        // SkipWithError only marks the run, so the return is what keeps the code below from using
        // a window that failed.
        state.SkipWithError("no headless window");
        return;
    }
    RenderSystem render(window.renderer());
    Camera::main().setScreenSize(800, 480);
    Scene scene;
    std::shared_ptr<Texture> textures[] = {checker(2, 220), checker(4, 160), checker(8, 100)};
    for (int i = 0; i < 1000; ++i) {
        Node* n = Node::create("s");
        // Lays out 40 columns by 25 rows. Steps of 0.19 and 0.18 are smaller than the 0.3 sprite
        // size, so neighbours overlap.
        n->setLocalPosition({-3.8f + (i % 40) * 0.19f, -2.2f + (i / 40) * 0.18f, static_cast<float>(i % 3)});
        n->setLocalEulerAngles({0, 0, static_cast<float>(i % 90)});
        auto* s = n->addComponent<SpriteRenderer>();
        s->size = {0.3f, 0.3f};
        // Orders repeat every 7 sprites and textures every 3, so each order mixes all three
        // textures: sprites 0, 7 and 14 share order 0 but use textures 0, 1 and 2.
        s->sortingOrder = i % 7;
        s->material().mainTexture = textures[i % 3];
        s->material().color = {1, 1, 1, 0.8f};
    }
    for (auto _ : state) {
        render.render(scene, Camera::main());
        SDL_RenderPresent(window.renderer());
    }
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["drawn"] = static_cast<double>(render.drawnLastFrame());
}
BENCHMARK(BM_Draw1000Sprites)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
