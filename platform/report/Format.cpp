#include "platform/report/Format.h"

#include "platform/core/Currency.h"
#include "platform/core/Dates.h"
#include "platform/core/Values.h"

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <initializer_list>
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

// A number's plain text ("1234.5", "5.5", "1.5e+20") with the locale's
// decimal separator, as the collector writes numbers: no group separators.
QString InLocale(QString plain) { return plain.replace(QLatin1Char('.'), QLocale().decimalPoint()); }

QString PlainText(const QVariant& value)
{
    if (value.metaType() == QMetaType::fromType<Currency>())
        return InLocale(value.value<Currency>().ToString());
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Double:
    case QMetaType::Float:
        return InLocale(QString::number(value.toDouble(), 'g', 15));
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

bool IsDigitPlaceholder(QChar c) { return c == QLatin1Char('0') || c == QLatin1Char('#'); }

// The section of a pattern that formats the value: the second for a negative
// value and the third for zero, where the pattern has them. A negative value
// formatted by a section of its own shows no sign but the section's.
struct NumberSection {
    QString text;
    bool signInSection = false;
};

NumberSection ChooseSection(double value, const QString& format)
{
    const QStringList sections = FormatSections(format);
    if (value < 0 && sections.size() > 1 && !sections.at(1).isEmpty())
        return {sections.at(1), true};
    if (value == 0 && sections.size() > 2 && !sections.at(2).isEmpty())
        return {sections.at(2), false};
    return {sections.value(0), false};
}

// A section read into the literal text before and after its digit block and
// what the block asks of the digits.
struct NumberPattern {
    QString prefix;
    QString suffix;
    int minInt = 0;  // integer digits always shown ('0' before the point)
    int decimals = 0;  // decimal places at most
    int minDecimals = 0;  // decimal places always shown (up to the last '0')
    bool grouping = false;  // a ',' before the point
    bool percent = false;  // a '%' outside quotes
};

// Whether the character at `i` belongs to the digit block: a placeholder, or
// a ',' or '.' inside the block or just before a placeholder.
bool InDigitBlock(const QString& section, int i, bool seenDigits)
{
    const QChar c = section.at(i);
    if (IsDigitPlaceholder(c))
        return true;
    if (c != QLatin1Char(',') && c != QLatin1Char('.'))
        return false;
    return seenDigits || (i + 1 < section.size() && IsDigitPlaceholder(section.at(i + 1)));
}

void AddToDigitBlock(NumberPattern& pattern, QChar c, bool& seenPoint)
{
    if (c == QLatin1Char('.')) {
        seenPoint = true;
    } else if (c == QLatin1Char(',')) {
        pattern.grouping = pattern.grouping || !seenPoint;
    } else if (seenPoint) {
        ++pattern.decimals;
        if (c == QLatin1Char('0'))
            pattern.minDecimals = pattern.decimals;
    } else if (c == QLatin1Char('0')) {
        ++pattern.minInt;
    }
}

// Reads a section: quoted text and \x are literal; the first run of
// placeholders, points and commas is the digit block; everything else is
// literal text before or after it.
NumberPattern ReadNumberPattern(const QString& section)
{
    NumberPattern pattern;
    bool seenDigits = false, seenPoint = false, blockDone = false, quoted = false;
    for (int i = 0; i < section.size(); ++i) {
        const QChar c = section.at(i);
        QString& literal = seenDigits ? pattern.suffix : pattern.prefix;
        if (c == QLatin1Char('"')) {
            quoted = !quoted;
            continue;
        }
        if (quoted) {
            literal += c;
            continue;
        }
        if (c == QLatin1Char('\\') && i + 1 < section.size()) {
            literal += section.at(++i);
            continue;
        }
        if (!blockDone && InDigitBlock(section, i, seenDigits)) {
            seenDigits = true;
            AddToDigitBlock(pattern, c, seenPoint);
            continue;
        }
        blockDone = seenDigits;
        pattern.percent = pattern.percent || c == QLatin1Char('%');
        literal += c;
    }
    return pattern;
}

// The value without its sign, as a percentage where the pattern is one,
// rounded to the pattern's decimals (halves away from zero).
double RoundedMagnitude(double value, const NumberPattern& pattern)
{
    const double v = std::fabs(value) * (pattern.percent ? 100.0 : 1.0);
    const double scale = std::pow(10.0, pattern.decimals);
    return std::round(v * scale) / scale;
}

// The digits of a rounded magnitude's plain text ("1234.50", with the
// pattern's decimals) as the pattern shows them, with the locale's group
// separator and decimal point.
QString DigitsText(const QString& digits, const NumberPattern& pattern)
{
    QString intPart = digits.section(QLatin1Char('.'), 0, 0);
    QString fracPart = pattern.decimals > 0 ? digits.section(QLatin1Char('.'), 1, 1) : QString();
    while (fracPart.size() > pattern.minDecimals && fracPart.endsWith(QLatin1Char('0')))
        fracPart.chop(1);
    if (intPart == QLatin1String("0") && pattern.minInt == 0)
        intPart.clear();
    while (intPart.size() < pattern.minInt)
        intPart.prepend(QLatin1Char('0'));
    if (pattern.grouping)
        intPart = Group(intPart);
    if (fracPart.isEmpty())
        return intPart;
    return intPart + QLocale().decimalPoint() + fracPart;
}

// A number pattern such as "#,##0.00", "0.0%", "$#,##0;($#,##0)".
QString FormatNumber(double value, const QString& format)
{
    const NumberSection section = ChooseSection(value, format);
    const NumberPattern pattern = ReadNumberPattern(section.text);
    const double magnitude = RoundedMagnitude(value, pattern);
    const bool negative = value < 0 && !section.signInSection && magnitude != 0;
    return (negative ? QLocale().negativeSign() : QString()) + pattern.prefix +
           DigitsText(QString::number(magnitude, 'f', pattern.decimals), pattern) + pattern.suffix;
}

// Money by a number pattern, rounded from its exact value: 1236685.515 shows
// as 1,236,685.52 and the range's ends show every digit. A percentage, or
// more than four decimals, goes through the number.
QString FormatMoney(Currency amount, const QString& format)
{
    const NumberSection section = ChooseSection(amount.ToDouble(), format);
    const NumberPattern pattern = ReadNumberPattern(section.text);
    if (pattern.percent || pattern.decimals > 4)
        return FormatNumber(amount.ToDouble(), format);
    QString digits = amount.FixedText(pattern.decimals);
    const bool below = digits.startsWith(QLatin1Char('-'));
    if (below)
        digits.remove(0, 1);
    const bool negative = below && !section.signInSection;
    return (negative ? QLocale().negativeSign() : QString()) + pattern.prefix + DigitsText(digits, pattern) +
           pattern.suffix;
}

bool IsDatePattern(const QString& format)
{
    static const QRegularExpression letters(QStringLiteral("[dmyhnsDMYHNS]"));
    return format.contains(letters) && !IsNumberPattern(format);
}

QString TwoDigits(int value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); }

// An hour, minute or second: two digits for a doubled letter.
QString TimePart(int value, int run) { return run >= 2 ? TwoDigits(value) : QString::number(value); }

QString DayPart(const QDate& date, int run, const QLocale& locale)
{
    switch (run) {
    case 1:
        return QString::number(date.day());
    case 2:
        return TwoDigits(date.day());
    case 3:
        return locale.dayName(date.dayOfWeek(), QLocale::ShortFormat);
    case 4:
        return locale.dayName(date.dayOfWeek(), QLocale::LongFormat);
    default:
        return FormatShortDate(date);
    }
}

QString MonthPart(const QDate& date, int run, const QLocale& locale)
{
    switch (run) {
    case 1:
        return QString::number(date.month());
    case 2:
        return TwoDigits(date.month());
    case 3:
        return locale.monthName(date.month(), QLocale::ShortFormat);
    default:
        return locale.monthName(date.month(), QLocale::LongFormat);
    }
}

// "y" alone is the day of the year.
QString YearPart(const QDate& date, int run)
{
    if (run >= 3)
        return QStringLiteral("%1").arg(date.year(), 4, 10, QLatin1Char('0'));
    if (run == 2)
        return TwoDigits(date.year() % 100);
    return QString::number(date.dayOfYear());
}

// Copies the quoted text or the \-escaped character at `i` and moves `i`
// past it; false when `i` holds neither.
bool TakeLiteral(const QString& format, int& i, QString& out)
{
    const QChar c = format.at(i);
    if (c == QLatin1Char('"')) {
        const int end = static_cast<int>(format.indexOf(QLatin1Char('"'), i + 1));
        out += format.mid(i + 1, (end < 0 ? format.size() : end) - i - 1);
        i = end < 0 ? static_cast<int>(format.size()) : end + 1;
        return true;
    }
    if (c == QLatin1Char('\\') && i + 1 < format.size()) {
        out += format.at(i + 1);
        i += 2;
        return true;
    }
    return false;
}

// How many times the letter at `i` repeats there, in either case.
int RunLength(const QString& format, int i)
{
    const QChar lower = format.at(i).toLower();
    int run = 1;
    while (i + run < format.size() && format.at(i + run).toLower() == lower)
        ++run;
    return run;
}

// The text of one run of a letter. "m" or "mm" right after an hour are
// minutes, otherwise a month; `lastWasHour` follows the letters read.
QString PatternRun(QChar letter, int run, const QDateTime& when, const QLocale& locale, bool& lastWasHour)
{
    switch (letter.toLower().unicode()) {
    case 'd':
        lastWasHour = false;
        return DayPart(when.date(), run, locale);
    case 'm':
        if (!(lastWasHour && run <= 2))
            return MonthPart(when.date(), run, locale);
        [[fallthrough]];
    case 'n':
        lastWasHour = false;
        return TimePart(when.time().minute(), run);
    case 'y':
        lastWasHour = false;
        return YearPart(when.date(), run);
    case 'h':
        lastWasHour = true;
        return TimePart(when.time().hour(), run);
    case 's':
        lastWasHour = false;
        return TimePart(when.time().second(), run);
    default:
        return QString(run, letter);
    }
}

// A date pattern in the platform's letters: d dd ddd dddd, m mm mmm mmmm (M
// alike), yy yyyy, h hh, n nn, s ss; quoted text and \x are literal.
QString FormatDatePattern(const QDateTime& when, const QString& format)
{
    const QLocale locale;
    QString out;
    bool lastWasHour = false;
    for (int i = 0; i < format.size();) {
        if (TakeLiteral(format, i, out))
            continue;
        const int run = RunLength(format, i);
        out += PatternRun(format.at(i), run, when, locale, lastWasHour);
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

namespace {

bool IsOneOf(const QString& format, std::initializer_list<const char*> names)
{
    return std::any_of(names.begin(), names.end(), [&](const char* name) { return IsNamed(format, name); });
}

// A named number format; nothing when the format is none.
std::optional<QString> FormatNamedNumber(const QVariant& value, const QString& format)
{
    if (!IsOneOf(format, {"Currency", "Fixed", "Standard", "Percent", "General Number", "Scientific"}))
        return std::nullopt;
    const auto number = AsNumber(value);
    if (!number)
        return PlainText(value);
    const bool money = value.metaType() == QMetaType::fromType<Currency>();
    if (IsNamed(format, "Currency"))
        return money ? value.value<Currency>().ToCurrencyText() : QLocale().toCurrencyString(*number);
    if (money && IsOneOf(format, {"Fixed", "Standard"}))
        return FormatMoney(value.value<Currency>(),
                           IsNamed(format, "Fixed") ? QStringLiteral("0.00") : QStringLiteral("#,##0.00"));
    if (IsNamed(format, "Fixed"))
        return FormatNumber(*number, QStringLiteral("0.00"));
    if (IsNamed(format, "Standard"))
        return FormatNumber(*number, QStringLiteral("#,##0.00"));
    if (IsNamed(format, "Percent"))
        return FormatNumber(*number, QStringLiteral("0.00%"));
    if (IsNamed(format, "Scientific"))
        return InLocale(QString::number(*number, 'E', 2));
    return InLocale(QString::number(*number, 'g', 15));
}

// "Yes/No", "True/False" or "On/Off": the first word for a true value.
std::optional<QString> FormatNamedTruth(const QVariant& value, const QString& format)
{
    if (!IsOneOf(format, {"Yes/No", "True/False", "On/Off"}))
        return std::nullopt;
    const QStringList words = format.split(QLatin1Char('/'));
    return ToBool(value) ? words.at(0) : words.at(1);
}

// A named date format; nothing when the format is none.
std::optional<QString> FormatNamedDate(const QVariant& value, const QString& format)
{
    if (!IsOneOf(format, {"Short Date", "Long Date", "Medium Date", "General Date"}))
        return std::nullopt;
    const auto date = AsDate(value);
    if (!date)
        return PlainText(value);
    if (IsNamed(format, "Long Date"))
        return QLocale().toString(*date, QLocale::LongFormat);
    if (IsNamed(format, "Medium Date"))
        return FormatDatePattern(QDateTime(*date, QTime(0, 0)), QStringLiteral("dd-mmm-yy"));
    return FormatShortDate(*date);
}

// A pattern of number placeholders or of date letters; the plain text for a
// value the pattern does not fit, or for a format that is neither.
QString FormatPattern(const QVariant& value, const QString& format)
{
    if (IsNumberPattern(format)) {
        if (value.metaType() == QMetaType::fromType<Currency>())
            return FormatMoney(value.value<Currency>(), format);
        const auto number = AsNumber(value);
        return number ? FormatNumber(*number, format) : PlainText(value);
    }
    if (!IsDatePattern(format))
        return PlainText(value);
    QDateTime when;
    if (value.typeId() == QMetaType::QDateTime)
        when = value.toDateTime();
    else if (const auto date = AsDate(value))
        when = QDateTime(*date, QTime(0, 0));
    return when.isValid() ? FormatDatePattern(when, format) : PlainText(value);
}

}  // namespace

QString FormatValue(const QVariant& value, const QString& format)
{
    if (!value.isValid() || value.isNull())
        return QString();
    const QString f = format.trimmed();
    if (f.isEmpty())
        return PlainText(value);
    if (auto text = FormatNamedNumber(value, f))
        return *text;
    if (auto text = FormatNamedTruth(value, f))
        return *text;
    if (auto text = FormatNamedDate(value, f))
        return *text;
    return FormatPattern(value, f);
}

}  // namespace platform::report
