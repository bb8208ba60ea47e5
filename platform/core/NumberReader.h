#pragma once

#include "platform/core/Currency.h"

#include <QLocale>
#include <QString>
#include <optional>

namespace platform {

// The one reader of the numbers the collector types, used by every box that
// takes an amount or a measurement. A text is read in two ways, the first
// that fits winning:
//   1. as the locale writes numbers: its decimal separator, its thousands
//      separator only where the locale puts one (in groups of three digits
//      before the decimal separator), and the forms the program shows
//      amounts in, with the currency symbol and a negative amount in brackets;
//   2. with "." as the decimal point and no thousands separator, so that a
//      collector whose locale writes "10,40" may type "10.40" as well.
// Any other text is no number: a thousands separator out of its place is
// never dropped, since that would multiply the amount.
// So under de_DE "10,40" and "10.40" are 10.4, "1.234,50" is 1234.5, "1.234"
// is 1234 (a thousands group, as the locale writes it) and "1,234.50" is no
// number; under en_US and C "1,234.50" is 1234.5 and "10,40" is no number.
// A leading "-" or "+", surrounding blanks and an exponent ("1e3") are taken.
class NumberReader {
public:
    // The number the text names; nothing for text that is no number (the
    // empty text, "inf" and "nan" among it). A number too large for a double
    // ("1e400") gives an infinite value of its sign.
    static std::optional<double> Read(const QString& text, const QLocale& locale = QLocale());
    // The amount the text names, exact to four decimals (halves to even);
    // nothing for text that is no number or lies outside the money range.
    static std::optional<Currency> ReadMoney(const QString& text, const QLocale& locale = QLocale());
};

}  // namespace platform
