#pragma once

#include <QDate>
#include <QString>
#include <functional>

namespace platform {

// Today's date; tests may fix it.
QDate Today();
void SetTodayForTesting(std::function<QDate()> source);

// The locale's short date format, widened to a four-digit year so that reading
// a shown date back gives the date written.
QString ShortDateFormat();
QString FormatShortDate(const QDate& date);
// What the collector typed in a date box: see DateReader.
QDate ParseShortDate(const QString& text);

// Stored dates: "YYYYMMDD", so that text order is date order.
QString ToStoredDate(const QDate& date);
QDate FromStoredDate(const QString& stored);
// A stored date in the short date format; "YYYYDDMM" is read too when the
// middle pair cannot be a month. Anything that is not a stored date comes back
// unchanged; a day its month lacks comes back as day, month name and year.
QString FormatStoredDate(const QString& storedDate);

// The form the date boxes show a date in, so that it can be typed back as
// shown through their key filter (digits, "-", "." and "/"): the short date
// format where it is written so (en_US, de_DE, fr_FR, ...), otherwise (the C
// locale's "17 Dec 2026", a format with month names or other marks) ISO
// yyyy-MM-dd, which DateReader reads in every locale.
QString TypedDateFormat();
QString FormatTypedDate(const QDate& date);
// FormatStoredDate in that form.
QString FormatStoredDateTyped(const QString& storedDate);

}  // namespace platform
