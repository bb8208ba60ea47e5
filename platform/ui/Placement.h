#pragma once

#include <QString>

class QColor;
class QLabel;
class QPushButton;
class QRectF;
class QWidget;

namespace platform::ui {

// The windows' layouts are written in twips, as their designs give them;
// these place and name their controls. A control's edges go into pixels by
// the one rule of platform/core/Twips.h (ToPixels), and its size is what lies
// between them: controls that meet in twips meet on the screen, and one that
// ends at its parent's edge in twips ends there in pixels.

// Sets the control's geometry from twips, in its parent's coordinates.
void Place(QWidget* control, int left, int top, int width, int height);
// The same for a place worked out in parts of a twip.
void Place(QWidget* control, const QRectF& twips);
// The same within the parent's inner area: inside the border of a parent that
// is a frame (a picture box holds its children there), else as Place.
void PlaceInside(QWidget* control, int left, int top, int width, int height);
// Moves the control's top-left corner to a place in twips; its size stays.
void Move(QWidget* control, int left, int top);

// A label or a push button of the text, made a child of the parent and given
// the object name the window's code and tests find it by.
QLabel* NewLabel(const QString& text, QWidget* parent, const QString& objectName);
QPushButton* NewButton(const QString& caption, QWidget* parent, const QString& objectName);

// Fills the control's background, and the base of a text box, with the colour.
void FillBackground(QWidget* control, const QColor& colour);

// Where a window opens. A window is placed at its final size before it is
// shown, never while it is being shown (in its show event): a window moved
// or resized then is placed by the window manager as it sees fit, and the
// toolkit may keep believing another place, so that the window's drop-down
// lists open away from their boxes and the windows it opens in turn are
// centred on a place where it is not.

// The window that owns a window about to open: the owner given, else the
// window of the window's parent, else the modal window in front, else the
// active window, else the program's main window (its one ordinary top-level
// window on show); none when there is none of these.
const QWidget* OwnerOf(const QWidget& window, const QWidget* owner = nullptr);

// Centres the window on its owner (OwnerOf), or on the screen when it has
// none. Called before the window is shown.
void CentreOnOwner(QWidget& window, const QWidget* owner = nullptr);

// Centres the window on the screen it opens on (that of its owner, or the
// primary screen). Called before the window is shown.
void CentreOnScreen(QWidget& window, const QWidget* owner = nullptr);

}  // namespace platform::ui
