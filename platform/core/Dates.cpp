#include "platform/core/Dates.h"

#include "platform/core/DateReader.h"
#include "platform/core/Values.h"

#include <QLocale>
#include <QRegularExpression>

namespace platform {

namespace {
std::function<QDate()>& TodaySource()
{
    static std::function<QDate()> source;
    return source;
}
}  // namespace

QDate Today()
{
    auto& source = TodaySource();
    return source ? source() : QDate::currentDate();
}

void SetTodayForTesting(std::function<QDate()> source) { TodaySource() = std::move(source); }

QString ShortDateFormat()
{
    QString format = QLocale().dateFormat(QLocale::ShortFormat);
    // Widen any run of 'y' to exactly four.
    static const QRegularExpression years(QStringLiteral("y+"));
    format.replace(years, QStringLiteral("yyyy"));
    return format;
}

QString FormatShortDate(const QDate& date)
{
    return date.isValid() ? QLocale().toString(date, ShortDateFormat()) : QString();
}

QDate ParseShortDate(const QString& text) { return DateReader::Read(text); }

QString ToStoredDate(const QDate& date)
{
    return date.isValid() ? date.toString(QStringLiteral("yyyyMMdd")) : QString();
}

QDate FromStoredDate(const QString& stored)
{
    const QString t = stored.trimmed();
    if (t.size() != 8)
        return QDate();
    // Eight digits, as every stored date is, read without the format parser
    // (an export reads one per cell); anything else goes through it.
    int parts[3] = {0, 0, 0};
    const int widths[3] = {4, 2, 2};
    qsizetype at = 0;
    for (int p = 0; p < 3; ++p)
        for (int i = 0; i < widths[p]; ++i, ++at) {
            const char16_t ch = t[at].unicode();
            if (ch < u'0' || ch > u'9')
                return QDate::fromString(t, QStringLiteral("yyyyMMdd"));
            parts[p] = parts[p] * 10 + (ch - u'0');
        }
    return QDate(parts[0], parts[1], parts[2]);
}

namespace {

// Whole numbers only: the parts of a stored date.
bool WholeNumber(const QString& text, int& value)
{
    if (!platform::IsNumeric(text))
        return false;
    bool ok = false;
    const double number = text.trimmed().toDouble(&ok);
    if (!ok || number != static_cast<int>(number))
        return false;
    value = static_cast<int>(number);
    return true;
}

}  // namespace

namespace {

QString FormatStoredDateWith(const QString& storedDate, QString (*format)(const QDate&));

}  // namespace

QString FormatStoredDate(const QString& storedDate) { return FormatStoredDateWith(storedDate, FormatShortDate); }

QString TypedDateFormat()
{
    const QString format = ShortDateFormat();
    for (const QChar c : format)
        if (c != QLatin1Char('d') && c != QLatin1Char('M') && c != QLatin1Char('y') && c != QLatin1Char('-') &&
            c != QLatin1Char('.') && c != QLatin1Char('/'))
            return QStringLiteral("yyyy-MM-dd");
    // Months by number only: "MMM" is a month's name.
    if (format.contains(QStringLiteral("MMM")) || format.contains(QStringLiteral("ddd")))
        return QStringLiteral("yyyy-MM-dd");
    return format;
}

QString FormatTypedDate(const QDate& date)
{
    return date.isValid() ? QLocale().toString(date, TypedDateFormat()) : QString();
}

QString FormatStoredDateTyped(const QString& storedDate) { return FormatStoredDateWith(storedDate, FormatTypedDate); }

namespace {

QString FormatStoredDateWith(const QString& storedDate, QString (*format)(const QDate&))
{
    // Anything that is not a stored date is shown as it is.
    if (storedDate.size() != 8)
        return storedDate;
    int year = 0, middle = 0, last = 0;
    if (!WholeNumber(storedDate.left(4), year) || !WholeNumber(storedDate.mid(4, 2), middle) ||
        !WholeNumber(storedDate.mid(6, 2), last))
        return storedDate;
    int month = 0, day = 0;
    if (middle >= 13 && last >= 2 && last <= 11) {
        // Year, day, month.
        day = middle;
        month = last;
    } else {
        if (middle > 12 || middle < 1)
            return storedDate;
        month = middle;
        day = last;
    }
    const QDate date(year, month, day);
    if (date.isValid())
        return format(date);
    // A day that its month does not have: day, month name and year as built.
    return QStringLiteral("%1-%2-%3").arg(day).arg(QLocale().monthName(month, QLocale::ShortFormat)).arg(year);
}

}  // namespace

}  // namespace platform
