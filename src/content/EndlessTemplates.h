#pragma once

#include <vector>

#include "engine/scene/Template.h"

namespace duolink::content {

// The endless mode's scene data and the help and high-score pages: the
// start page with its record and continue displays, the confirmation and
// board-cleared windows, the endless game page (the classic page's layout
// without the score), and the two information pages with the menu's
// button strip.
engine::Template endlessLevelPageTemplate();
engine::Template newGameWindowTemplate();
engine::Template endlessWinWindowTemplate();
engine::Template endlessMainTemplate();
engine::Template helpPageTemplate();
engine::Template highPageTemplate();

// Puts the high-score, help, endless start and endless game pages at their
// indexes (4, 6, 7 and 8), growing the list when needed.
void addEndlessPages(std::vector<engine::Template>& pages);

}  // namespace duolink::content
