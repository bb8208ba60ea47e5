/*
 * Switches controls held in variant lists on or off and turns a text field's content into a
 * number. Controls are reached through Qt's property system, so any QObject with an "enabled" or
 * "text" property serves. Switching off passes over unsuitable elements, while switching on stops
 * at the first one with an error.
 */
#include "tools/FormUtils.h"

#include "platform/core/ComError.h"
#include "platform/core/NumberReader.h"

#include <QLocale>
#include <cmath>

namespace {

// The flag covers a pointer to any QObject-derived class, so an element stored as a QWidget*
// passes as well. A stored null pointer is treated like an element that is no control.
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
    // Asked first because setProperty would otherwise attach a dynamic property of that name to
    // the object.
    if (control->metaObject()->indexOfProperty("enabled") < 0) {
        if (failure)
            *failure = QStringLiteral("Object doesn't support this property or method");
        return false;
    }
    return control->setProperty("enabled", enabled);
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
        // This replaces the list element, not the control's text. The list then no longer refers
        // to the control, and EnableControls on the same list would stop here with an error.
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
    const std::optional<double> read = platform::NumberReader::Read(text);
    const double number = read.value_or(0.0);
    if (!read) {
        result = QVariant::fromValue<qint16>(0);
    } else if (!std::isfinite(number)) {
        throw platform::ComError(6, QStringLiteral("RailkeepTools"), QStringLiteral("Overflow"));
    } else if (isFloatingPoint) {
        result = number;
    } else if (number < -2147483647.0 || number > 2147483647.0) {
        // The range is tested before rounding, so the cast in the next branch cannot overflow:
        // 2147483647.4 already gives 0.
        result = QVariant::fromValue<qint16>(0);
    } else {
        result = static_cast<qint32>(std::nearbyint(number));  // the default rounding: halves to even
    }
    QString shown;
    if (result.typeId() == QMetaType::Double) {
        // The platform's conversion of a number to text: the locale's decimal
        // separator, no thousands separator.
        QLocale locale;
        locale.setNumberOptions(QLocale::OmitGroupSeparator);
        shown = locale.toString(result.toDouble(), 'g', 15);
    } else {
        shown = QString::number(result.toLongLong());
    }
    // Unreadable text is overwritten too: "abc" becomes "0". After an overflow error the field
    // keeps its text.
    txtField->setProperty("text", shown);
    return result;
}
