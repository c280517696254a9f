#pragma once

#include "engine/io/Image.h"

namespace duolink::content {

// Firework bursts: one row of kFireworkFrames cells, each kFireworkSize
// design px square at twice the scale. Kinds differ in colour and shape:
// 0 a gold peony, 1 a red and pink ring, 2 a blue and green willow.
inline constexpr int kFireworkKinds = 3;
inline constexpr int kFireworkFrames = 14;
inline constexpr int kFireworkSize = 130;
engine::Image makeFireworkSheet(int kind);

// The row-blast bar: a white-hot core in an amber glow, soft at both ends.
inline constexpr int kBlastBarWidth = 180;
inline constexpr int kBlastBarHeight = 34;
engine::Image makeBlastBar();

// A five-pointed gold star with a light rim, kStarSize design px.
inline constexpr int kStarSize = 26;
engine::Image makeStar();
// A four-pointed white-gold sparkle, the same size.
engine::Image makeSparkle();

}  // namespace duolink::content
