#include "Game.h"

#include "content/Sounds.h"
#include "content/StageScene.h"
#include "tween/TweenButtonMoves.h"

namespace duolink {

void prepareContent() { (void)content::gameSounds(); }

void buildScene(const engine::Options&) {
    static const bool movesInstalled = (InstallTweenButtonMoves(), true);
    (void)movesInstalled;
    // The stage runs Stage::InitSequence when the scene starts; the start-up
    // sequence installs itself there, so the scene needs nothing more here.
    content::buildStage();
}

}  // namespace duolink
