#pragma once

#include <vector>

#include "engine/scene/Template.h"

namespace duolink {
class MainPage;
}

namespace duolink::content {

// The classic mode's scene data: the level map page, the game page around
// the board, and the four round windows, with their art and layout.

// Where the game page's displays and buttons sit: a bar along the bottom
// edge, whole inside the stage, below the board's outer ring row.
inline constexpr float kHudTop = 420, kHudHeight = 60;
// The middle of the bar's wood above its lower lip: where the buttons sit.
inline constexpr float kHudCentre = 448;

engine::Template levelPageTemplate();
engine::Template mainPageTemplate();
engine::Template prepareWindowTemplate();
engine::Template pausedWindowTemplate();
engine::Template levelWinWindowTemplate();
engine::Template lostWindowTemplate();

// The game page's backdrop, board templates, prepare, pause and lose
// windows, displays and buttons, on a classic page or its endless twin
// (which has no score); the win window is each mode's own.
// Without props the bar's counter is the pairs that can be taken now.
void dressGamePage(MainPage& page, bool withScore, bool withProps = true);

// Puts the level page and the classic game page at their indexes of the
// stage's page templates (2 and 3), growing the list when needed.
void addClassicPages(std::vector<engine::Template>& pages);

}  // namespace duolink::content
