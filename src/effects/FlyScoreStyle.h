#pragma once

#include <optional>

#include "core/display/DisplayObjectContainer.h"
#include "core/utils/Point.h"
#include "effects/Spline.h"
#include "engine/base/Value.h"

namespace Corvane::Core::Utils {
class Timer;
}

namespace duolink {

class GameScoreScript;

// A number flown from one point to another along a curve that first backs
// away from its target; at the end it reports the score to its page with
// FLY_SCORE_END and removes itself.
class FlyScoreStyle : public Corvane::Core::Display::DisplayObjectContainer {
public:
    using Point = Corvane::Core::Utils::Geom::Point;

    // Keys: "maxTime" (s, default 1), "delay" (s, default 0). Positions are
    // design px in the parent's frame; the fly-in itself moves.
    void init(int score, const Point& b_pos, const Point& e_pos, const engine::Table* Para2 = nullptr);
    // The flight's length for a distance in design px.
    static float Duration(float distance, float maxTime);
    void Dispose() override;

    engine::Ref<GameScoreScript> Txt;
    engine::Ref<Corvane::Core::Utils::Timer> moving2;
    std::optional<Spline> spX, spY;
    float MaxScale = 0.8f;
    int Score = 0;

private:
    void step(Corvane::Core::Events::Event& e);
    void done();
    Point end_;
};

}  // namespace duolink
