#include "platform/report/Format.h"

#include "platform/core/Currency.h"
#include "platform/core/Dates.h"
#include "platform/core/Values.h"

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>
#include <cmath>
#include <optional>

namespace platform::report {

namespace {

bool IsNamed(const QString& format, const char* name)
{
    return format.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

// The value as a number, when it is one: numbers, money, and texts that read
// as numbers (with or without the locale's group separators).
std::optional<double> AsNumber(const QVariant& value)
{
    if (value.metaType() == QMetaType::fromType<Currency>())
        return value.value<Currency>().ToDouble();
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return value.toDouble();
    case QMetaType::Bool:
        return value.toBool() ? -1.0 : 0.0;
    case QMetaType::QString: {
        const QString t = value.toString().trimmed();
        if (t.isEmpty())
            return std::nullopt;
        bool ok = false;
        double d = t.toDouble(&ok);
        if (ok)
            return d;
        d = QLocale().toDouble(t, &ok);
        if (ok)
            return d;
        // A number written in the currency format of the locale.
        QString bare = t;
        bare.remove(QLocale().currencySymbol());
        bare = bare.trimmed();
        bool negative = false;
        if (bare.startsWith(QLatin1Char('(')) && bare.endsWith(QLatin1Char(')'))) {
            negative = true;
            bare = bare.mid(1, bare.size() - 2).trimmed();
        }
        if (bare != t) {
            d = QLocale().toDouble(bare, &ok);
            if (ok)
                return negative ? -d : d;
        }
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

std::optional<QDate> AsDate(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::QDate:
        return value.toDate();
    case QMetaType::QDateTime:
        return value.toDateTime().date();
    case QMetaType::QString: {
        const QDate d = ReadDate(value.toString());
        if (d.isValid())
            return d;
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

QString PlainText(const QVariant& value)
{
    if (value.metaType() == QMetaType::fromType<Currency>())
        return value.value<Currency>().ToString();
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Double:
    case QMetaType::Float:
        return QString::number(value.toDouble(), 'g', 15);
    case QMetaType::QDate:
        return FormatShortDate(value.toDate());
    case QMetaType::QDateTime:
        return FormatShortDate(value.toDateTime().date());
    default:
        return value.toString();
    }
}

// Splits a format at ';' outside quotes.
QStringList FormatSections(const QString& format)
{
    QStringList sections;
    QString current;
    bool quoted = false;
    for (int i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        if (c == QLatin1Char('\\') && i + 1 < format.size()) {
            current += c;
            current += format.at(++i);
            continue;
        }
        if (c == QLatin1Char(';') && !quoted) {
            sections << current;
            current.clear();
            continue;
        }
        current += c;
    }
    sections << current;
    return sections;
}

bool IsNumberPattern(const QString& format)
{
    bool quoted = false;
    for (int i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        else if (c == QLatin1Char('\\'))
            ++i;
        else if (!quoted && (c == QLatin1Char('0') || c == QLatin1Char('#')))
            return true;
    }
    return false;
}

QString Group(const QString& digits)
{
    const QString separator = QLocale().groupSeparator();
    QString out;
    const int n = digits.size();
    for (int i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            out += separator;
        out += digits.at(i);
    }
    return out;
}

// A number pattern such as "#,##0.00", "0.0%", "$#,##0;($#,##0)".
QString FormatNumber(double value, const QString& format)
{
    const QStringList sections = FormatSections(format);
    QString section = sections.value(0);
    bool signInSection = false;
    if (value < 0 && sections.size() > 1 && !sections.at(1).isEmpty()) {
        section = sections.at(1);
        signInSection = true;
    } else if (value == 0 && sections.size() > 2 && !sections.at(2).isEmpty()) {
        section = sections.at(2);
    }

    // Split the section into the literal text before, the digit block and after.
    QString prefix, suffix;
    int minInt = 0, decimals = 0, minDecimals = 0;
    bool grouping = false, percent = false, seenDigits = false, seenPoint = false, blockDone = false;
    bool quoted = false;
    for (int i = 0; i < section.size(); ++i) {
        const QChar c = section.at(i);
        QString& literal = seenDigits ? suffix : prefix;
        if (quoted) {
            if (c == QLatin1Char('"'))
                quoted = false;
            else
                literal += c;
            continue;
        }
        if (c == QLatin1Char('"')) {
            quoted = true;
            continue;
        }
        if (c == QLatin1Char('\\') && i + 1 < section.size()) {
            literal += section.at(++i);
            continue;
        }
        const bool digitChar = c == QLatin1Char('0') || c == QLatin1Char('#');
        if (!blockDone &&
            (digitChar || ((c == QLatin1Char(',') || c == QLatin1Char('.')) &&
                           (seenDigits || (i + 1 < section.size() && (section.at(i + 1) == QLatin1Char('0') ||
                                                                      section.at(i + 1) == QLatin1Char('#'))))))) {
            seenDigits = true;
            if (c == QLatin1Char('.')) {
                seenPoint = true;
            } else if (c == QLatin1Char(',')) {
                if (!seenPoint)
                    grouping = true;
            } else if (seenPoint) {
                ++decimals;
                if (c == QLatin1Char('0'))
                    minDecimals = decimals;
            } else if (c == QLatin1Char('0')) {
                ++minInt;
            }
            continue;
        }
        if (seenDigits)
            blockDone = true;
        if (c == QLatin1Char('%'))
            percent = true;
        literal += c;
    }

    double v = std::fabs(value) * (percent ? 100.0 : 1.0);
    const double scale = std::pow(10.0, decimals);
    v = std::round(v * scale) / scale;  // halves away from zero
    QString digits = QString::number(v, 'f', decimals);
    QString intPart = digits.section(QLatin1Char('.'), 0, 0);
    QString fracPart = decimals > 0 ? digits.section(QLatin1Char('.'), 1, 1) : QString();
    while (fracPart.size() > minDecimals && fracPart.endsWith(QLatin1Char('0')))
        fracPart.chop(1);
    if (intPart == QLatin1String("0") && minInt == 0)
        intPart.clear();
    while (intPart.size() < minInt)
        intPart.prepend(QLatin1Char('0'));
    if (grouping)
        intPart = Group(intPart);
    QString number = intPart;
    if (!fracPart.isEmpty())
        number += QLocale().decimalPoint() + fracPart;
    const bool negative = value < 0 && !signInSection && (v != 0);
    return (negative ? QLocale().negativeSign() : QString()) + prefix + number + suffix;
}

bool IsDatePattern(const QString& format)
{
    static const QRegularExpression letters(QStringLiteral("[dmyhnsDMYHNS]"));
    return format.contains(letters) && !IsNumberPattern(format);
}

// A date pattern in the platform's letters: d dd ddd dddd, m mm mmm mmmm (M
// alike), yy yyyy, h hh, n nn, s ss; quoted text and \x are literal.
QString FormatDatePattern(const QDateTime& when, const QString& format)
{
    const QLocale locale;
    const QDate date = when.date();
    const QTime time = when.time();
    QString out;
    bool lastWasHour = false;
    for (int i = 0; i < format.size();) {
        const QChar c = format.at(i);
        if (c == QLatin1Char('"')) {
            const int end = format.indexOf(QLatin1Char('"'), i + 1);
            out += format.mid(i + 1, (end < 0 ? format.size() : end) - i - 1);
            i = end < 0 ? format.size() : end + 1;
            continue;
        }
        if (c == QLatin1Char('\\') && i + 1 < format.size()) {
            out += format.at(i + 1);
            i += 2;
            continue;
        }
        const QChar lower = c.toLower();
        int run = 1;
        while (i + run < format.size() && format.at(i + run).toLower() == lower)
            ++run;
        if (lower == QLatin1Char('d')) {
            if (run == 1)
                out += QString::number(date.day());
            else if (run == 2)
                out += QStringLiteral("%1").arg(date.day(), 2, 10, QLatin1Char('0'));
            else if (run == 3)
                out += locale.dayName(date.dayOfWeek(), QLocale::ShortFormat);
            else if (run == 4)
                out += locale.dayName(date.dayOfWeek(), QLocale::LongFormat);
            else
                out += FormatShortDate(date);
            lastWasHour = false;
        } else if (lower == QLatin1Char('m') && !(lastWasHour && run <= 2)) {
            if (run == 1)
                out += QString::number(date.month());
            else if (run == 2)
                out += QStringLiteral("%1").arg(date.month(), 2, 10, QLatin1Char('0'));
            else if (run == 3)
                out += locale.monthName(date.month(), QLocale::ShortFormat);
            else
                out += locale.monthName(date.month(), QLocale::LongFormat);
        } else if (lower == QLatin1Char('m') || lower == QLatin1Char('n')) {
            out += run >= 2 ? QStringLiteral("%1").arg(time.minute(), 2, 10, QLatin1Char('0'))
                            : QString::number(time.minute());
            lastWasHour = false;
        } else if (lower == QLatin1Char('y')) {
            if (run >= 3)
                out += QStringLiteral("%1").arg(date.year(), 4, 10, QLatin1Char('0'));
            else if (run == 2)
                out += QStringLiteral("%1").arg(date.year() % 100, 2, 10, QLatin1Char('0'));
            else
                out += QString::number(date.dayOfYear());
            lastWasHour = false;
        } else if (lower == QLatin1Char('h')) {
            out += run >= 2 ? QStringLiteral("%1").arg(time.hour(), 2, 10, QLatin1Char('0'))
                            : QString::number(time.hour());
            lastWasHour = true;
        } else if (lower == QLatin1Char('s')) {
            out += run >= 2 ? QStringLiteral("%1").arg(time.second(), 2, 10, QLatin1Char('0'))
                            : QString::number(time.second());
            lastWasHour = false;
        } else {
            out += QString(run, c);
        }
        i += run;
    }
    return out;
}

int MonthFromName(const QString& name)
{
    const QString n = name.toCaseFolded();
    if (n.size() < 3)
        return 0;
    for (const QLocale& locale : {QLocale(), QLocale::c()})
        for (int m = 1; m <= 12; ++m)
            for (auto f : {QLocale::ShortFormat, QLocale::LongFormat}) {
                QString candidate = locale.monthName(m, f).toCaseFolded();
                if (candidate.endsWith(QLatin1Char('.')))
                    candidate.chop(1);
                if (candidate == n)
                    return m;
            }
    return 0;
}

}  // namespace

QDate ReadDate(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return QDate();
    QDate d = ParseShortDate(t);
    if (d.isValid())
        return d;
    d = QDate::fromString(t, Qt::ISODate);
    if (d.isValid())
        return d;
    static const QRegularExpression named(
        QStringLiteral("^(\\d{1,2})[-\\s/.]+([^\\d\\s\\-/.]+)\\.?[-\\s/.]+(\\d{2}|\\d{4})$"));
    const auto m = named.match(t);
    if (m.hasMatch()) {
        const int month = MonthFromName(m.captured(2));
        int year = m.captured(3).toInt();
        if (m.captured(3).size() == 2)
            year += year < 30 ? 2000 : 1900;
        if (month > 0)
            return QDate(year, month, m.captured(1).toInt());
    }
    // Day, month and year as numbers ("25-3-2001"): in the locale's order,
    // unless only the other order makes a date.
    static const QRegularExpression numeric(QStringLiteral("^(\\d{1,2})[-/.](\\d{1,2})[-/.](\\d{2}|\\d{4})$"));
    const auto n = numeric.match(t);
    if (n.hasMatch()) {
        int a = n.captured(1).toInt(), b = n.captured(2).toInt(), year = n.captured(3).toInt();
        if (n.captured(3).size() == 2)
            year += year < 30 ? 2000 : 1900;
        const bool monthFirst = QLocale().dateFormat(QLocale::ShortFormat).trimmed().startsWith(QLatin1Char('M'));
        QDate d1 = monthFirst ? QDate(year, a, b) : QDate(year, b, a);
        if (d1.isValid())
            return d1;
        return monthFirst ? QDate(year, b, a) : QDate(year, a, b);
    }
    return QDate();
}

QString FormatValue(const QVariant& value, const QString& format)
{
    if (!value.isValid() || value.isNull())
        return QString();
    const QString f = format.trimmed();
    if (f.isEmpty())
        return PlainText(value);

    // Named number formats.
    const char* numberNames[] = {"Currency", "Fixed", "Standard", "Percent", "General Number", "Scientific"};
    for (const char* name : numberNames) {
        if (!IsNamed(f, name))
            continue;
        const auto number = AsNumber(value);
        if (!number)
            return PlainText(value);
        if (IsNamed(f, "Currency"))
            return QLocale().toCurrencyString(*number);
        if (IsNamed(f, "Fixed"))
            return FormatNumber(*number, QStringLiteral("0.00"));
        if (IsNamed(f, "Standard"))
            return FormatNumber(*number, QStringLiteral("#,##0.00"));
        if (IsNamed(f, "Percent"))
            return FormatNumber(*number, QStringLiteral("0.00%"));
        if (IsNamed(f, "Scientific"))
            return QString::number(*number, 'E', 2);
        return QString::number(*number, 'g', 15);
    }
    if (IsNamed(f, "Yes/No") || IsNamed(f, "True/False") || IsNamed(f, "On/Off")) {
        const bool b = ToBool(value);
        const QStringList words = f.split(QLatin1Char('/'));
        return b ? words.at(0) : words.at(1);
    }

    // Named date formats.
    const char* dateNames[] = {"Short Date", "Long Date", "Medium Date", "General Date"};
    for (const char* name : dateNames) {
        if (!IsNamed(f, name))
            continue;
        const auto date = AsDate(value);
        if (!date)
            return PlainText(value);
        if (IsNamed(f, "Long Date"))
            return QLocale().toString(*date, QLocale::LongFormat);
        if (IsNamed(f, "Medium Date"))
            return FormatDatePattern(QDateTime(*date, QTime(0, 0)), QStringLiteral("dd-mmm-yy"));
        return FormatShortDate(*date);
    }

    if (IsNumberPattern(f)) {
        const auto number = AsNumber(value);
        return number ? FormatNumber(*number, f) : PlainText(value);
    }
    if (IsDatePattern(f)) {
        QDateTime when;
        if (value.typeId() == QMetaType::QDateTime)
            when = value.toDateTime();
        else if (const auto date = AsDate(value))
            when = QDateTime(*date, QTime(0, 0));
        if (!when.isValid())
            return PlainText(value);
        return FormatDatePattern(when, f);
    }
    return PlainText(value);
}

}  // namespace platform::report
