#pragma once

#include <QColor>
#include <QString>

class QWidget;

namespace RailkeepLister::modGeneral {

// The library-wide form colour text: six hexadecimal digits in the order
// blue, green, red, as the caller hands it over.
QString FormColour();
void SetFormColour(const QString& colour);

// The colour a BBGGRR text stands for, read as the number 0x00BBGGRR; the
// empty text is black. Raises error 13 for text that is not hexadecimal and
// error 6 for a number beyond 32 bits.
QColor ColourFromText(const QString& text);

// Paints a window with the form colour: the window itself and its labels,
// frames, check boxes and option buttons (not the title bar's insides).
void ApplyFormColour(QWidget* form);

// The text with every occurrence of `find` replaced by `replacement`.
QString ReplaceChar(const QString& text, const QString& find, const QString& replacement);

}  // namespace RailkeepLister::modGeneral
