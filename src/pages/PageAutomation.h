#pragma once

namespace duolink {

// The pages' part of the script interface: the command `tapname FIELD` and
// the `state` keys "page", "transition", "windows", "buttons", "tips" and
// "switches". Called once at start-up.
void registerPageAutomation();

}  // namespace duolink
