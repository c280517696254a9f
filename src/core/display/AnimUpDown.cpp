/*
 * Moves the node's local y by the values from swingStep around the height read at Init, and can
 * vary the distances from cycle to cycle.
 */
#include "core/display/AnimUpDown.h"

#include "engine/scene/Node.h"
#include "engine/base/Random.h"

namespace Corvane::Core::Display {

void AnimUpDown::readParams(const engine::Table& Para) {
    if (node()) Source_Loc_Y = node()->localPosition().y;
    read(Para, "CenterPaused", CenterPaused);
    if (auto v = Para.find("RanPos")) RanPos = static_cast<int>(v->number());
    read(Para, "UpDis", UpDis);
    read(Para, "DownDis", DownDis);
    read(Para, "UpTime", UpTime);
    read(Para, "DownTime", DownTime);
    // The base distances are kept apart so that each draw starts from them; drawing from the last
    // result would let the distances drift.
    if (RanPos == 1) {
        S_UpDis = UpDis;
        S_DownDis = DownDis;
    }
}

void AnimUpDown::StopAnim() {
    stopKind(this);
    setY(Source_Loc_Y);
}

void AnimUpDown::setY(float y) {
    if (!node()) return;
    engine::Vec3 p = node()->localPosition();
    node()->setLocalPosition({p.x, y, 0});
}

void AnimUpDown::UpdateAnim() {
    float y = 0;
    switch (swingStep(Source_Loc_Y, UpDis, UpTime, DownDis, DownTime, y)) {
        case Swing::Move:
            setY(y);
            break;
        case Swing::CycleEnd:
            if (!_isLoop) {
                StopAnim();
                break;
            }
            // The last Move usually falls short of the phase end, so the exact source height is
            // set before the next cycle.
            setY(Source_Loc_Y);
            if (RanPos == 1) {
                // A base of 0.08 gives distances from 0.04 to 0.12.
                UpDis = S_UpDis + engine::Random::range(-S_UpDis / 2, S_UpDis / 2);
                DownDis = S_DownDis + engine::Random::range(-S_DownDis / 2, S_DownDis / 2);
            }
            break;
        case Swing::Wait:
            break;
    }
}

}  // namespace Corvane::Core::Display
