#pragma once

class QWidget;

namespace platform::ui {

// Brings a window of this program to the collector, as a later start of the
// program asks (SingleInstance::CallHolder): restored from minimised with its
// other states kept (a maximised window stays maximised), raised and
// activated. Under X11 the window manager is asked as a pager asks it
// (_NET_ACTIVE_WINDOW), which also brings it from another workspace: a
// request of the program's own may be refused as stealing the focus.
void BringWindowForward(QWidget* window);

// What a later start brings forward: the modal window that is up, else the
// program's main window (named "frmMain"), else its first visible window.
// Nothing when the program shows no window yet.
void BringProgramForward();

}  // namespace platform::ui
