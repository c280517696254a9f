#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/display/ScreenAdaptation.h"
#include "core/display/Stage.h"
#include "core/utils/CoordinateSystem.h"
#include "Game.h"
#include "data/Constant.h"
#include "data/GameData.h"
#include "data/Util.h"
#include "engine/base/Options.h"
#include "engine/app/Frame.h"
#include "engine/base/Log.h"
#include "engine/base/Time.h"
#include "engine/input/Input.h"
#include "engine/io/Paths.h"
#include "engine/render/Camera.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "support/ProcessState.h"
#include "support/TempDir.h"

// A fresh process state on the manual clock, a temp data folder and a
// scene; either a bare stage with the camera node (the landscape design
// mapping of start-up) or the whole game scene as the executable builds it.
// The log is captured.
class PageFixture : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::resetProcessState(7);
        engine::Paths::setDataDir(dir.path());
        engine::Log::setLevel(engine::LogLevel::Debug);
        engine::Log::setSink([this](engine::LogLevel, std::string_view t) { logLines.emplace_back(t); });
        scene = std::make_unique<engine::Scene>();
        engine::Camera::main().setScreenSize(800, 480);
    }
    // A plain stage and the camera node; no start-up runs.
    void bareStage() {
        duolink::GameData::getInstance().InitAry();
        Corvane::Core::Utils::Geom::CoordinateSystem::Reinit(800, 480);
        camera = engine::Node::create("Main Camera")->addComponent<Corvane::Core::Display::ScreenAdaptation>();
        stage = engine::Node::create("Stage")->addComponent<Corvane::Core::Display::Stage>();
    }
    // The game's scene, started: the stage has run its start-up.
    void bootGame() {
        duolink::buildScene(engine::Options{});
        stage = scene->findObjectOfType<Corvane::Core::Display::Stage>();
        camera = scene->findObjectOfType<Corvane::Core::Display::ScreenAdaptation>();
    }
    void TearDown() override {
        scene.reset();
        engine::Log::setSink({});
        engine::Log::setLevel(engine::LogLevel::Info);
        testsupport::resetProcessState(7);
        engine::Paths::reset();
    }

    void frame() { engine::runFrame(*scene); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    // Runs the frames covering `seconds` of game time.
    void run(double seconds) { frames(static_cast<int>(seconds / engine::Time::kManualStep + 0.5)); }
    bool loggedContaining(const std::string& part) const {
        for (auto& l : logLines)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
    static float cameraY() { return engine::Camera::main().position.y; }

    TempDir dir;
    std::unique_ptr<engine::Scene> scene;
    Corvane::Core::Display::ScreenAdaptation* camera = nullptr;
    Corvane::Core::Display::Stage* stage = nullptr;
    std::vector<std::string> logLines;
};
