/*
 * Spins the node by adding a fixed angle on each frame event that phaseTime lets through, so the
 * speed follows the number of events and not the time elapsed.
 */
#include "core/display/AnimRotation.h"

#include "engine/scene/Node.h"

namespace Corvane::Core::Display {

void AnimRotation::readParams(const engine::Table& Para) {
    if (node()) Source_Rotation_z = node()->localEulerAngles().z;
    if (auto v = Para.find("Add_Rotation_z"))
        Add_Rotation_z = static_cast<float>(static_cast<int>(v->number()));
    if (auto v = Para.find("ReverseRotation")) ReverseRotation = v->boolean();
    ReverseValue = ReverseRotation ? 1 : -1;
}

void AnimRotation::StopAnim() {
    stopKind(this);
    setAngle(Source_Rotation_z * ReverseValue);
    Current_Rotation_z = 0;
}

void AnimRotation::setAngle(float z) {
    if (node()) node()->setLocalEulerAngles({0, 0, z});
}

void AnimRotation::UpdateAnim() {
    float t = 0;
    if (!phaseTime(t)) return;
    Current_Rotation_z += Add_Rotation_z;
    setAngle(Current_Rotation_z * ReverseValue);
    // A step of 90 gets here on the fourth counted event (90, 180, 270, 360); a loop then counts
    // from 0 again.
    if (Current_Rotation_z == 360) {
        if (_isLoop)
            Current_Rotation_z = 0;
        else
            StopAnim();
    }
}

}  // namespace Corvane::Core::Display
