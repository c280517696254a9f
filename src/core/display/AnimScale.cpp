#include "core/display/AnimScale.h"

#include "core/events/Event.h"
#include "engine/Node.h"
#include "engine/Time.h"

namespace Corvane::Core::Display {

void AnimScale::Init(const engine::Table& Para) {
    if (_isInit) return;
    BaseAnim::Init(Para);
    SetFrameTime(0.008f);
    if (node()) Source_Loc_Scale = node()->localScale().x;
    if (auto v = Para.find("ScaleBig")) ScaleBig = static_cast<float>(v->number());
    if (auto v = Para.find("ScaleSmall")) ScaleSmall = static_cast<float>(v->number());
    if (auto v = Para.find("ToBigTime")) ToBigTime = static_cast<float>(v->number());
    if (auto v = Para.find("ToSmallTime")) ToSmallTime = static_cast<float>(v->number());
    if (_autoStart) RunAnim(true);
}

void AnimScale::RunAnim(bool restart) {
    if (!_isInit) Init({});
    if (_isRunAnim) {
        if (!restart) return;
        StopAnim();
    }
    _isRunAnim = true;
    isTime = static_cast<float>(engine::Time::time());
    addEventListener(Events::Event::ENTER_FRAME, frameHandler());
}

void AnimScale::StopAnim() {
    if (!_isInit) return;
    removeEventListener(Events::Event::ENTER_FRAME, frameHandler());
    if (node()) node()->setLocalScale({Source_Loc_Scale, Source_Loc_Scale, 1});
    _isRunAnim = false;
    AnimDirect = 0;
    isTime = 0;
}

void AnimScale::setScale(float v) {
    if (node()) node()->setLocalScale({v, v, 0});
}

void AnimScale::UpdateAnim() {
    float t = 0;
    if (!phaseTime(t)) return;
    const float s = Source_Loc_Scale;
    switch (AnimDirect) {
        case 0:
            if (t > ToBigTime)
                nextPhase();
            else
                setScale(s + (t / ToBigTime) * ScaleBig);
            break;
        case 1:
            if (t > ToBigTime)
                nextPhase();
            else
                setScale(s + ScaleBig - (t / ToBigTime) * ScaleBig);
            break;
        case 2:
            if (t > ToSmallTime)
                nextPhase();
            else
                setScale(s - (t / ToSmallTime) * ScaleSmall);
            break;
        default:
            if (t > ToSmallTime) {
                AnimDirect = 0;
                isTime = 0;
                if (!_isLoop) StopAnim();
            } else {
                setScale(s - ScaleSmall + (t / ToSmallTime) * ScaleSmall);
            }
            break;
    }
}

void AnimScale::Dispose() {
    removeEventListener(Events::Event::ENTER_FRAME, frameHandler());
    DisplayObjectContainer::Dispose();
}

}  // namespace Corvane::Core::Display
