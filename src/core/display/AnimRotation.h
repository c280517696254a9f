#pragma once

#include "core/display/BaseAnim.h"

namespace Corvane::Core::Display {

// Spins by Add_Rotation_z degrees per frame event (counter-clockwise on
// screen unless ReverseRotation is false). A turn ends only when the angle
// hits 360 exactly, so a step that does not divide 360 spins for ever.
// Init reads "Add_Rotation_z" (whole degrees) and "ReverseRotation".
class AnimRotation : public AnimKind<AnimRotation> {
public:
    // Back to the source angle.
    void StopAnim();
    void UpdateAnim();

    float Source_Rotation_z = 0;
    float Current_Rotation_z = 0;
    float Add_Rotation_z = 1;
    bool ReverseRotation = true;
    int ReverseValue = 1;

private:
    friend AnimKind;
    void readParams(const engine::Table& Para);
    void setAngle(float z);
};

}  // namespace Corvane::Core::Display
