#include "tools/FormUtils.h"

#include "platform/core/ComError.h"

#include <QLocale>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

QObject* ControlOf(const QVariant& element)
{
    if (!element.metaType().flags().testFlag(QMetaType::PointerToQObject))
        return nullptr;
    return qvariant_cast<QObject*>(element);
}

// Sets a control's Enabled; on failure gives the reason.
bool SetEnabled(const QVariant& element, bool enabled, QString* failure = nullptr)
{
    QObject* control = ControlOf(element);
    if (!control) {
        if (failure)
            *failure = QStringLiteral("Object required");
        return false;
    }
    if (control->metaObject()->indexOfProperty("enabled") < 0) {
        if (failure)
            *failure = QStringLiteral("Object doesn't support this property or method");
        return false;
    }
    return control->setProperty("enabled", enabled);
}

// The platform's locale-aware number test and conversion.
bool ReadNumber(const QString& text, double* number)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    bool ok = false;
    *number = QLocale().toDouble(t, &ok);
    if (!ok)
        *number = QLocale::c().toDouble(t, &ok);
    if (ok)
        return true;
    // A well-formed number beyond the range of a double ("1e400") is a number
    // too large, not text: it reads as infinity, which the caller reports.
    for (const QLocale& locale : {QLocale(), QLocale::c()}) {
        QString plain = t;
        plain.remove(locale.groupSeparator());
        plain.replace(locale.decimalPoint(), QStringLiteral("."));
        const QByteArray bytes = plain.toLatin1();
        if (plain.isEmpty() || bytes.contains('\0') || QString::fromLatin1(bytes) != plain)
            continue;
        char* end = nullptr;
        errno = 0;
        const double value = std::strtod(bytes.constData(), &end);
        if (end && *end == '\0' && errno == ERANGE && std::isinf(value) &&
            !plain.contains(QLatin1String("inf"), Qt::CaseInsensitive)) {
            *number = value;
            return true;
        }
    }
    return false;
}

}  // namespace

FormUtils::FormUtils(QObject* parent) : QObject(parent) { }

FormUtils& FormUtils::Instance()
{
    static FormUtils instance;
    return instance;
}

void FormUtils::DisableControls(bool blnEmptyFields, QVariantList& objControls)
{
    for (qsizetype i = 0; i < objControls.size(); ++i) {
        if (!SetEnabled(objControls[i], false))
            continue;
        if (blnEmptyFields)
            objControls[i] = QString();
    }
}

void FormUtils::EnableControls(QVariantList& objControls)
{
    for (const QVariant& element : objControls) {
        QString failure;
        if (!SetEnabled(element, true, &failure))
            throw platform::ComError(platform::errors::StringTooLong, QStringLiteral("DisableControls"),
                                     QStringLiteral("Error disabling controls:\r\n\r\n") + failure);
    }
}

QVariant FormUtils::VZCheckNumeric(QObject* txtField, bool isFloatingPoint)
{
    if (!txtField || txtField->metaObject()->indexOfProperty("text") < 0)
        throw platform::ComError(438, QStringLiteral("RailkeepTools"),
                                 QStringLiteral("Object doesn't support this property or method"));
    const QString text = txtField->property("text").toString();
    QVariant result;
    double number = 0;
    if (text.isEmpty() || !ReadNumber(text, &number)) {
        result = QVariant::fromValue<qint16>(0);
    } else if (!std::isfinite(number)) {
        throw platform::ComError(6, QStringLiteral("RailkeepTools"), QStringLiteral("Overflow"));
    } else if (isFloatingPoint) {
        result = number;
    } else if (number < -2147483647.0 || number > 2147483647.0) {
        result = QVariant::fromValue<qint16>(0);
    } else {
        result = static_cast<qint32>(std::nearbyint(number));  // the default rounding: halves to even
    }
    QString shown;
    if (result.typeId() == QMetaType::Double)
        shown = QLocale().toString(result.toDouble(), 'g', 15);
    else
        shown = QString::number(result.toLongLong());
    txtField->setProperty("text", shown);
    return result;
}
