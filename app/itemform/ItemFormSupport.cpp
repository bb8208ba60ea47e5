/*
 * Small helpers for the item form: they choose the page folder from the session's screen class,
 * look up captions, and convert numbers and dates between text and values.
 */
#include "itemform/ItemFormSupport.h"

#include "data/CCaptionSet.h"
#include "platform/core/DateReader.h"
#include "platform/core/NumberReader.h"
#include "platform/sys/ProgramFolder.h"

#include <QLocale>

#include <cmath>
#include <optional>

namespace itemform {

int PageClass()
{
    const int screenClass = Session::Current().ScreenClass;
    return screenClass < 800 ? 800 : screenClass;
}

QString FormFolder()
{
    // A screen class of 640 counts as 800 and gets the openweb800 pages, and 1280 gets
    // openweb1024.
    return platform::sys::ProgramFile(PageClass() >= 1024 ? QStringLiteral("openweb1024/form/")
                                                          : QStringLiteral("openweb800/form/"));
}

QString Caption(const QString& field)
{
    return Session::Current().CaptionSet ? Session::Current().CaptionSet->Caption(field) : QString();
}

bool ReadNumber(const QString& text, double& value)
{
    // On failure `value` is left untouched, so callers must check the result first.
    const std::optional<double> number = platform::NumberReader::Read(text);
    if (!number || !std::isfinite(*number))
        return false;
    value = *number;
    return true;
}

QDate ReadDate(const QString& text) { return platform::DateReader::Read(text); }

QString NumberText(double value)
{
    // A default QLocale follows the program's default locale, which decides the decimal sign.
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(value, 'g', 15);
}

}  // namespace itemform
