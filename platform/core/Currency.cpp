#include "platform/core/Currency.h"

#include "platform/core/ComError.h"

#include <QRegularExpression>
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>

namespace platform {

void Currency::ThrowOverflow()
{
    throw ComError(errors::Overflow, QStringLiteral("Currency"), QStringLiteral("Overflow"));
}

Currency Currency::FromDouble(double value)
{
    if (!std::isfinite(value))
        ThrowOverflow();
    // Most stored amounts are the double nearest to a number of four decimals
    // at most (1234.5, 0.1): that number is the one the text below would
    // give. Below 1e11 no two such numbers share a double, and the product
    // rounds to the number of ten-thousandths without error; the quotient
    // tells whether the double is that number's.
    if (std::abs(value) < 1e11) {
        const double tenThousandths = std::nearbyint(value * 10000.0);
        if (tenThousandths / 10000.0 == value)
            return FromRaw(static_cast<qint64>(tenThousandths));
    }
    // The shortest text that reads back as this double, written out without
    // an exponent, is the decimal the number was written as (a stored 0.1 is
    // "0.1"); the largest double needs 309 digits.
    std::array<char, 400> digits{};
    const auto written = std::to_chars(digits.data(), digits.data() + digits.size(), value, std::chars_format::fixed);
    if (written.ec != std::errc())
        ThrowOverflow();
    const std::optional<Currency> amount =
        FromString(QString::fromLatin1(digits.data(), static_cast<qsizetype>(written.ptr - digits.data())));
    if (!amount)
        ThrowOverflow();
    return *amount;
}

std::optional<Currency> Currency::FromString(const QString& text)
{
    static const QRegularExpression re(QStringLiteral("^\\s*([+-]?)([0-9]*)(?:\\.([0-9]*))?\\s*$"));
    const auto m = re.match(text);
    if (!m.hasMatch() || (m.captured(2).isEmpty() && m.captured(3).isEmpty()))
        return std::nullopt;
    const bool negative = m.captured(1) == QLatin1String("-");
    const QString whole = m.captured(2);
    const QString fraction = m.captured(3);
    // The magnitude, unsigned and checked all the way, so that any amount of
    // the money range is read (the most negative one's magnitude is one more
    // than the largest amount) and one beyond it is no amount.
    quint64 magnitude = 0;
    for (const QChar digit : whole)
        if (__builtin_mul_overflow(magnitude, quint64{10}, &magnitude) ||
            __builtin_add_overflow(magnitude, static_cast<quint64>(digit.digitValue()), &magnitude))
            return std::nullopt;
    if (__builtin_mul_overflow(magnitude, quint64{10000}, &magnitude) ||
        __builtin_add_overflow(magnitude, fraction.left(4).leftJustified(4, QLatin1Char('0')).toULongLong(),
                               &magnitude))
        return std::nullopt;
    // Round on the fifth decimal, halves to even.
    if (fraction.size() > 4) {
        const int next = fraction.at(4).digitValue();
        const bool restNonZero = fraction.mid(5).contains(QRegularExpression(QStringLiteral("[1-9]")));
        if ((next > 5 || (next == 5 && (restNonZero || magnitude % 2 != 0))) &&
            __builtin_add_overflow(magnitude, 1, &magnitude))
            return std::nullopt;
    }
    const quint64 largest = static_cast<quint64>(std::numeric_limits<qint64>::max());
    if (magnitude > largest + (negative ? 1 : 0))
        return std::nullopt;
    return FromRaw(negative ? static_cast<qint64>(0 - magnitude) : static_cast<qint64>(magnitude));
}

QString Currency::ToString() const
{
    // Unsigned, so that the most negative amount has a magnitude too.
    const quint64 absRaw = m_raw < 0 ? 0 - static_cast<quint64>(m_raw) : static_cast<quint64>(m_raw);
    QString text = QString::number(absRaw / 10000);
    const quint64 frac = absRaw % 10000;
    if (frac != 0) {
        QString f = QStringLiteral("%1").arg(frac, 4, 10, QLatin1Char('0'));
        while (f.endsWith(QLatin1Char('0')))
            f.chop(1);
        text += QLatin1Char('.') + f;
    }
    return m_raw < 0 ? QLatin1Char('-') + text : text;
}

namespace {

using Wide = __int128;

constexpr qint64 kPowersOfTen[] = {1, 10, 100, 1000, 10000};

// The magnitude of a raw amount, for arithmetic that must hold the most
// negative amount's too.
quint64 Magnitude(qint64 raw) { return raw < 0 ? 0 - static_cast<quint64>(raw) : static_cast<quint64>(raw); }

// numerator / divisor (divisor > 0) rounded to the nearest whole number,
// halves to the even one.
Wide DivideHalfEven(Wide numerator, Wide divisor)
{
    Wide quotient = numerator / divisor;
    Wide remainder = numerator % divisor;
    if (remainder < 0) {
        remainder += divisor;
        --quotient;
    }
    const Wide twice = remainder * 2;
    if (twice > divisor || (twice == divisor && quotient % 2 != 0))
        ++quotient;
    return quotient;
}

Currency FromWide(Wide raw)
{
    if (raw > std::numeric_limits<qint64>::max() || raw < std::numeric_limits<qint64>::min())
        Currency::ThrowOverflow();
    return Currency::FromRaw(static_cast<qint64>(raw));
}

}  // namespace

QString Currency::FixedText(int decimals) const
{
    decimals = std::clamp(decimals, 0, 4);
    const quint64 unit = static_cast<quint64>(kPowersOfTen[4 - decimals]);
    // Halves away from zero; a 128-bit sum, so the range's ends round too.
    const unsigned __int128 rounded = (static_cast<unsigned __int128>(Magnitude(m_raw)) + unit / 2) / unit;
    const quint64 scale = static_cast<quint64>(kPowersOfTen[decimals]);
    const auto whole = static_cast<quint64>(rounded / scale);
    const auto fraction = static_cast<quint64>(rounded % scale);
    QString text = QString::number(whole);
    if (decimals > 0)
        text += QLatin1Char('.') + QStringLiteral("%1").arg(fraction, decimals, 10, QLatin1Char('0'));
    return m_raw < 0 && rounded != 0 ? QLatin1Char('-') + text : text;
}

QString Currency::ToCurrencyText(const QLocale& locale) const
{
    // The locale's own currency text of 1 (or -1) shows where its number
    // goes, with its sign, symbol and number of decimals; the figure itself
    // is written from the exact amount, never through a double.
    const bool negative = m_raw < 0;
    const QString sample = locale.toCurrencyString(negative ? -1.0 : 1.0);
    int decimals = 2;
    qsizetype at = -1;
    QString sampleNumber;
    for (int d = 4; d >= 0 && at < 0; --d) {
        sampleNumber = locale.toString(1.0, 'f', d);
        at = sample.indexOf(sampleNumber);
        decimals = d;
    }
    const QString plain = FixedText(decimals);
    const bool shownNegative = plain.startsWith(QLatin1Char('-'));
    const QString magnitude = shownNegative ? plain.mid(1) : plain;
    const QString whole = magnitude.section(QLatin1Char('.'), 0, 0);
    QString number = locale.toString(whole.toULongLong());
    if (decimals > 0) {
        QString fraction;
        for (const QChar digit : magnitude.section(QLatin1Char('.'), 1, 1))
            fraction += locale.toString(digit.digitValue());
        number += locale.decimalPoint() + fraction;
    }
    if (at < 0)  // a locale whose currency text shows no plain 1: its own text of the rounded figure
        return locale.toCurrencyString(plain.toDouble());
    // A figure that rounds to 0 shows no sign.
    const QString pattern = shownNegative || !negative ? sample : locale.toCurrencyString(1.0);
    if (!shownNegative && negative)
        at = pattern.indexOf(sampleNumber);
    return QString(pattern).replace(at, sampleNumber.size(), number);
}

Currency Currency::Midpoint(Currency a, Currency b)
{
    return FromWide(DivideHalfEven(static_cast<Wide>(a.m_raw) + b.m_raw, 2));
}

Currency Currency::DividedBy(qint64 divisor) const
{
    if (divisor == 0)
        throw ComError(errors::DivisionByZero, QStringLiteral("Currency"), QStringLiteral("Division by zero"));
    Wide numerator = m_raw;
    Wide denominator = divisor;
    if (denominator < 0) {
        numerator = -numerator;
        denominator = -denominator;
    }
    return FromWide(DivideHalfEven(numerator, denominator));
}

Currency ToCurrency(const QVariant& value)
{
    if (value.metaType() == QMetaType::fromType<Currency>())
        return value.value<Currency>();
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong: {
        qint64 raw = 0;
        const bool beyond = value.typeId() == QMetaType::ULongLong &&
                            value.toULongLong() > static_cast<quint64>(std::numeric_limits<qint64>::max());
        if (beyond || __builtin_mul_overflow(value.toLongLong(), qint64{10000}, &raw))
            Currency::ThrowOverflow();
        return Currency::FromRaw(raw);
    }
    case QMetaType::Double:
    case QMetaType::Float:
        return Currency::FromDouble(value.toDouble());
    case QMetaType::Bool:
        return Currency::FromRaw(value.toBool() ? -10000 : 0);  // True is -1
    case QMetaType::UnknownType:
        return Currency();  // Null: the caller rules on it before
    default:
        break;
    }
    const QString text = value.toString();
    if (auto c = Currency::FromString(text))
        return *c;
    // A number written otherwise ("1e3"), in the C locale: grouping marks
    // are no part of a number here, as a catalogue's text may come from any
    // locale.
    bool number = false;
    const double d = text.trimmed().toDouble(&number);
    if (number && std::isfinite(d))
        return Currency::FromDouble(d);
    throw ComError(errors::TypeMismatch, QStringLiteral("Currency"), QStringLiteral("Type mismatch"));
}

}  // namespace platform
