#pragma once

#include <QString>

class QColor;
class QLabel;
class QPushButton;
class QWidget;

namespace platform::ui {

// The windows' layouts are written in twips, as their designs give them;
// these place and name their controls.

// Sets the control's geometry from twips.
void Place(QWidget* control, int left, int top, int width, int height);

// A label or a push button of the text, made a child of the parent and given
// the object name the window's code and tests find it by.
QLabel* NewLabel(const QString& text, QWidget* parent, const QString& objectName);
QPushButton* NewButton(const QString& caption, QWidget* parent, const QString& objectName);

// Fills the control's background, and the base of a text box, with the colour.
void FillBackground(QWidget* control, const QColor& colour);

}  // namespace platform::ui
