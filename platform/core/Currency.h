#pragma once

#include <QLocale>
#include <QMetaType>
#include <QString>
#include <QVariant>
#include <optional>

namespace platform {

// Money as an exact fixed-point value with four decimals (ten-thousandths).
class Currency {
public:
    constexpr Currency() = default;
    static constexpr Currency FromRaw(qint64 tenThousandths)
    {
        Currency c;
        c.m_raw = tenThousandths;
        return c;
    }
    // The nearest ten-thousandth of the number's shortest decimal text (the
    // text that reads back as the same double), halves to even, as the money
    // conversion does: a stored 1236685.515 is 1236685.5150, never the
    // binary neighbour below it. A value outside the money range raises
    // ComError Overflow.
    static Currency FromDouble(double value);
    // Raises ComError Overflow (6), "Overflow".
    [[noreturn]] static void ThrowOverflow();
    // Reads "1234.5678", "-0.5", "12" exactly, every amount ToString writes
    // among them (the most negative too); nothing for text that is not a
    // number or lies outside the money range.
    static std::optional<Currency> FromString(const QString& text);

    constexpr qint64 Raw() const { return m_raw; }
    double ToDouble() const { return static_cast<double>(m_raw) / 10000.0; }
    // Plain decimal text with the trailing zeros of the fraction removed ("1.5", "12").
    QString ToString() const;
    // Plain decimal text with exactly `decimals` (0 to 4) decimals, rounded
    // halves away from zero as amounts are shown: "1236685.52" for
    // 1236685.515. Exact over the whole range; "-" before a figure below 0.
    QString FixedText(int decimals) const;
    // The amount in the locale's currency format ("$1,236,685.52",
    // "1.236.685,52 €", "($5.00)"), rounded to the locale's currency decimals
    // as FixedText rounds: exact over the whole range.
    QString ToCurrencyText(const QLocale& locale = QLocale()) const;

    // The middle of two amounts, exact: their sum halved, a half of the last
    // decimal going to the even one. Always an amount, at the range's ends too.
    static Currency Midpoint(Currency a, Currency b);
    // The amount divided by a count, rounded to four decimals, halves to
    // even. Dividing by 0 raises ComError "Division by zero" (11); the most
    // negative amount divided by -1 raises ComError Overflow (6).
    Currency DividedBy(qint64 divisor) const;

    // The sum or the difference, or nothing when it leaves the money range.
    static std::optional<Currency> Sum(Currency a, Currency b)
    {
        qint64 sum = 0;
        if (__builtin_add_overflow(a.m_raw, b.m_raw, &sum))
            return std::nullopt;
        return FromRaw(sum);
    }
    static std::optional<Currency> Difference(Currency a, Currency b)
    {
        qint64 difference = 0;
        if (__builtin_sub_overflow(a.m_raw, b.m_raw, &difference))
            return std::nullopt;
        return FromRaw(difference);
    }
    // Sums and differences are checked: one that leaves the money range raises
    // ComError Overflow (6) instead of wrapping round to a wrong amount.
    friend Currency operator+(Currency a, Currency b)
    {
        const std::optional<Currency> sum = Sum(a, b);
        if (!sum)
            ThrowOverflow();
        return *sum;
    }
    friend Currency operator-(Currency a, Currency b)
    {
        const std::optional<Currency> difference = Difference(a, b);
        if (!difference)
            ThrowOverflow();
        return *difference;
    }
    friend constexpr bool operator==(Currency a, Currency b) { return a.m_raw == b.m_raw; }
    friend constexpr auto operator<=>(Currency a, Currency b) { return a.m_raw <=> b.m_raw; }

private:
    qint64 m_raw = 0;
};

// Reads a variant holding a Currency, a number or numeric text as money
// ("12.5", "-3", "1e3"). A number outside the money range raises ComError
// Overflow (6); text that is no number ("abc", "1,234.50", the empty text)
// raises ComError "Type mismatch" (13), never reads as 0.
Currency ToCurrency(const QVariant& value);

}  // namespace platform

Q_DECLARE_METATYPE(platform::Currency)
