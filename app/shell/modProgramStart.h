#pragma once

// The main program's entry and its start-up steps, which make the main window.
namespace modGeneral {

// The entry point: single instance, screen class, database, loading window,
// main window. Returns the process exit code after the main window closed.
int Main();
// Main's start-up steps: true when the main window is shown; false when the
// program ends at once (`exitCode` then tells how).
bool Start(int* exitCode);
// Start-up's initialisation of the main controls: the main window, the start
// time and the collection list; the item form's and scroller's pages wait
// until the collections browser shows or a collection is opened.
void InitialiseFirstScreen();
// Initialises the item form and scroller of the main window once (again
// after a new main window); whatever shows a collection calls it first.
void EnsureMainControlsInitialised();

}  // namespace modGeneral
