#pragma once

// Makes the shell's link the one the windows' requests go to
// (MainWindowLink::Current()): from then on each request reaches the main
// window while it is loaded, its item list and the openers of the other
// windows. The program's main calls it once its application object exists,
// beside the control conventions; a test that makes a main window calls it in
// its fixture. A second call installs the same link again.
void InstallShellWindowLink();
