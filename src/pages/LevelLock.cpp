/*
 * Starts the lock's looping animation; without a MoveLock it does nothing.
 */
#include "pages/LevelLock.h"

#include "core/display/AnimUpDown.h"

namespace duolink {

void LevelLock::Init() {
    if (auto* m = MoveLock.get()) {
        m->Init(engine::Table{{"isLoop", true}});
        m->RunAnim(true);
    }
}

}  // namespace duolink
