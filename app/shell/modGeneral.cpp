/*
 * Turns a Null value into an empty text or a 16-bit zero, and passes other values through
 * unchanged.
 */
#include "shell/modGeneral.h"

#include "platform/core/Values.h"

namespace modGeneral {

QVariant NullToEmpty(const QVariant& value)
{
    return platform::IsNull(value) ? QVariant(QString()) : value;
}

QVariant NullToZero(const QVariant& value)
{
    return platform::IsNull(value) ? QVariant(static_cast<qint16>(0)) : value;
}

}  // namespace modGeneral
