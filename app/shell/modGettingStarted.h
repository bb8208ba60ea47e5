#pragma once

// The getting-started loop of the shell.
namespace modGeneral {

// Shows the getting-started window and carries out the step chosen in it,
// again and again, until an item is added or the window is closed without a
// choice. Does nothing when `show` is false.
void DisplayGettingStarted(bool show);

}  // namespace modGeneral
