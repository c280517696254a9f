#pragma once

namespace duolink {

// Adds the script command `taplevel N` and the `state` keys of the classic
// pages: "level", "score", "highScore", "props", "clock", "prepare" and
// "map". Called once at start-up.
void registerClassicAutomation();

}  // namespace duolink
