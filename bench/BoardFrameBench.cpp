#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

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

// A full 14 x 7 board (level 21) dealt on the real stage and art, in the
// window of a benchmark; the game state is reset when it goes.
struct BoardScene {
    explicit BoardScene(benchmark::State& state) : bench(state) {
        if (!bench.render) return;
        duolink::GameConfig::reset();
        if (!duolink::LevelConfig::LoadLevelFile(duolink::LevelConfig::LevelFilePath())) {
            state.SkipWithError("no level file");
            return;
        }
        scene = std::make_unique<engine::Scene>();
        auto* stage = duolink::content::buildStage();
        root = engine::Node::create("GamePage")->addComponent<BenchRoot>();
        stage->addChild(root);
        duolink::Data::gameMode = duolink::Data::NORMAL;
        duolink::Data::currentLevel = 21;
        duolink::Data::time = 1000;
        gm = std::make_unique<duolink::GameManager>();
        gm->init(root);
        gm->initData();
    }
    ~BoardScene() {
        gm.reset();
        scene.reset();
        duolink::GameConfig::reset();
        duolink::LevelConfig::reset();
        duolink::Data::reset();
    }
    bool ok() const { return gm != nullptr; }

    BenchWindow bench;
    std::unique_ptr<engine::Scene> scene;
    std::unique_ptr<duolink::GameManager> gm;
    BenchRoot* root = nullptr;
};

const auto kBoardSizes = [](benchmark::internal::Benchmark* b) {
    for (auto [w, h] : {std::pair{800, 480}, {1200, 720}, {1920, 1080}, {2560, 1440}}) b->Args({w, h});
};

// One game frame (passes, then drawing on the software renderer) of the
// full board per iteration. `still`: the board paused after its deal has
// settled, each iteration what the loop does while nothing moves (the
// frame step and the frame digest; drawing only when the digest changes).
void boardFrame(benchmark::State& state, bool still) {
    BoardScene board(state);
    if (!board.ok()) return;
    engine::RenderSystem& render = *board.bench.render;
    engine::Scene& scene = *board.scene;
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
        board.bench.draw(scene);
    };
    frame();
    if (still) {
        board.gm->pause = true;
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
}
void BM_BoardFrame14x7(benchmark::State& state) { boardFrame(state, false); }
BENCHMARK(BM_BoardFrame14x7)->Apply(kBoardSizes)->Unit(benchmark::kMillisecond)->UseRealTime();

// A frame of the live loop in which every tile moved (the board steps a
// design pixel left and right in turn): the frame's digest, the partial
// redraw finding that most of the view changed, the whole frame drawn
// from the list and digests already taken, and presented.
void BM_MovingBoardFrame14x7(benchmark::State& state) {
    BoardScene board(state);
    if (!board.ok()) return;
    engine::RenderSystem& render = *board.bench.render;
    engine::Scene& scene = *board.scene;
    engine::Node* page = board.root->node();
    const engine::Vec3 at = page->localPosition();
    long long n = 0, whole = 0;
    std::vector<SDL_Rect> dirty;
    auto frame = [&] {
        page->setLocalPosition({at.x + (n++ % 2 ? 0.01f : 0.f), at.y, at.z});
        engine::runFrame(scene);
        render.frameDigest(scene, engine::Camera::main());
        if (render.renderChanges(scene, engine::Camera::main(), dirty)) {
            SDL_RenderFlush(board.bench.window.renderer());
            if (!dirty.empty())
                SDL_UpdateWindowSurfaceRects(board.bench.window.sdl(), dirty.data(), static_cast<int>(dirty.size()));
        } else {
            SDL_RenderPresent(board.bench.window.renderer());
            ++whole;
        }
    };
    frame();
    whole = 0;
    for (auto _ : state) frame();
    state.counters["drawn"] = static_cast<double>(render.drawnLastFrame());
    state.counters["whole"] = static_cast<double>(whole) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_MovingBoardFrame14x7)->Apply(kBoardSizes)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_StillBoardFrame14x7(benchmark::State& state) { boardFrame(state, true); }
BENCHMARK(BM_StillBoardFrame14x7)->Args({1200, 720})->Unit(benchmark::kMicrosecond)->UseRealTime();

// The floor under a board frame: what the board's first frame put on the
// window (the backdrop and every tile picture, each at the pixel size and
// place it was drawn, with the same blending) copied by a minimal SDL loop
// on the same renderer: black bars where the backdrop leaves the window
// uncovered, one same-size copy per picture, present. Pictures are
// resampled to their drawn size once, before timing, as the game's are.
void BM_BoardFloor14x7(benchmark::State& state) {
    BoardScene board(state);
    if (!board.ok()) return;
    engine::Scene& scene = *board.scene;
    engine::runFrame(scene);
    board.bench.render->render(scene, engine::Camera::main());
    const engine::Image game = board.bench.render->readPixels();
    SDL_RenderPresent(board.bench.window.renderer());
    SDL_Renderer* sdl = board.bench.window.renderer();
    const engine::Camera& cam = engine::Camera::main();
    struct Blit {
        SDL_Texture* tex;
        SDL_Rect dst;
    };
    std::vector<Blit> blits;
    std::map<std::tuple<const engine::Texture*, int, int>, SDL_Texture*> made;
    for (engine::Renderer* r : engine::RenderSystem::drawList(scene)) {
        auto* s = dynamic_cast<engine::SpriteRenderer*>(r);
        const auto& tex = s ? s->material().mainTexture : nullptr;
        if (!tex) continue;
        if (s->material().textureScale.x != 1 || s->material().textureScale.y != 1 || s->flipX || s->flipY) {
            state.SkipWithError("a sheet cell or a flip on the board: not a plain copy");
            return;
        }
        engine::Vec2 size = s->drawnSize();
        const engine::Node& n = *s->node();
        // Corners as the sprite places them (origin and axes of its node).
        const engine::Vec3 o = n.localToWorld({0, 0, 0}), ex = n.localToWorld({1, 0, 0}) - o,
                           ey = n.localToWorld({0, 1, 0}) - o;
        const float x0 = -s->pivot.x * size.x, y0 = -s->pivot.y * size.y;
        engine::Vec2 a = cam.worldToWindow(o + ex * x0 + ey * (y0 + size.y));
        engine::Vec2 b = cam.worldToWindow(o + ex * (x0 + size.x) + ey * y0);
        // Whole pixels as the software fill covers them.
        auto edge = [](float v) { return static_cast<int>(std::ceil(v - 0.5f)); };
        SDL_Rect dst{edge(a.x), edge(a.y), edge(b.x) - edge(a.x), edge(b.y) - edge(a.y)};
        if (dst.w <= 0 || dst.h <= 0) continue;
        SDL_Texture*& t = made[{tex.get(), dst.w, dst.h}];
        if (!t) {
            engine::Image img = engine::scaleArea(tex->image(), 0, 0, tex->width(), tex->height(), dst.w, dst.h);
            bool opaque = true;
            for (size_t i = 3; i < img.rgba.size() && opaque; i += 4) opaque = img.rgba[i] == 255;
            t = SDL_CreateTexture(sdl, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, img.width, img.height);
            SDL_UpdateTexture(t, nullptr, img.rgba.data(), img.width * 4);
            SDL_SetTextureBlendMode(t, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        }
        blits.push_back({t, dst});
    }
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    const SDL_Rect back = blits.empty() ? SDL_Rect{0, 0, 0, 0} : blits.front().dst;
    std::vector<SDL_Rect> bars;
    if (back.x > 0) bars.push_back({0, 0, back.x, h});
    if (back.x + back.w < w) bars.push_back({back.x + back.w, 0, w - back.x - back.w, h});
    if (back.y > 0) bars.push_back({0, 0, w, back.y});
    if (back.y + back.h < h) bars.push_back({0, back.y + back.h, w, h - back.y - back.h});
    SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
    for (auto _ : state) {
        if (!bars.empty()) SDL_RenderFillRects(sdl, bars.data(), static_cast<int>(bars.size()));
        for (const Blit& b : blits) SDL_RenderCopy(sdl, b.tex, nullptr, &b.dst);
        SDL_RenderPresent(sdl);
    }
    // The floor's picture against the game's: pixels more than a rounding
    // step apart, so a floor that draws less shows.
    const engine::Image floor = board.bench.render->readPixels();
    double off = 0;
    for (size_t i = 0; i < floor.rgba.size() && floor.rgba.size() == game.rgba.size(); i += 4)
        for (size_t c = 0; c < 3; ++c)
            if (std::abs(floor.rgba[i + c] - game.rgba[i + c]) > 2) {
                ++off;
                break;
            }
    for (auto& [k, t] : made) SDL_DestroyTexture(t);
    state.counters["drawn"] = static_cast<double>(blits.size());
    state.counters["pixelsOff"] = floor.rgba.size() == game.rgba.size() ? off : -1;
}
BENCHMARK(BM_BoardFloor14x7)->Apply(kBoardSizes)->Unit(benchmark::kMillisecond)->UseRealTime();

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
