#include "core/display/AnimRotation.h"

#include "core/events/Event.h"
#include "engine/Node.h"
#include "engine/Time.h"

namespace Corvane::Core::Display {

void AnimRotation::Init(const engine::Table& Para) {
    if (_isInit) return;
    BaseAnim::Init(Para);
    SetFrameTime(0.008f);
    if (node()) Source_Rotation_z = node()->localEulerAngles().z;
    if (auto v = Para.find("Add_Rotation_z"))
        Add_Rotation_z = static_cast<float>(static_cast<int>(v->number()));
    if (auto v = Para.find("ReverseRotation")) ReverseRotation = v->boolean();
    ReverseValue = ReverseRotation ? 1 : -1;
    if (_autoStart) RunAnim(true);
}

void AnimRotation::RunAnim(bool restart) {
    if (!_isInit) Init({});
    if (_isRunAnim) {
        if (!restart) return;
        StopAnim();
    }
    _isRunAnim = true;
    isTime = static_cast<float>(engine::Time::time());
    addEventListener(Events::Event::ENTER_FRAME, frameHandler());
}

void AnimRotation::StopAnim() {
    removeEventListener(Events::Event::ENTER_FRAME, frameHandler());
    setAngle(Source_Rotation_z * ReverseValue);
    Current_Rotation_z = 0;
    _isRunAnim = false;
    AnimDirect = 0;
    isTime = 0;
}

void AnimRotation::setAngle(float z) {
    if (node()) node()->setLocalEulerAngles({0, 0, z});
}

void AnimRotation::UpdateAnim() {
    float t = 0;
    if (!phaseTime(t)) return;
    Current_Rotation_z += Add_Rotation_z;
    setAngle(Current_Rotation_z * ReverseValue);
    if (Current_Rotation_z == 360) {
        if (_isLoop)
            Current_Rotation_z = 0;
        else
            StopAnim();
    }
}

void AnimRotation::Dispose() {
    removeEventListener(Events::Event::ENTER_FRAME, frameHandler());
    DisplayObjectContainer::Dispose();
}

}  // namespace Corvane::Core::Display
