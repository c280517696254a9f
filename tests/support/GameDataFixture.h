#pragma once

#include <gtest/gtest.h>

#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "board/LevelConfig.h"
#include "core/display/ScreenAdaptation.h"
#include "core/utils/CoordinateSystem.h"
#include "core/utils/FrameworkFlags.h"
#include "data/Constant.h"
#include "data/GameConfig.h"
#include "data/GameData.h"
#include "data/Util.h"
#include "engine/base/Automation.h"
#include "engine/base/Log.h"
#include "engine/host/NativeHost.h"
#include "engine/scene/Node.h"
#include "engine/io/Paths.h"
#include "engine/io/Prefs.h"
#include "engine/base/Random.h"
#include "engine/scene/Scene.h"
#include "support/TempDir.h"
#include "engine/base/Time.h"
#include "engine/net/WebRequest.h"
#include "platform/AndroidInterface.h"
#include "platform/IphoneInterface.h"
#include "support/ProcessState.h"

// A temp data folder with its own preference store, a fresh scene and game
// data, and the journalling native host; the log is captured.
class GameDataFixture : public ::testing::Test {
protected:
    void SetUp() override { newProcess(); }
    // A new process on the same data folder and wall clock: everything
    // process-wide reset, then the fixture's folder, log capture, clock of
    // the day (see useClock) and a fresh scene.
    void newProcess() {
        scene.reset();
        resetAll();
        engine::Paths::setDataDir(dir.path());
        engine::Log::setLevel(engine::LogLevel::Debug);
        engine::Log::setSink([this](engine::LogLevel, std::string_view t) { logLines.emplace_back(t); });
        if (clock) duolink::Util::SetClock(clock);
        scene = std::make_unique<engine::Scene>();
    }
    // The clock of the day, kept across newProcess and restart.
    void useClock(std::function<std::tm()> c) {
        clock = std::move(c);
        duolink::Util::SetClock(clock);
    }
    void TearDown() override {
        scene.reset();
        engine::Log::setSink({});
        engine::Log::setLevel(engine::LogLevel::Info);
        resetAll();
        duolink::Util::SetClock({});
        engine::Paths::reset();
    }
    static void resetAll() { testsupport::resetProcessState(7); }

    // Start-up as the stage runs it: the arrays, the Android interface on a
    // node of its own, then the saved data.
    template <class Interface = duolink::AndroidInterface>
    Interface* boot() {
        gd().InitAry();
        auto* gi = engine::Node::create("Interface")->addComponent<Interface>();
        gd().GameInterface = gi;
        gd().Init = true;
        gi->init();
        gd().InitGameData();
        return gi;
    }
    // A new process on the same data folder.
    template <class Interface = duolink::AndroidInterface>
    Interface* restart() {
        newProcess();
        return boot<Interface>();
    }
    // What the level page does once the level file is read.
    void loadLevels(int n) {
        duolink::LevelConfig::total_level = n;
        duolink::LevelConfig::min_level = n;
        gd().ReInitLevelStarAry();
        gd().ReInitLevelScoreAry();
    }

    static duolink::GameData& gd() { return duolink::GameData::getInstance(); }
    static engine::Prefs& prefs() { return engine::Prefs::instance(); }
    static const std::vector<engine::NativeHost::Entry>& sent() {
        return engine::NativeHost::current().journal();
    }
    // "v|0|0|..." with n entries.
    static std::string table(int first, int n) {
        std::string s = std::to_string(first);
        for (int i = 1; i < n; ++i) s += "|0";
        return s;
    }
    bool loggedContaining(const std::string& part) const {
        for (auto& l : logLines)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }

    TempDir dir;
    std::unique_ptr<engine::Scene> scene;
    std::vector<std::string> logLines;
    std::function<std::tm()> clock;
};
