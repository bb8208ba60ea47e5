#pragma once

// Output formats of the report fields, and the named formats the layouts use
// on texts: "#,##0.00" and other number patterns, "Currency", "Fixed",
// "Standard", "Percent", "Short Date", "Long Date", "Medium Date" and custom
// date patterns ("dd-mmm-yyyy", "MMM"). Numbers use the locale's separators
// and currency; short dates show four-digit years (platform/core/Dates.h).

#include <QDate>
#include <QString>
#include <QVariant>

namespace platform::report {

// Formats a value: Null gives the empty text; a value the format does not
// fit (a text that is no number under "Currency", no date under "Short
// Date") comes back as its text, unchanged. An empty format gives the
// value's plain text (Booleans as "True"/"False").
QString FormatValue(const QVariant& value, const QString& format);

// Reads a text as a date: the locale's short date, ISO "yyyy-MM-dd", and the
// forms "15-Mar-2001" / "15 March 2001"; an invalid date when none fits.
QDate ReadDate(const QString& text);

}  // namespace platform::report
