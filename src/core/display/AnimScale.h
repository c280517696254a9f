#pragma once

#include "core/display/BaseAnim.h"

namespace Corvane::Core::Display {

// Breathes: swells by ScaleBig and back, shrinks by ScaleSmall and back.
// Init reads "ScaleBig", "ScaleSmall", "ToBigTime", "ToSmallTime".
class AnimScale : public AnimKind<AnimScale> {
public:
    // Back to the source scale; nothing before Init.
    void StopAnim();
    void UpdateAnim();

    float Source_Loc_Scale = 1;
    float ScaleBig = 0.05f;
    float ScaleSmall = 0.22f;
    float ToBigTime = 0.2f;
    float ToSmallTime = 0.5f;

private:
    friend AnimKind;
    void readParams(const engine::Table& Para);
    void setScale(float v);
};

}  // namespace Corvane::Core::Display
