#include "core/display/BaseAnim.h"

#include "engine/Time.h"

namespace Corvane::Core::Display {

void BaseAnim::Init(const engine::Table& table) {
    AnimDirect = 0;
    isTime = 0;
    AnimDelay = 0;
    _isRunAnim = false;
    _isPause = false;
    _isLoop = false;
    _isInit = true;
    _isLoop = table.get("isLoop").boolean();
    AnimDelay = static_cast<float>(table.get("AnimDelay").number());
    if (const engine::Value* v = table.find("autoStart")) _autoStart = v->boolean();
}

bool BaseAnim::phaseTime(float& t) {
    float now = static_cast<float>(engine::Time::time());
    if (isTime == 0) {
        isTime = now;
        return false;
    }
    t = now - isTime;
    if (AnimDelay > 0) {
        if (t > AnimDelay) {
            isTime = 0;
            AnimDelay = 0;
        }
        return false;
    }
    return true;
}

}  // namespace Corvane::Core::Display
