#pragma once

// For the start-up benchmark only; no setting of the program. With
// RAILKEEP_START_MARKS naming a file in the environment, a program that shows
// its main window hands the window to WatchStartIfAsked. Two moments are then
// written to the file, each as a line "<name> <nanoseconds of the monotonic
// clock>", and the process ends at once:
//   painted  the window has first been painted (its children in the same pass);
//   ready    the program is then ready for input: everything posted for after
//            the paint has run, and the event loop first waits with nothing to do.
// The benchmark starts the program and its plain baseline alike and reads the
// moments against the moment it started them.
//
//   window->show();
//   platform::sys::WatchStartIfAsked(window);

class QObject;

namespace platform::sys {

// Watches `window` when the environment asks for the marks; true then.
bool WatchStartIfAsked(QObject* window);

// Nanoseconds of the monotonic clock, which the marks are written in.
long long MonotonicNanoseconds();

}  // namespace platform::sys
