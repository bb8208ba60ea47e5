#pragma once

#include <QDate>
#include <QLocale>
#include <QString>

namespace platform {

// The one reader of the dates the collector types, used by every date box of
// the program. It accepts:
//   - the locale's short form, with two- or four-digit years (one or two
//     digits for day and month where the form is numeric);
//   - ISO yyyy-MM-dd;
//   - the forms the program itself shows dates in (the short form widened to a
//     four-digit year) and the locale's long form;
//   - under the C locale also M/d/yy, the numeric form of its system default.
// Two-digit years fall in 1930 to 2029. Anything else, or a date that does not
// exist (31 February), gives an invalid date.
class DateReader {
public:
    static QDate Read(const QString& text, const QLocale& locale = QLocale());

    // The century window of two-digit years: 30..99 are 19xx, 00..29 20xx.
    static int FullYear(int twoDigitYear);
};

}  // namespace platform
