#pragma once

#include "engine/io/Image.h"

namespace duolink::content {

// Icons of the endless start page and the high-score page, at twice their
// design size: a gold cup beside the record, a green flag beside the board
// to continue with.
inline constexpr int kTrophySize = 64;
engine::Image makeTrophy();
inline constexpr int kFlagSize = 60;
engine::Image makeFlag();

}  // namespace duolink::content
