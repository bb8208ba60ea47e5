#pragma once

// Where the X server shows a window, as xwininfo reports it: the place the
// collector sees, whatever the toolkit believes. Under a window manager the
// two can differ: the manager places and moves windows itself.
#include <QRect>
#include <QString>
#include <QStringList>

class QWidget;

namespace screens {

// The rectangle of the widget's top-level window on screen (its client area,
// without a window manager's frame), as the X server has it; an empty
// rectangle when the window is not on show or xwininfo could not tell.
QRect WindowOnScreen(const QWidget& widget);

// The widget's rectangle on screen: its top-level window's place as the X
// server has it, with the widget's own place inside that window.
QRect OnScreen(const QWidget& widget);

// Waits until the widget's top-level window is on show where the window
// manager has put it: the manager has taken the window in (it has given it
// its frame), or the window is one the manager never takes (a pop-up), and
// three looks in a row find it in one place. A collector's click comes once
// the window is in its place. Gives the window's place on screen, or an
// empty rectangle when it never settled in the time allowed, which is long
// enough for a window manager on a busy machine.
QRect SettledOnScreen(const QWidget& widget, int timeoutMs = 60000);

// Runs a tool that speaks to the X server as the collector's own input does
// (xdotool), letting the program's events run until it has ended. False, with
// the tool's complaint in `error`, when it failed or did not end in time.
bool RunXTool(const QString& program, const QStringList& args, QString* error);

}  // namespace screens
