#pragma once

namespace duolink {

// Gives the framework's tween buttons their push and return moves as
// uTween move-to tweens (the display layer cannot see this one). Call once
// at start-up.
void InstallTweenButtonMoves();

}  // namespace duolink
