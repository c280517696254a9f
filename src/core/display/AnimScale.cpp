/*
 * Applies the values from swingStep as one scale for x and y, swinging around the x scale the node
 * had at Init.
 */
#include "core/display/AnimScale.h"

#include "engine/scene/Node.h"

namespace Corvane::Core::Display {

void AnimScale::readParams(const engine::Table& Para) {
    if (node()) Source_Loc_Scale = node()->localScale().x;
    read(Para, "ScaleBig", ScaleBig);
    read(Para, "ScaleSmall", ScaleSmall);
    read(Para, "ToBigTime", ToBigTime);
    read(Para, "ToSmallTime", ToSmallTime);
}

void AnimScale::StopAnim() {
    // Until Init has read the node, the source scale is just the default 1 and must not be written
    // back.
    if (!_isInit) return;
    stopKind(this);
    if (node()) node()->setLocalScale({Source_Loc_Scale, Source_Loc_Scale, 1});
}

void AnimScale::setScale(float v) {
    if (node()) node()->setLocalScale({v, v, 0});
}

void AnimScale::UpdateAnim() {
    float v = 0;
    switch (swingStep(Source_Loc_Scale, ScaleBig, ToBigTime, ScaleSmall, ToSmallTime, v)) {
        case Swing::Move:
            setScale(v);
            break;
        case Swing::CycleEnd:
            // A loop needs nothing here, as swingStep has already reset phase and clock.
            if (!_isLoop) StopAnim();
            break;
        case Swing::Wait:
            break;
    }
}

}  // namespace Corvane::Core::Display
