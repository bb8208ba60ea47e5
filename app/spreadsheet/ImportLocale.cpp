/*
 * Works out how a sheet's text cells write numbers and dates, and offers the locales to read them
 * with. Guess passes the text cells to Look, which counts the telling signs in a Seen, and then
 * picks the desktop's key if its locale fits those counts, or else a key from CommaLanguage or
 * PointLanguage. ForKey turns such a key back into a locale by searching what Offered lists, so a
 * key that Guess can return has to be offered as well. AmountText goes the other way and writes an
 * amount in a locale, also for the examples in the labels.
 */
#include "spreadsheet/ImportLocale.h"

#include <QDate>
#include <QRegularExpression>
#include <algorithm>

namespace ImportLocale {

namespace {

using platform::spreadsheet::Sheet;
using platform::spreadsheet::SheetCell;

// Rows looked at for the guess: enough to tell, few enough to be quick.
constexpr int kRowsLooked = 2000;

// The territory counts as much as the language: it decides whether English dates read 12/17 or
// 17/12.
struct Language {
    const char* key;
    const char* name;
    QLocale::Language language;
    QLocale::Territory territory;
};
// CommaLanguage and PointLanguage return these keys as literals. A key renamed or removed here
// alone would make ForKey fall back on the desktop's locale without notice.
constexpr Language kLanguages[] = {
    {"en_US", "English (United States)", QLocale::English, QLocale::UnitedStates},
    {"en_GB", "English (United Kingdom)", QLocale::English, QLocale::UnitedKingdom},
    {"de_DE", "German", QLocale::German, QLocale::Germany},
    {"fr_FR", "French", QLocale::French, QLocale::France},
    {"nl_NL", "Dutch", QLocale::Dutch, QLocale::Netherlands},
};

// The day, 17, is past 12, so the example shows the order of day and month beyond doubt.
QString Example(const QLocale& locale)
{
    return QStringLiteral("%1 and %2")
        .arg(AmountText(platform::Currency::FromRaw(12345600), locale),
             locale.toString(QDate(2026, 12, 17), QLocale::ShortFormat));
}

// What the text cells show.
struct Seen {
    int decimalCommas = 0;
    int decimalPoints = 0;
    int dotDates = 0;
    int slashDates = 0;
    int slashDayFirst = 0;  // a first part past 12: the day comes first
    int slashMonthFirst = 0;  // a second part past 12
    int dashDates = 0;
};

// Adds at most one sign per cell: a date ends the work, and a figure counts for a comma or a
// point, or for nothing if it is ambiguous.
void Look(const QString& raw, Seen& seen)
{
    // A currency sign or unit around the figure does not matter here.
    static const QRegularExpression around(QStringLiteral("^[^\\d+-]+|[^\\d]+$"));
    static const QRegularExpression commaDecimal(
        QStringLiteral("^[-+]?(\\d{1,3}([. \\x{00A0}\\x{202F}]\\d{3})+|\\d+),(\\d+)$"));
    static const QRegularExpression pointDecimal(
        QStringLiteral("^[-+]?(\\d{1,3}([, \\x{00A0}\\x{202F}']\\d{3})+|\\d+)\\.(\\d+)$"));
    // The second separator must repeat the first, and the year comes last. A text such as
    // 2026-12-17 therefore does not match and adds nothing to the counts.
    static const QRegularExpression date(QStringLiteral("^(\\d{1,2})([./-])(\\d{1,2})\\2(\\d{2}|\\d{4})$"));
    const QString text = raw.trimmed();
    if (const auto m = date.match(text); m.hasMatch()) {
        const QChar split = m.captured(2).at(0);
        if (split == QLatin1Char('.'))
            ++seen.dotDates;
        else if (split == QLatin1Char('-'))
            ++seen.dashDates;
        else {
            // "17/12/2026" also counts as day first and "12/17/2026" as month first; "05/06/2026"
            // fits both orders and adds only to slashDates.
            ++seen.slashDates;
            seen.slashDayFirst += m.captured(1).toInt() > 12 ? 1 : 0;
            seen.slashMonthFirst += m.captured(3).toInt() > 12 ? 1 : 0;
        }
        return;
    }
    // "EUR 1.234,50 net" is cut down to "1.234,50". A leading sign stays, as the patterns below
    // allow for one.
    const QString figure = QString(text).remove(around);
    // Groups split by dots, commas, spaces or apostrophes. "1,234" and
    // "1.234" could be either: three decimals and no group are not counted.
    if (const auto m = commaDecimal.match(figure); m.hasMatch()) {
        // "12,5" counts because a group would need three digits, and "1.234,500" because its dot
        // is already the group separator.
        if (!m.captured(2).isEmpty() || m.captured(3).size() != 3)
            ++seen.decimalCommas;
        return;
    }
    if (const auto m = pointDecimal.match(figure); m.hasMatch())
        if (!m.captured(2).isEmpty() || m.captured(3).size() != 3)
            ++seen.decimalPoints;
}

bool WritesDecimalComma(const QLocale& locale) { return locale.decimalPoint() == QStringLiteral(","); }

// The date separator of a locale's short form.
QChar DateSplit(const QLocale& locale)
{
    // The C locale's dates are read as M/d/yy.
    if (locale == QLocale::c())
        return QLatin1Char('/');
    // The first separator stands for the whole format: "dd.MM.yy" gives a dot. A format with none
    // of the three gives a null QChar, which matches no split the cells show.
    for (const QChar c : locale.dateFormat(QLocale::ShortFormat))
        if (c == QLatin1Char('.') || c == QLatin1Char('/') || c == QLatin1Char('-'))
            return c;
    return QChar();
}

bool DayFirst(const QLocale& locale)
{
    if (locale == QLocale::c())
        return false;
    const QString format = locale.dateFormat(QLocale::ShortFormat);
    // Case matters in the search: a capital M is the month. "M/d/yy" finds d at 2 and M at 0, so
    // the month comes first.
    return format.indexOf(QLatin1Char('d')) < format.indexOf(QLatin1Char('M'));
}

// The date separator the cells show most, and whether slashed dates put the day first.
QChar DatesSplit(const Seen& seen)
{
    const int most = std::max({seen.dotDates, seen.slashDates, seen.dashDates});
    if (most == 0)
        return QChar();
    // A tie goes to dots before slashes, and to slashes before dashes.
    return most == seen.dotDates ? QLatin1Char('.') : most == seen.slashDates ? QLatin1Char('/') : QLatin1Char('-');
}

// The desktop fits if nothing seen speaks against it. For slashed dates a single cell is enough to
// rule it out: one 12/17/2026 does so for a desktop that puts the day first.
bool DesktopFits(const Seen& seen, bool commas, const QLocale& desktop)
{
    if (WritesDecimalComma(desktop) != commas)
        return false;
    const QChar split = DatesSplit(seen);
    if (split.isNull())
        return true;
    if (split != DateSplit(desktop))
        return false;
    if (split == QLatin1Char('/'))
        return DayFirst(desktop) ? seen.slashMonthFirst == 0 : seen.slashDayFirst == 0;
    return true;
}

// Reached only when the desktop's way does not fit. Cells that show no dates end at German, as
// dotted ones do.
QString CommaLanguage(const Seen& seen)
{
    const QChar split = DatesSplit(seen);
    if (split == QLatin1Char('/'))
        return QStringLiteral("fr_FR");
    if (split == QLatin1Char('-'))
        return QStringLiteral("nl_NL");
    return QStringLiteral("de_DE");
}

QString PointLanguage(const Seen& seen)
{
    // Slashed dates with no part past 12 leave the order open and count as American. Dotted or
    // dashed dates, or none, go to ISO, which has the decimal point too.
    if (DatesSplit(seen) == QLatin1Char('/'))
        return seen.slashDayFirst > 0 ? QStringLiteral("en_GB") : QStringLiteral("en_US");
    return kIso;
}

}  // namespace

QList<Form> Offered(const QLocale& desktop)
{
    QList<Form> forms;
    forms.append(
        {kDesktop,
         QStringLiteral("This desktop's (%1): %2")
             .arg(desktop == QLocale::c() ? QStringLiteral("C") : desktop.nativeLanguageName(), Example(desktop)),
         desktop});
    for (const Language& l : kLanguages) {
        const QLocale locale(l.language, l.territory);
        forms.append({QString::fromLatin1(l.key),
                      QStringLiteral("%1: %2").arg(QString::fromLatin1(l.name), Example(locale)), locale});
    }
    // The label is fixed text because Example would write the C locale's own short date, which is
    // not 2026-12-17.
    forms.append({kIso, QStringLiteral("ISO: 1234.56 and 2026-12-17"), QLocale::c()});
    return forms;
}

// The empty key that Guess returns for cells that do not tell matches no form, so it also ends at
// the desktop's locale.
QLocale ForKey(const QString& key, const QLocale& desktop)
{
    for (const Form& form : Offered(desktop))
        if (form.key == key)
            return form.locale;
    return desktop;
}

QString Guess(const Sheet& sheet, const QLocale& desktop, QChar csvDelimiter)
{
    Seen seen;
    // The header row is part of the limit, so up to 1999 rows of data are looked at. An empty
    // sheet or a lone header skips the loop.
    const int rows = std::min<int>(int(sheet.rows.size()), kRowsLooked);
    // The first row holds the headers.
    for (int r = 1; r < rows; ++r)
        for (const SheetCell& cell : sheet.rows[r])
            if (cell.kind == SheetCell::Kind::Text)
                Look(cell.text, seen);
    const bool numbers = seen.decimalCommas + seen.decimalPoints > 0;
    const bool dates = !DatesSplit(seen).isNull();
    if (!numbers && !dates)
        return csvDelimiter == QLatin1Char(',') && WritesDecimalComma(desktop) ? kIso : QString();
    // Numbers decide if there are any, and a tie counts as points. With dates alone, dots between
    // their parts stand for a decimal comma, as in German.
    const bool commas = numbers ? seen.decimalCommas > seen.decimalPoints : DatesSplit(seen) == QLatin1Char('.');
    if (DesktopFits(seen, commas, desktop))
        return kDesktop;
    return commas ? CommaLanguage(seen) : PointLanguage(seen);
}

QString AmountText(platform::Currency amount, const QLocale& locale)
{
    const QString plain = amount.ToString();
    const qsizetype point = plain.indexOf(QLatin1Char('.'));
    // An amount printed as "5" gets two decimals and becomes "5.00"; one printed as "12.345" keeps
    // its three.
    const int decimals = point < 0 ? 2 : std::max(2, int(plain.size() - point - 1));
    const QString fixed = amount.FixedText(decimals);
    const qsizetype at = fixed.indexOf(QLatin1Char('.'));
    // The sign is taken off first and put back at the end: the whole part of "-0.50" is 0 as an
    // integer, which would lose it.
    const bool negative = fixed.startsWith(QLatin1Char('-'));
    const QString whole = fixed.mid(negative ? 1 : 0, at - (negative ? 1 : 0));
    // The whole part through the locale as an integer: exact over the money range.
    QString text = locale.toString(whole.toLongLong()) + locale.decimalPoint() + fixed.mid(at + 1);
    return negative ? locale.negativeSign() + text : text;
}

}  // namespace ImportLocale
