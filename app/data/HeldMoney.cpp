/*
 * Turns a stored money value into one of three states: an amount, a side of the range, or the text
 * itself. Read lets the conversion fail and sorts the error into a state, so the failure surfaces
 * only when Amount is called.
 */
#include "data/HeldMoney.h"

#include "platform/core/ComError.h"

HeldMoney HeldMoney::Read(const QVariant& value)
{
    if (value.metaType() == QMetaType::fromType<platform::Currency>())
        return value.value<platform::Currency>();
    try {
        return platform::ToCurrency(value);
    } catch (const platform::ComError& e) {
        // "abc" ends here with its text kept for Explained; errors other than these two go on to
        // the caller.
        if (e.Number() == platform::errors::TypeMismatch)
            return NotANumber(value.toString());
        if (e.Number() != platform::errors::Overflow)
            throw;
        // The double serves only for its sign: -1e20 gives -1.
        return PastTheRange(value.toDouble() < 0 ? -1 : 1);
    }
}

platform::Currency HeldMoney::Amount() const
{
    if (m_past != 0)
        platform::Currency::ThrowOverflow();
    if (m_text)
        throw platform::ComError(platform::errors::TypeMismatch, QStringLiteral("RailkeepData"),
                                 QStringLiteral("Type mismatch"));
    return m_amount;
}

// Ask only when IsAmount is false, since a real amount would also read "Out of range".
QString HeldMoney::Words() const { return m_text ? QStringLiteral("Not an amount") : QStringLiteral("Out of range"); }

QString HeldMoney::Explained() const
{
    if (m_text)
        return m_text->trimmed().isEmpty()
                   ? QStringLiteral("The value stored here is empty: it is not an amount.")
                   : QStringLiteral("The value stored here is not an amount: \"%1\".").arg(*m_text);
    return m_past < 0 ? QStringLiteral("The amount stored here is below the smallest amount Railkeep can hold.")
                      : QStringLiteral("The amount stored here is more than the largest amount Railkeep can hold.");
}
