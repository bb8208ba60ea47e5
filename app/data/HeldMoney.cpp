#include "data/HeldMoney.h"

#include "platform/core/ComError.h"

HeldMoney HeldMoney::Read(const QVariant& value)
{
    if (value.metaType() == QMetaType::fromType<platform::Currency>())
        return value.value<platform::Currency>();
    try {
        return platform::ToCurrency(value);
    } catch (const platform::ComError& e) {
        if (e.Number() != platform::errors::Overflow)
            throw;
        return PastTheRange(value.toDouble() < 0 ? -1 : 1);
    }
}

platform::Currency HeldMoney::Amount() const
{
    if (m_past != 0)
        platform::Currency::ThrowOverflow();
    return m_amount;
}

QString HeldMoney::Words() { return QStringLiteral("Out of range"); }

QString HeldMoney::Explained(int past)
{
    return past < 0 ? QStringLiteral("The amount stored here is below the smallest amount Railkeep can hold.")
                    : QStringLiteral("The amount stored here is more than the largest amount Railkeep can hold.");
}
