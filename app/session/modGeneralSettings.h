#pragma once

#include <QColor>
#include <QString>
#include <QVariant>

class QWidget;

// The settings of the System table and the colour scheme on screen.
namespace modGeneral {

// Reads (write false) or writes a column of the current collection's System
// row. Reading SubTitleField gives the empty text for Null; other Nulls stay
// Null. Failures are reported and give an empty result.
QVariant SystemValue(bool write, const QString& column, const QVariant& value = QVariant());

// Reads or writes scheme colour 1 to 10 of the row with CollectionID 0
// (RRGGBB). Failures are reported and give the empty text.
QString SystemColor(bool write, int colourIndex, const QString& colour = QString());

// The scheme's form colour (colour 6) as the message boxes and lists take it:
// BBGGRR, or the empty text when it cannot be read.
QString FormColour();

// The current collection's BoldTitle setting; errors reach the caller.
bool BoldTitleSetting(bool write, bool bold = false);

// The HTMLScroller setting of the first System row; False when unreadable.
bool GetUseHTMLScroller();

// The colour a BBGGRR text stands for, read as the number 0x00BBGGRR; the
// empty text is black. Error 13 for text that is not hexadecimal.
QColor ColourFromSwapped(const QString& bbggrr);

// Paints a window and its labels, frames, check boxes, option buttons, tab
// pages and command buttons with the scheme's form colour.
void ApplyFormScheme(QWidget* window);

}  // namespace modGeneral
