#include "platform/core/NumberReader.h"

#include "platform/core/ComError.h"

#include <QRegularExpression>
#include <cmath>

namespace platform {

namespace {

// What a text says: its sign, its digits as plain decimal text ("1234.5",
// "1e3") and the number they make; or a number too large for a double.
struct Reading {
    bool negative = false;
    bool tooLarge = false;
    QString plain;
    double value = 0;
};

bool StartsWithSign(const QString& text, const QLocale& locale, bool* negative)
{
    if (text.startsWith(locale.negativeSign()) || text.startsWith(QLatin1Char('-'))) {
        *negative = !*negative;
        return true;
    }
    return text.startsWith(locale.positiveSign()) || text.startsWith(QLatin1Char('+'));
}

// One way of reading the unsigned digits: true when the locale takes them,
// or when they are a number too large for a double.
bool ReadAs(const QLocale& locale, const QString& digits, Reading* reading)
{
    bool ok = false;
    const double value = locale.toDouble(digits, &ok);
    if (!ok) {
        // A well-formed number beyond the doubles is read as infinity but not
        // taken; "inf" itself is taken, and is no number here.
        if (!std::isinf(value))
            return false;
        reading->tooLarge = true;
        return true;
    }
    if (!std::isfinite(value))
        return false;
    reading->value = value;
    reading->plain = digits;
    if (locale.groupSeparator() != locale.decimalPoint())
        reading->plain.remove(locale.groupSeparator());
    reading->plain.replace(locale.decimalPoint(), QStringLiteral("."));
    return true;
}

std::optional<Reading> ReadText(const QString& text, const QLocale& locale)
{
    Reading reading;
    QString t = text.trimmed();
    // A negative amount may be shown in brackets.
    if (t.size() > 1 && t.startsWith(QLatin1Char('(')) && t.endsWith(QLatin1Char(')'))) {
        reading.negative = true;
        t = t.mid(1, t.size() - 2).trimmed();
    }
    for (const QString& symbol :
         {locale.currencySymbol(QLocale::CurrencySymbol), locale.currencySymbol(QLocale::CurrencyIsoCode),
          locale.currencySymbol(QLocale::CurrencyDisplayName)})
        if (!symbol.isEmpty())
            t.remove(symbol);
    t = t.trimmed();
    if (StartsWithSign(t, locale, &reading.negative))
        t = t.mid(1).trimmed();
    // One sign only, and digits or a decimal point after it.
    if (t.isEmpty() || !(t.at(0).isDigit() || t.startsWith(locale.decimalPoint()) || t.at(0) == QLatin1Char('.')))
        return std::nullopt;

    if (ReadAs(locale, t, &reading))
        return reading;
    QLocale point = QLocale::c();
    point.setNumberOptions(QLocale::RejectGroupSeparator);
    if (ReadAs(point, t, &reading))
        return reading;
    // A thousands separator out of its place ("10,40" where "," groups
    // thousands) makes no number: dropping it would multiply the amount.
    return std::nullopt;
}

}  // namespace

std::optional<double> NumberReader::Read(const QString& text, const QLocale& locale)
{
    const auto reading = ReadText(text, locale);
    if (!reading)
        return std::nullopt;
    const double value = reading->tooLarge ? HUGE_VAL : reading->value;
    return reading->negative ? -value : value;
}

std::optional<Currency> NumberReader::ReadMoney(const QString& text, const QLocale& locale)
{
    const auto reading = ReadText(text, locale);
    if (!reading || reading->tooLarge)
        return std::nullopt;
    static const QRegularExpression plainDigits(QStringLiteral("^[0-9]*\\.?[0-9]*$"));
    std::optional<Currency> amount;
    if (plainDigits.match(reading->plain).hasMatch()) {
        // Exact; nothing beyond the money range.
        amount = Currency::FromString(reading->plain);
        if (!amount)
            return std::nullopt;
    } else {
        // An exponent, or digits of another script: through the number.
        try {
            amount = Currency::FromDouble(reading->value);
        } catch (const ComError&) {
            return std::nullopt;
        }
    }
    return reading->negative ? Currency() - *amount : *amount;
}

}  // namespace platform
