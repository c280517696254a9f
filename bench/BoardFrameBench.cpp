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

// A full 14 x 7 board (level 21) on the real stage and art, one game frame
// (passes, then drawing on the software renderer) per iteration.
void BM_BoardFrame14x7(benchmark::State& state) {
    engine::Log::setLevel(engine::LogLevel::Warn);
    engine::Window::Config cfg;
    cfg.headless = true;
    cfg.width = 800;
    cfg.height = 480;
    engine::Window window(cfg);
    if (!window.ok()) {
        state.SkipWithError("no headless window");
        return;
    }
    engine::RenderSystem render(window.renderer());
    engine::Camera::main().setScreenSize(800, 480);
    engine::Time::useManualClock();
    engine::Time::reset();
    Corvane::Core::Utils::Geom::CoordinateSystem::Reinit(800, 480);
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
        auto frame = [&] {
            engine::runFrame(scene);
            render.render(scene, engine::Camera::main());
            SDL_RenderPresent(window.renderer());
        };
        frame();
        for (auto _ : state) frame();
        state.counters["fps"] =
            benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
        state.counters["drawn"] = static_cast<double>(render.drawnLastFrame());
        state.counters["tiles"] = duolink::GameManager::LINE * duolink::GameManager::COL;
        gm.reset();
    }
    duolink::GameConfig::reset();
    duolink::LevelConfig::reset();
    duolink::Data::reset();
    engine::Camera::main().reset();
    engine::SortingLayers::setOrder({"Default"});
}
BENCHMARK(BM_BoardFrame14x7)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
