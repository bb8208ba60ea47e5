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

}  // namespace platform
