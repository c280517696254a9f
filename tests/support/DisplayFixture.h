#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/display/DisplayObject.h"
#include "core/display/ScreenAdaptation.h"
#include "core/display/Stage.h"
#include "core/utils/CoordinateSystem.h"
#include "core/utils/FrameworkFlags.h"
#include "engine/render/Camera.h"
#include "engine/input/Input.h"
#include "engine/base/Log.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/base/Time.h"
#include "engine/app/Frame.h"

// A fresh scene on the manual clock with the landscape mapping (800 x 480)
// and a stage at the scene origin; the log is captured.
class DisplayFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Time::useManualClock();
        engine::Time::reset();
        engine::Camera::main().reset();
        engine::Input::reset();
        Corvane::Core::Utils::FrameworkFlags::reset();
        Corvane::Core::Utils::Geom::CoordinateSystem::reset();
        Corvane::Core::Utils::Geom::CoordinateSystem::Reinit(800, 480);
        Corvane::Core::Display::ScreenAdaptation::reset();
        engine::Log::setLevel(engine::LogLevel::Debug);
        engine::Log::setSink([this](engine::LogLevel, std::string_view t) { logLines.emplace_back(t); });
        stage = make<Corvane::Core::Display::Stage>("Stage");
    }
    void TearDown() override {
        scene.clear();
        engine::Log::setSink({});
        engine::Log::setLevel(engine::LogLevel::Info);
        engine::Input::reset();
        engine::Camera::main().reset();
        Corvane::Core::Utils::FrameworkFlags::reset();
        Corvane::Core::Utils::Geom::CoordinateSystem::reset();
        Corvane::Core::Display::ScreenAdaptation::reset();
    }

    template <class T>
    T* make(const std::string& name = "Node") {
        return engine::Node::create(name)->addComponent<T>();
    }
    void frame() {
        engine::runFrame(scene);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    // Screen pixels of a global design point.
    static engine::Vec2 screenAt(float x, float y) {
        return engine::Camera::main().worldToScreenPoint({(x - 400) / 100, (240 - y) / 100, 0});
    }
    bool logged(const std::string& line) const {
        for (auto& l : logLines)
            if (l == line) return true;
        return false;
    }

    engine::Scene scene;
    Corvane::Core::Display::Stage* stage = nullptr;
    std::vector<std::string> logLines;
};

// Records the names of the events it hears. The record outlives the log,
// since objects still alive at tear-down dispatch as the scene is cleared.
struct EventLog {
    std::shared_ptr<std::vector<std::string>> store = std::make_shared<std::vector<std::string>>();
    std::vector<std::string>& names = *store;

    // Recorded as label + name; the tag keeps handlers of one log on one
    // target distinct per event name.
    template <class D>
    void listen(D* target, const std::string& name, const std::string& label = {}) {
        std::string entry = label + name;
        target->addEventListener(
            name, Corvane::Core::Events::EventHandlerFunction(store.get(), static_cast<const void*>(&name),
                                                              [s = store, entry] { s->push_back(entry); }));
    }
};
