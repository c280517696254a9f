#include "core/display/AnimUpDown.h"

#include "core/events/Event.h"
#include "engine/Node.h"
#include "engine/Random.h"
#include "engine/Time.h"

namespace Corvane::Core::Display {

void AnimUpDown::Init(const engine::Table& Para) {
    if (_isInit) return;
    BaseAnim::Init(Para);
    SetFrameTime(0.008f);
    if (node()) Source_Loc_Y = node()->localPosition().y;
    if (auto v = Para.find("CenterPaused")) CenterPaused = static_cast<float>(v->number());
    if (auto v = Para.find("RanPos")) RanPos = static_cast<int>(v->number());
    if (auto v = Para.find("UpDis")) UpDis = static_cast<float>(v->number());
    if (auto v = Para.find("DownDis")) DownDis = static_cast<float>(v->number());
    if (auto v = Para.find("UpTime")) UpTime = static_cast<float>(v->number());
    if (auto v = Para.find("DownTime")) DownTime = static_cast<float>(v->number());
    if (RanPos == 1) {
        S_UpDis = UpDis;
        S_DownDis = DownDis;
    }
    if (_autoStart) RunAnim(true);
}

void AnimUpDown::RunAnim(bool restart) {
    if (!_isInit) Init({});
    if (_isRunAnim) {
        if (!restart) return;
        StopAnim();
    }
    _isRunAnim = true;
    isTime = static_cast<float>(engine::Time::time());
    addEventListener(Events::Event::ENTER_FRAME, frameHandler());
}

void AnimUpDown::StopAnim() {
    removeEventListener(Events::Event::ENTER_FRAME, frameHandler());
    setY(Source_Loc_Y);
    _isRunAnim = false;
    AnimDirect = 0;
    isTime = 0;
}

void AnimUpDown::setY(float y) {
    if (!node()) return;
    engine::Vec3 p = node()->localPosition();
    node()->setLocalPosition({p.x, y, 0});
}

void AnimUpDown::UpdateAnim() {
    float t = 0;
    if (!phaseTime(t)) return;
    const float y0 = Source_Loc_Y;
    switch (AnimDirect) {
        case 0:
            if (t > UpTime)
                nextPhase();
            else
                setY(y0 + (t / UpTime) * UpDis);
            break;
        case 1:
            if (t > UpTime)
                nextPhase();
            else
                setY(y0 + UpDis - (t / UpTime) * UpDis);
            break;
        case 2:
            if (t > DownTime)
                nextPhase();
            else
                setY(y0 - (t / DownTime) * DownDis);
            break;
        default:
            if (t > DownTime) {
                AnimDirect = 0;
                isTime = 0;
                if (!_isLoop) {
                    StopAnim();
                    break;
                }
                setY(y0);
                if (RanPos == 1) {
                    UpDis = S_UpDis + engine::Random::range(-S_UpDis / 2, S_UpDis / 2);
                    DownDis = S_DownDis + engine::Random::range(-S_DownDis / 2, S_DownDis / 2);
                }
            } else {
                setY(y0 - DownDis + (t / DownTime) * DownDis);
            }
            break;
    }
}

void AnimUpDown::Dispose() {
    removeEventListener(Events::Event::ENTER_FRAME, frameHandler());
    DisplayObjectContainer::Dispose();
}

}  // namespace Corvane::Core::Display
