#include "Game.h"

#include "content/PageTemplates.h"
#include "content/StageScene.h"
#include "core/display/GameStage.h"
#include "engine/scene/Scene.h"
#include "pages/StageStartUp.h"
#include "tween/TweenButtonMoves.h"

namespace duolink {

void buildScene(const engine::Options&) {
    static const bool movesInstalled = (InstallTweenButtonMoves(), true);
    (void)movesInstalled;
    StageStartUp::Install();
    content::addCamera();
    content::attachPages(*content::buildStage());
    // The scene starts as soon as it is built, so the stage's start-up has
    // run (and "AndroidManager" exists) before the first frame or script line.
    if (engine::Scene* scene = engine::Scene::current()) scene->runStarts();
}

}  // namespace duolink
