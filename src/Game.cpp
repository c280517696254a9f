#include "Game.h"

#include "content/Sounds.h"
#include "effects/PageTimer.h"
#include "windows/WindowsBase.h"

#include "board/Data.h"
#include "board/GameManager.h"
#include "board/LevelConfig.h"
#include "content/PageTemplates.h"
#include "content/StageScene.h"
#include "core/display/FrameworkState.h"
#include "core/display/GameStage.h"
#include "core/display/Stage.h"
#include "data/Constant.h"
#include "data/GameConfig.h"
#include "data/GameData.h"
#include "data/Util.h"
#include "engine/app/ProcessState.h"
#include "engine/scene/Scene.h"
#include "pages/StageStartUp.h"
#include "platform/SyncService.h"
#include "screens/DesktopKeys.h"
#include "tween/TweenButtonMoves.h"
#include "tween/uTween.h"

namespace duolink {

void prepareContent() { (void)content::gameSounds(); }

void buildScene(const engine::Options&) {
    InstallTweenButtonMoves();
    StageStartUp::Install();
    content::addCamera();
    Corvane::Core::Display::GameStage* stage = content::buildStage();
    // The desktop's keys, beside the pages they drive.
    if (stage && stage->node()) stage->node()->addComponent<DesktopKeys>();
    content::attachPages(*stage);
    // The scene starts as soon as it is built, so the stage's start-up has
    // run (and "AndroidManager" exists) before the first frame or script line.
    if (engine::Scene* scene = engine::Scene::current()) scene->runStarts();
}

void resetProcessState(std::uint64_t seed) {
    engine::resetProcessState(seed);
    Corvane::Core::ResetFrameworkState();
    uTween::reset();
    GameData::getInstance().reset();
    GameConfig::reset();
    LevelConfig::reset();
    Data::reset();
    Constant::reset();
    SyncService::SetPorts({});
    Util::SetClock({});
    GameManager::reset();
    WindowsBase::reset();
    PageTimer::getInstance() = PageTimer{};
}

}  // namespace duolink
