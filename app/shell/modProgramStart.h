#pragma once

#include <functional>

// The main program's entry and its start-up steps, which make the main window.
namespace modGeneral {

// The entry point: single instance, screen class, database, loading window,
// main window. Returns the process exit code after the main window closed.
int Main();
// How a start ended: true once the main window shows, false when a step
// failed (it was reported, and the program is to end with exit code 1).
using StartFinished = std::function<void(bool started)>;
// Main's start-up steps up to the loading window: one instance per
// catalogue, the screen class, the catalogue opened, the loading window
// shown. False when the program ends at once (`exitCode` then tells how).
// True when the loading window is up: the rest of the start (the main window
// and its views) runs from the event loop once the window system has shown
// that window, and `finished` is then told how it ended.
bool Start(int* exitCode, StartFinished finished = {});
// Start-up's initialisation of the main controls: the main window, the start
// time and the collection list; the item form's and scroller's pages wait
// until the collections browser shows or a collection is opened.
void InitialiseFirstScreen();
// Initialises the item form and scroller of the main window once (again
// after a new main window); whatever shows a collection calls it first.
void EnsureMainControlsInitialised();

}  // namespace modGeneral
