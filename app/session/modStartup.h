#pragma once

#include <functional>

class QWidget;

// Start-up and shut-down of the main program.
namespace modGeneral {

// The entry point: single instance, screen class, database, loading window,
// main window. Returns the process exit code after the main window closed.
int Main();
// Main's start-up steps: true when the main window is shown; false when the
// program ends at once (`exitCode` then tells how).
bool Start(int* exitCode);
// Initialises the item form and scroller, stores the start time, loads the
// collection list; part of Main.
void InitialiseMainControls();
// Stores the present date and time in every row of the settings table.
void UpdateLastTimeRun();
// Unloads the secondary windows and closes the shared connection.
void CloseDown();

// The screen class of a screen width: 1280, 1024, 800, or 0 below 800.
int ScreenClassForWidth(int widthPixels);

// Secondary windows register how to unload themselves at close-down, in the
// order close-down takes them.
void RegisterSecondaryWindowCloser(const char* windowName, std::function<void()> unload);
// A secondary window registers its loaded instance: close-down hides the one
// of each name that is still loaded, which ends its modal display, and its
// opener then unloads it.
void RegisterLoadedWindow(QWidget* window);

}  // namespace modGeneral
