#pragma once

#include <QString>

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

}  // namespace platform::ui
