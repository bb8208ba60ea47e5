#pragma once

#include <QStringList>

class QWidget;

namespace screens {

// The desktop's conventions, tried on a window on show with the collector's
// own keys and clicks (through the X server's way in, tests/support):
//
//   - Enter in each single-line box presses only the button the window named
//     its default, or nothing;
//   - Tab from each text box, multi-line ones too, moves the focus on and
//     types nothing;
//   - a move by key to a list's next row does what a click on that row does:
//     every control of the window ends as the click leaves it. A list that
//     acts on a mouse click alone is named even where the two look alike.
//
// One line per fault, naming the window and the control:
// "frmFilter/txtTitle: Enter pressed cmdClear". The window may be left
// changed (rows picked, buttons pressed); a window that Enter closed is
// looked at no further.
QStringList ControlConventions(QWidget& window);

}  // namespace screens
