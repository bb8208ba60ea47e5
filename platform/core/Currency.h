#pragma once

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
    // Rounds to four decimals, halves to even, as the money conversion does.
    static Currency FromDouble(double value);
    // Reads "1234.5678", "-0.5", "12" exactly; nothing for text that is not a number.
    static std::optional<Currency> FromString(const QString& text);

    constexpr qint64 Raw() const { return m_raw; }
    double ToDouble() const { return static_cast<double>(m_raw) / 10000.0; }
    // Plain decimal text with the trailing zeros of the fraction removed ("1.5", "12").
    QString ToString() const;

    friend constexpr Currency operator+(Currency a, Currency b) { return FromRaw(a.m_raw + b.m_raw); }
    friend constexpr Currency operator-(Currency a, Currency b) { return FromRaw(a.m_raw - b.m_raw); }
    friend constexpr bool operator==(Currency a, Currency b) { return a.m_raw == b.m_raw; }
    friend constexpr auto operator<=>(Currency a, Currency b) { return a.m_raw <=> b.m_raw; }

private:
    qint64 m_raw = 0;
};

// Reads a variant holding a Currency, a number or numeric text as money.
Currency ToCurrency(const QVariant& value);

}  // namespace platform

Q_DECLARE_METATYPE(platform::Currency)
