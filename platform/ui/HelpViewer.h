#pragma once

#include <QString>

class QWidget;

namespace platform::ui {

// The program's own window for its help pages, for a desktop that has no
// browser to open them with: one window, shown again (and raised) for each
// page asked for. Links between help pages are followed inside it; links to
// other places go to the desktop. Escape closes it.
//
// Shows the page at `path` and returns the window; nullptr when the page
// cannot be read.
QWidget* ShowHelpPage(const QString& path);

// The window when one is open (for the program's close-down and for tests).
QWidget* HelpWindow();

}  // namespace platform::ui
