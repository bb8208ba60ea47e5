#include "platform/core/Currency.h"

#include <QRegularExpression>
#include <cmath>

namespace platform {

Currency Currency::FromDouble(double value)
{
    // The default rounding mode rounds halves to even, as the money conversion does.
    return FromRaw(static_cast<qint64>(std::nearbyint(value * 10000.0)));
}

std::optional<Currency> Currency::FromString(const QString& text)
{
    static const QRegularExpression re(QStringLiteral("^\\s*([+-]?)(\\d*)(?:\\.(\\d*))?\\s*$"));
    const auto m = re.match(text);
    if (!m.hasMatch() || (m.captured(2).isEmpty() && m.captured(3).isEmpty()))
        return std::nullopt;
    const bool negative = m.captured(1) == QLatin1String("-");
    QString whole = m.captured(2);
    QString fraction = m.captured(3);
    if (whole.size() > 14)
        return std::nullopt;
    qint64 raw = whole.isEmpty() ? 0 : whole.toLongLong() * 10000;
    QString four = fraction.left(4).leftJustified(4, QLatin1Char('0'));
    raw += four.toLongLong();
    // Round on the fifth decimal, halves to even.
    if (fraction.size() > 4) {
        const int next = fraction.at(4).digitValue();
        const bool restNonZero = fraction.mid(5).contains(QRegularExpression(QStringLiteral("[1-9]")));
        if (next > 5 || (next == 5 && (restNonZero || raw % 2 != 0)))
            ++raw;
    }
    return FromRaw(negative ? -raw : raw);
}

QString Currency::ToString() const
{
    const qint64 absRaw = m_raw < 0 ? -m_raw : m_raw;
    QString text = QString::number(absRaw / 10000);
    qint64 frac = absRaw % 10000;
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
    case QMetaType::ULongLong:
        return Currency::FromRaw(value.toLongLong() * 10000);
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
