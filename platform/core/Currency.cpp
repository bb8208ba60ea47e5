#include "platform/core/Currency.h"

#include "platform/core/ComError.h"

#include <QRegularExpression>
#include <cmath>
#include <limits>

namespace platform {

void Currency::ThrowOverflow()
{
    throw ComError(errors::Overflow, QStringLiteral("Currency"), QStringLiteral("Overflow"));
}

Currency Currency::FromDouble(double value)
{
    // The default rounding mode rounds halves to even, as the money conversion does.
    const double raw = std::nearbyint(value * 10000.0);
    // 2^63 is the first double past the range; a cast beyond it has no defined result.
    constexpr double kLimit = 9223372036854775808.0;
    if (!std::isfinite(raw) || raw >= kLimit || raw < -kLimit)
        ThrowOverflow();
    return FromRaw(static_cast<qint64>(raw));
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
    // Checked all the way, so that any amount of the money range is read and
    // one beyond it is no amount.
    qint64 raw = 0;
    for (const QChar digit : whole)
        if (__builtin_mul_overflow(raw, qint64{10}, &raw) || __builtin_add_overflow(raw, digit.digitValue(), &raw))
            return std::nullopt;
    if (__builtin_mul_overflow(raw, qint64{10000}, &raw) ||
        __builtin_add_overflow(raw, fraction.left(4).leftJustified(4, QLatin1Char('0')).toLongLong(), &raw))
        return std::nullopt;
    // Round on the fifth decimal, halves to even.
    if (fraction.size() > 4) {
        const int next = fraction.at(4).digitValue();
        const bool restNonZero = fraction.mid(5).contains(QRegularExpression(QStringLiteral("[1-9]")));
        if ((next > 5 || (next == 5 && (restNonZero || raw % 2 != 0))) && __builtin_add_overflow(raw, 1, &raw))
            return std::nullopt;
    }
    return FromRaw(negative ? -raw : raw);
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
    default:
        break;
    }
    if (auto c = Currency::FromString(value.toString()))
        return *c;
    return Currency();
}

}  // namespace platform
