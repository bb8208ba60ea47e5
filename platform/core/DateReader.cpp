/*
 * Turns typed text into a date by trying forms in turn: ISO, the locale's short form, then its
 * long form. The order of fields that NumericOrder finds picks the reader of a short form:
 * ReadNumeric splits the text itself, while ReadNamed, for an empty order, leaves it to the
 * locale. Both send two-digit years through FullYear. An invalid date means "not this form" and
 * lets the next one try.
 */
#include "platform/core/DateReader.h"

#include <QRegularExpression>
#include <QStringList>

namespace platform {

namespace {

// Day, month and year of a numeric date form in the order the form writes
// them, or an empty text when the form has a month name or lacks a field.
QString NumericOrder(const QString& format)
{
    QString order;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        if (c != QLatin1Char('d') && c != QLatin1Char('M') && c != QLatin1Char('y'))
            continue;
        qsizetype run = 1;
        while (i + run < format.size() && format.at(i + run) == c)
            ++run;
        if ((c == QLatin1Char('d') || c == QLatin1Char('M')) && run > 2)
            return QString();  // a day or month name
        if (!order.contains(c))
            order.append(c);
        // The loop's own ++i takes the last step past the run.
        i += run - 1;
    }
    // "M/d/yy" gives "Mdy", "dd.MM.yyyy" gives "dMy".
    return order.size() == 3 ? order : QString();
}

// The separators a numeric form writes between its fields.
QString Separators(const QString& format)
{
    QString separators;
    for (QChar c : format)
        if (c != QLatin1Char('d') && c != QLatin1Char('M') && c != QLatin1Char('y') && !separators.contains(c))
            separators.append(c);
    return separators;
}

QDate ReadNumeric(const QString& text, const QString& format)
{
    const QString order = NumericOrder(format);
    if (order.isEmpty())
        return QDate();
    // A blank is taken in every form, so "3 / 4 / 25" reads like "3/4/25".
    const QString separators = Separators(format) + QLatin1Char(' ');
    for (QChar c : text)
        if (!c.isDigit() && !separators.contains(c))
            return QDate();
    static const QRegularExpression nonDigits(QStringLiteral("[^0-9]+"));
    // A run of separators splits once, so "3. 4. 2025" still gives three parts.
    const QStringList parts = text.split(nonDigits, Qt::SkipEmptyParts);
    if (parts.size() != 3)
        return QDate();
    int day = 0, month = 0, year = 0;
    for (int i = 0; i < 3; ++i) {
        const QString& part = parts[i];
        // Digits too many for an int give 0 here, but the width checks below refuse such a part.
        const int value = part.toInt();
        switch (order.at(i).toLatin1()) {
        case 'd':
            if (part.size() > 2)
                return QDate();
            day = value;
            break;
        case 'M':
            if (part.size() > 2)
                return QDate();
            month = value;
            break;
        default:
            if (part.size() == 2)
                year = DateReader::FullYear(value);
            else if (part.size() == 4)
                year = value;
            else
                return QDate();
        }
    }
    return QDate(year, month, day);
}

// A form with a month name: the locale reads it, with either year width.
QDate ReadNamed(const QString& text, const QString& format, const QLocale& locale)
{
    static const QRegularExpression years(QStringLiteral("y+"));
    QString four = format;
    four.replace(years, QStringLiteral("yyyy"));
    QDate date = locale.toDate(text, four);
    if (date.isValid())
        return date;
    QString two = format;
    two.replace(years, QStringLiteral("yy"));
    date = locale.toDate(text, two);
    // Only the last two digits of the year read are kept, so the century the locale picked does
    // not matter: 1925 becomes 25, then 2025.
    if (date.isValid())
        date = QDate(DateReader::FullYear(date.year() % 100), date.month(), date.day());
    return date;
}

}  // namespace

int DateReader::FullYear(int twoDigitYear) { return twoDigitYear < 30 ? 2000 + twoDigitYear : 1900 + twoDigitYear; }

QDate DateReader::Read(const QString& text, const QLocale& locale)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return QDate();
    static const QRegularExpression iso(QStringLiteral("^(\\d{4})-(\\d{1,2})-(\\d{1,2})$"));
    const auto m = iso.match(t);
    // Text of ISO shape is settled here even when no such day exists: "2025-02-31" gives an
    // invalid date and never reaches the locale's forms.
    if (m.hasMatch())
        return QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());

    QStringList forms{locale.dateFormat(QLocale::ShortFormat)};
    if (locale.language() == QLocale::C)
        forms.append(QStringLiteral("M/d/yy"));
    for (const QString& form : forms) {
        const QDate date = NumericOrder(form).isEmpty() ? ReadNamed(t, form, locale) : ReadNumeric(t, form);
        if (date.isValid())
            return date;
    }
    // The last try: the long form is used as the locale writes it, its year width unchanged.
    return locale.toDate(t, locale.dateFormat(QLocale::LongFormat));
}

}  // namespace platform
