/*
 * Starts the marker's light as an endless rotation, doing nothing when no light is set.
 */
#include "pages/LevelIcon.h"

#include "core/display/AnimRotation.h"

namespace duolink {

void LevelIcon::RunLight() {
    if (auto* l = light.get()) {
        l->Init(engine::Table{{"isLoop", true}, {"Add_Rotation_z", 1.0}});
        l->RunAnim(true);
    }
}

}  // namespace duolink
