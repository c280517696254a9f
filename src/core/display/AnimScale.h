#pragma once

#include "core/display/BaseAnim.h"

namespace Corvane::Core::Display {

// Breathes: swells by ScaleBig and back, shrinks by ScaleSmall and back.
class AnimScale : public BaseAnim {
public:
    // Once only: frame speed 0.008 s, source scale from the node, then
    // "ScaleBig", "ScaleSmall", "ToBigTime", "ToSmallTime".
    void Init(const engine::Table& Para);
    // Initialises if needed; a running animation restarts only when asked.
    void RunAnim(bool restart) { runKind(this, restart); }
    // Back to the source scale; nothing before Init.
    void StopAnim();
    void UpdateAnim();
    void Dispose() override { disposeKind(this); }

    float Source_Loc_Scale = 1;
    float ScaleBig = 0.05f;
    float ScaleSmall = 0.22f;
    float ToBigTime = 0.2f;
    float ToSmallTime = 0.5f;

private:
    void setScale(float v);
};

}  // namespace Corvane::Core::Display
