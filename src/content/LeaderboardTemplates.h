#pragma once

#include "engine/scene/Template.h"

namespace duolink::content {

// The leaderboard page in the 800 x 480 design space.
engine::Template leaderboardPageTemplate();

}  // namespace duolink::content
