#pragma once

#include "core/display/DisplayObjectContainer.h"
#include "engine/scene/Template.h"

namespace Corvane::Core::Utils {
class Timer;
}

namespace duolink {

// A line blast: a bar flashes across a row (or a column), swelling with an
// overshoot and fading over 0.4 s, while sparks fly out along it.
class URowBomb : public Corvane::Core::Display::DisplayObjectContainer {
public:
    static constexpr int Row = 1;
    static constexpr int Column = 2;

    void init(int Direct);
    void Dispose() override;

    engine::Template StarDis_link;
    engine::Template RowBomb_BG_link;
    engine::Ref<Corvane::Core::Utils::Timer> moving2;
    engine::Ref<Corvane::Core::Display::DisplayObject> RowBomb_BG_Obj;
    float MaxScaleX = 2;
    float MaxScaleY = 1.2f;
    float InitScaleX = 0.5f;
    float InitScaleY = 1;
    int Bomb_direct = Row;

private:
    void step(Corvane::Core::Events::Event& e);
    void done();
    void spark(float dx, float dy, float push);
};

}  // namespace duolink
