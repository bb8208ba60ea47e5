#include "platform/core/Dates.h"

#include "platform/core/DateReader.h"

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
    return QDate::fromString(t, QStringLiteral("yyyyMMdd"));
}

}  // namespace platform
