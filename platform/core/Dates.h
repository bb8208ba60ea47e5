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

}  // namespace platform
