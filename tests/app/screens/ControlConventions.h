#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace screens {

// Whether the window the check is handed has just opened (a dialog, a window
// of its own) or has long been on show (the main window, a panel of it).
enum class WindowOpening { JustOpened, LongOpen };

// The desktop's conventions, tried on a window on show with the collector's
// own keys and clicks (through the X server's way in, tests/support):
//
//   - from the control that holds the focus when the window opens, Tab
//     moves the focus on;
//   - Enter in each single-line box presses only the button the window named
//     its default, or nothing;
//   - Tab from each text box, multi-line ones too, moves the focus on and
//     types nothing;
//   - a move by key to a list's next row does what a click on that row does:
//     every control of the window ends as the click leaves it. A list that
//     acts on a mouse click alone is named even where the two look alike;
//   - the window shown a second time, the focus left on another control
//     before, opens with the focus where it did the first time;
//   - Escape from the control the window opens on closes it, where the
//     window has a Cancel or a Close button (but for the message and input
//     boxes, whose design gives Escape nothing to do).
//
// The first, the last two and the checks of a window's opening apply to a
// window that has JustOpened. One line per fault, naming the window and the
// control: "frmFilter/txtTitle: Enter pressed cmdClear". The window may be
// left changed (rows picked, buttons pressed); a window that Enter closed is
// looked at no further; one that Escape closed is shown again for what comes
// after the check.
QStringList ControlConventions(QWidget& window, WindowOpening opening = WindowOpening::JustOpened);

// Sends an input to the window and gives the state of every control of the
// window, as the collector sees it, once what the input set going has come
// to its end: page loads through their end, timers of the window through
// their signal, windows through their showing, and what was queued behind
// them. Keyed by each control's place in the window. What the check compares
// after a key and after a click.
QMap<QString, QString> StateAfter(QWidget& window, const std::function<void()>& input);

}  // namespace screens
