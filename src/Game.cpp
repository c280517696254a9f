#include "Game.h"

#include "content/Sounds.h"
#include "board/Data.h"
#include "board/GameManager.h"
#include "board/LevelConfig.h"
#include "content/StageScene.h"
#include "core/display/FrameworkState.h"
#include "data/Constant.h"
#include "data/GameConfig.h"
#include "data/GameData.h"
#include "data/Util.h"
#include "engine/app/ProcessState.h"
#include "tween/TweenButtonMoves.h"
#include "tween/uTween.h"

namespace duolink {

void prepareContent() { (void)content::gameSounds(); }

void buildScene(const engine::Options&) {
    InstallTweenButtonMoves();
    // The stage runs Stage::InitSequence when the scene starts, but nothing
    // installs it yet: the start-up sequence (GameData::InitAry,
    // InitGameData, the platform interface, the first page) does not run in
    // the shipped game. ScriptRunTest.DISABLED_TheExecutableRunsTheStartUpSequence
    // checks the executable for it.
    content::buildStage();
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
    Util::SetClock({});
    GameManager::resetCurrent();
}

}  // namespace duolink
