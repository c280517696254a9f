#pragma once

#include <vector>

#include "core/display/DisplayObject.h"
#include "engine/base/Value.h"
#include "engine/scene/Template.h"

namespace duolink {

// A spark: flies along one axis, spins and shrinks until it vanishes.
class UStarFade : public Corvane::Core::Display::DisplayObject {
public:
    // Keys: "Type" (index into Bg), "ShowPer" (default 5; a random 0..9 at
    // or below it drops the spark at once), "power_direct" with
    // "power_add", "Scale_begin" (0.25), "Scale_Cha" (0.16).
    void init(const engine::Table& Para);
    void UpdateEffectBegin();
    void Dispose() override;

    float pos_tmp = 0;
    float Rot = 0;
    float Rot_add = 12;
    float Scale = 1;
    float Scale_add = 0.04f;
    float pos_add = -0.04f;
    std::vector<engine::Template> Bg;
    engine::Ref<Corvane::Core::Display::DisplayObject> BG;
    // 1: moves along y; anything else: along x.
    int power_direct = 1;

private:
    Corvane::Core::Events::EventHandlerFunction stepHandler() { return {this, &UStarFade::UpdateEffectBegin}; }
    void setScale(float s);
};

}  // namespace duolink
