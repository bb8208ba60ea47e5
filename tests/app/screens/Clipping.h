#pragma once

#include <QStringList>

class QWidget;

namespace screens {

// The texts of a window that do not fit their boxes, measured with the
// font each control draws with (QFontMetrics): labels (wider or, with their
// descenders, taller than the label; wrapped labels whose lines need more
// height), check boxes and radio buttons (with their indicator), push and
// tool buttons, group box titles and the column headers of lists and grids
// (the part of a column the list shows), the prompt a drop-down shows in its
// field while no entry is chosen (a text cut short with an ellipsis counts
// as cut), and the cells of lists and grids
// (each column as wide as its widest value of up to 20 characters); and
// labels that show the ampersand of a mnemonic they cannot have. Hidden
// controls are passed over.
// One line per fault: "window/control: \"text\" needs 120 px, has 96".
QStringList ClippedTexts(const QWidget& window);

// The amounts of money (or ranges of two, joined by " - ") that a list or
// grid shows in the user's currency format, where the collector cannot read
// them whole without scrolling the list sideways: the cell reaches past the
// list's visible width, or its text needs more room than the cell has.
QStringList AmountsOutOfView(const QWidget& window);

// Visible sibling buttons of the window that overlap one another, and the
// one-line labels whose text runs under a button beside them.
QStringList CrowdedButtons(const QWidget& window);

}  // namespace screens
