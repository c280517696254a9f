#pragma once

#include "core/display/BaseAnim.h"

namespace Corvane::Core::Display {

// Bobs: up by UpDis and back, down by DownDis and back (scene units). With
// RanPos 1 each later cycle draws its distances around the base ones.
// Init reads "CenterPaused", "RanPos", "UpDis", "DownDis", "UpTime",
// "DownTime".
class AnimUpDown : public AnimKind<AnimUpDown> {
public:
    // Back to the source y.
    void StopAnim();
    void UpdateAnim();

    float CenterPaused = 0;
    int RanPos = 0;
    float S_UpDis = 0;
    float S_DownDis = 0;
    float UpDis = 0.08f;
    float DownDis = 0.08f;
    float UpTime = 0.8f;
    float DownTime = 0.8f;
    float Source_Loc_Y = 0;

private:
    friend AnimKind;
    void readParams(const engine::Table& Para);
    void setY(float y);
};

}  // namespace Corvane::Core::Display
