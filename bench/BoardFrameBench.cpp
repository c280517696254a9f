#include <SDL.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "board/Data.h"
#include "board/GameManager.h"
#include "board/IBoardRoot.h"
#include "board/LevelConfig.h"
#include "content/BoardTemplates.h"
#include "content/StageScene.h"
#include "content/art/UiArt.h"
#include "core/display/DisplayObjectContainer.h"
#include "core/display/GameStage.h"
#include "core/utils/CoordinateSystem.h"
#include "data/GameConfig.h"
#include "data/GameData.h"
#include "engine/render/Camera.h"
#include "engine/input/Input.h"
#include "engine/base/Log.h"
#include "engine/scene/Node.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/Scene.h"
#include "engine/base/Time.h"
#include "engine/render/Window.h"
#include "engine/app/Frame.h"

namespace {

// A game page that only answers the board's template requests.
class BenchRoot : public Corvane::Core::Display::DisplayObjectContainer, public duolink::IBoardRoot {
public:
    DisplayObjectContainer* boardPage() override { return this; }
    Corvane::Core::Display::DisplayObject* GetObjectByName(const std::string& name) override {
        return duolink::content::boardObjectByName(name);
    }
    void ChangeGameTime(int) override {}
    void gameLose() override {}
    void addFindNum() override {}
    void addBombNum() override {}
    void addRiffleNum() override {}
};

// A headless window of the benchmark's size (its two arguments) with its
// render system, the camera, the fixed clock and the design frame set as a
// scripted run has them; the camera and the layers are reset after.
struct BenchWindow {
    explicit BenchWindow(benchmark::State& state)
        : window(config(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)))) {
        engine::Log::setLevel(engine::LogLevel::Warn);
        if (!window.ok()) {
            state.SkipWithError("no headless window");
            return;
        }
        render = std::make_unique<engine::RenderSystem>(window.renderer());
        engine::Camera::main().setScreenSize(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
        engine::Time::useManualClock();
        engine::Time::reset();
        Corvane::Core::Utils::Geom::CoordinateSystem::Reinit(800, 480);
    }
    ~BenchWindow() {
        render.reset();
        engine::Camera::main().reset();
        engine::SortingLayers::setOrder({"Default"});
    }
    static engine::Window::Config config(int w, int h) {
        engine::Window::Config cfg;
        cfg.headless = true;
        cfg.width = w;
        cfg.height = h;
        return cfg;
    }
    // Draws the scene and presents it.
    void draw(engine::Scene& scene) {
        render->render(scene, engine::Camera::main());
        SDL_RenderPresent(window.renderer());
    }

    engine::Window window;
    std::unique_ptr<engine::RenderSystem> render;
};

// A full 14 x 7 board (level 21) on the real stage and art, one game frame
// (passes, then drawing on the software renderer) per iteration, in a
// window of the given size. `still`: the board paused after its deal has
// settled, each iteration what the loop does while nothing moves (the
// frame step and the frame digest; drawing only when the digest changes).
void boardFrame(benchmark::State& state, bool still) {
    BenchWindow bench(state);
    if (!bench.render) return;
    engine::RenderSystem& render = *bench.render;
    duolink::GameConfig::reset();
    if (!duolink::LevelConfig::LoadLevelFile(duolink::LevelConfig::LevelFilePath())) {
        state.SkipWithError("no level file");
        return;
    }
    {
        engine::Scene scene;
        auto* stage = duolink::content::buildStage();
        auto* root = engine::Node::create("GamePage")->addComponent<BenchRoot>();
        stage->addChild(root);
        duolink::Data::gameMode = duolink::Data::NORMAL;
        duolink::Data::currentLevel = 21;
        duolink::Data::time = 1000;
        auto gm = std::make_unique<duolink::GameManager>();
        gm->init(root);
        gm->initData();
        unsigned long long shown = 0;
        long long drawnFrames = 0;
        auto frame = [&] {
            engine::runFrame(scene);
            if (still) {
                unsigned long long d = render.frameDigest(scene, engine::Camera::main());
                if (d == shown) return;
                shown = d;
                ++drawnFrames;
            }
            bench.draw(scene);
        };
        frame();
        if (still) {
            gm->pause = true;
            for (int i = 0; i < 180; ++i) frame();
            drawnFrames = 0;
        }
        for (auto _ : state) frame();
        state.counters["fps"] =
            benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
        state.counters["drawn"] = static_cast<double>(render.drawnLastFrame());
        if (still) {
            state.counters["redrawn"] = static_cast<double>(drawnFrames);
            // What 60 such frames a second cost, in percent of a core.
            state.counters["core%@60fps"] = benchmark::Counter(
                static_cast<double>(state.iterations()) / 6000, benchmark::Counter::kIsRate |
                                                                    benchmark::Counter::kInvert);
        }
        state.counters["tiles"] = duolink::GameManager::LINE * duolink::GameManager::COL;
        gm.reset();
    }
    duolink::GameConfig::reset();
    duolink::LevelConfig::reset();
    duolink::Data::reset();
}
void BM_BoardFrame14x7(benchmark::State& state) { boardFrame(state, false); }
BENCHMARK(BM_BoardFrame14x7)->Args({800, 480})->Args({1200, 720})->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_StillBoardFrame14x7(benchmark::State& state) { boardFrame(state, true); }
BENCHMARK(BM_StillBoardFrame14x7)->Args({1200, 720})->Unit(benchmark::kMicrosecond)->UseRealTime();

// A page at rest over the stage's backdrop: a 560 x 360 window panel with
// two rows of button faces (120 x 48 sheet cells), one frame per iteration.
// With `transition` the panel scales in and out over 20 frames as a window
// opening does, so every frame draws it at a new size.
void pageFrame(benchmark::State& state, bool transition) {
    BenchWindow bench(state);
    if (!bench.render) return;
    engine::RenderSystem& render = *bench.render;
    {
        engine::Scene scene;
        auto* stage = duolink::content::buildStage();
        auto panelTex = engine::Texture::fromImage(duolink::content::makePanel(560, 360), "panel");
        auto buttons = engine::Texture::fromImage(duolink::content::makeButtonSheet(), "buttons");
        engine::Node* panel = engine::Node::create("Panel", stage->node());
        auto* pr = panel->addComponent<engine::SpriteRenderer>();
        pr->size = {5.6f, 3.6f};
        pr->material().mainTexture = panelTex;
        for (int i = 0; i < 6; ++i) {
            engine::Node* b = engine::Node::create("Button", panel);
            b->setLocalPosition({-1.6f + (i % 3) * 1.6f, 0.6f - (i / 3) * 1.0f, 0});
            auto* br = b->addComponent<engine::SpriteRenderer>();
            br->size = {1.2f, 0.48f};
            br->sortingOrder = 1;
            br->material().mainTexture = buttons;
            br->material().textureScale = {1.f / duolink::content::kButtonFrames, 1};
            br->material().textureOffset = {static_cast<float>(i % duolink::content::kButtonFrames) /
                                                duolink::content::kButtonFrames,
                                            0};
        }
        long long n = 0;
        auto frame = [&] {
            if (transition) {
                float t = static_cast<float>(n++ % 20) / 19.f;
                float k = 0.3f + 0.7f * (t < 0.5f ? t * 2 : (1 - t) * 2);
                panel->setLocalScale({k, k, 1});
            }
            engine::runFrame(scene);
            bench.draw(scene);
        };
        frame();
        for (auto _ : state) frame();
        state.counters["fps"] =
            benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
        state.counters["drawn"] = static_cast<double>(render.drawnLastFrame());
    }
}

void BM_PageFrame(benchmark::State& state) { pageFrame(state, false); }
BENCHMARK(BM_PageFrame)->Args({800, 480})->Args({1200, 720})->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WindowTransitionFrame(benchmark::State& state) { pageFrame(state, true); }
BENCHMARK(BM_WindowTransitionFrame)
    ->Args({800, 480})
    ->Args({1200, 720})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
