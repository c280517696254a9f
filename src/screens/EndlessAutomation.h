#pragma once

namespace duolink {

// The snapshot key "endless": on the endless start page the record it
// shows and the board its continue button starts, null on any other page.
void registerEndlessAutomation();

}  // namespace duolink
