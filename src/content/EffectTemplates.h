#pragma once

#include <vector>

#include "engine/scene/Template.h"

namespace duolink::content {

// Effects draw on the board's layer above the tiles: fireworks at order 9
// (FireCracker sets it), the blast bar at 6, sparks at 7, score pops at 8.
inline constexpr int kBlastOrder = 6;
inline constexpr int kSparkOrder = 7;
inline constexpr int kScorePopOrder = 8;

// The three firework bursts: animated sheets that play once.
const std::vector<engine::Template>& fireworkBursts();
// A FireCracker with the bursts.
engine::Template fireCrackerTemplate();
// A spark (UStarFade) with the star and the sparkle as its images 0 and 1.
engine::Template starFadeTemplate();
// A row blast (URowBomb) with its bar and sparks.
engine::Template rowBombTemplate();
// A score pop: a gold counter-less number with a plus sign before it.
engine::Template popScoreTemplate();
// A score fly-in with the same number.
engine::Template flyScoreTemplate();

}  // namespace duolink::content
