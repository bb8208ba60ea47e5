#pragma once

#include <functional>

class QString;
class QWidget;

// Start-up and shut-down of the main program.
namespace modGeneral {

// Takes the single-instance lock of the program, held until CloseDown: false
// when another copy holds it, which then ends this one at once. A holder that
// cannot be checked (another computer, an unreadable lock) is described in
// `holder`; it stays empty for a running copy on this machine, whose program
// (its application name: "Railkeep", or "RailkeepBackup" while a backup or a
// restore runs) is given in `holderProgram`. The copy that holds the lock
// comes forward when a later start calls it.
bool ClaimSingleInstance(QString* holder = nullptr, QString* holderProgram = nullptr);
// Removes what backups, restores and exports that were stopped part-way
// (killed, cancelled, failed) left behind, that no running program holds;
// for a start that has just claimed the single-instance lock, which is also
// the lock a backup or a restore holds while it works.
void RemoveLeftoversOfStoppedRuns();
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
