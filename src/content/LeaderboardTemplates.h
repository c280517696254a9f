#pragma once

#include <string>

#include "engine/scene/Template.h"

namespace Corvane::Core::Display {
class DisplayObject;
class DisplayObjectContainer;
}  // namespace Corvane::Core::Display

namespace duolink::content {

// A line of a page's changing text (a TextLineMaker): made for what it says
// and dropped with it, so names from the server fill no shared cache.
Corvane::Core::Display::DisplayObject* pageLine(Corvane::Core::Display::DisplayObjectContainer& parent,
                                                const std::string& text, int size, bool onPanel, float x, float y,
                                                int align);

// The leaderboard page in the 800 x 480 design space.
engine::Template leaderboardPageTemplate();

}  // namespace duolink::content
