#pragma once

namespace duolink {

// Adds "mode", "currentLevel" and "board" to the script `state` snapshot and
// the script command `tapcell ROW COL`. Called once at start-up.
void registerBoardAutomation();

}  // namespace duolink
