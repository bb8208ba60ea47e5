#include "platform/core/Values.h"

#include "platform/core/Currency.h"

#include <cmath>

namespace platform {

bool ToBool(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return false;
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool();
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return v.toLongLong() != 0;
    case QMetaType::Double:
    case QMetaType::Float:
        return v.toDouble() != 0.0;
    default:
        break;
    }
    if (v.metaType() == QMetaType::fromType<Currency>())
        return v.value<Currency>().Raw() != 0;
    const QString t = v.toString().trimmed();
    if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 ||
        t.compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0 ||
        t.compare(QLatin1String("on"), Qt::CaseInsensitive) == 0)
        return true;
    bool ok = false;
    const double d = t.toDouble(&ok);
    return ok && d != 0.0;
}

qint64 ToLong(const QVariant& v, qint64 fallback)
{
    if (!v.isValid() || v.isNull())
        return fallback;
    // Taken before the text route, where "true" is no number and would give the fallback; True is
    // -1.
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? -1 : 0;
    bool ok = false;
    const double d = v.toString().trimmed().toDouble(&ok);
    if (!ok)
        return fallback;
    // Halves go to the even neighbour in the default rounding mode: "2.5" gives 2, "3.5" gives 4.
    return static_cast<qint64>(std::nearbyint(d));
}

bool IsNumeric(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    bool ok = false;
    t.toDouble(&ok);
    return ok;
}

}  // namespace platform
