#pragma once

#include <cstdint>

#include "board/Data.h"
#include "board/LevelConfig.h"
#include "core/display/ScreenAdaptation.h"
#include "core/utils/CoordinateSystem.h"
#include "core/utils/FrameworkFlags.h"
#include "data/GameConfig.h"
#include "data/GameData.h"
#include "engine/base/Automation.h"
#include "engine/render/Camera.h"
#include "engine/input/Input.h"
#include "engine/host/NativeHost.h"
#include "engine/io/Prefs.h"
#include "engine/base/Random.h"
#include "engine/render/Renderer.h"
#include "engine/base/Time.h"
#include "engine/net/WebRequest.h"
#include "tween/uTween.h"
#include "windows/WindowsBase.h"

namespace testsupport {

// Puts everything the platform and the game keep process-wide back to its
// start, as a new process would find it: the preference store, host,
// requests, script hooks, the manual clock, the random seed, pointer,
// camera, drawing layers, tweens and the game's static data.
inline void resetProcessState(std::uint64_t seed) {
    engine::Prefs::reset();
    engine::NativeHost::reset();
    engine::Automation::reset();
    engine::WebRequest::reset();
    engine::Time::useManualClock();
    engine::Time::reset();
    engine::Random::seed(seed);
    engine::Camera::main().reset();
    engine::Input::reset();
    engine::SortingLayers::setOrder({"Default"});
    duolink::uTween::reset();
    duolink::WindowsBase::reset();
    duolink::GameData::getInstance().reset();
    duolink::GameConfig::reset();
    duolink::LevelConfig::reset();
    duolink::Data::reset();
    Corvane::Core::Utils::FrameworkFlags::reset();
    Corvane::Core::Utils::Geom::CoordinateSystem::reset();
    Corvane::Core::Display::ScreenAdaptation::reset();
}

}  // namespace testsupport
