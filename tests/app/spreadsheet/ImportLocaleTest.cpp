// How a sheet's numbers and dates are written, guessed from its text cells,
// and amounts shown in the collector's way.
#include "spreadsheet/ImportLocale.h"
#include "platform/core/Currency.h"

#include <QLocale>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

namespace {

using Texts = std::vector<std::vector<const char*>>;

// A sheet of text cells under a row of headers.
platform::spreadsheet::Sheet Sheet(const Texts& rows)
{
    platform::spreadsheet::Sheet sheet;
    // Guess takes the first row as headers, so this one keeps the cells below it in play as data.
    // Without it the first row of each case would be passed over.
    sheet.rows.append({platform::spreadsheet::SheetCell::OfText(QStringLiteral("Header"))});
    for (const auto& texts : rows) {
        platform::spreadsheet::SheetRow row;
        // The cases hold € and £, which are several bytes each in UTF-8, so a Latin-1 conversion
        // would garble them.
        for (const char* text : texts)
            row.append(platform::spreadsheet::SheetCell::OfText(QString::fromUtf8(text)));
        sheet.rows.append(row);
    }
    return sheet;
}

TEST(ImportLocaleTest, TheCellsTellHowTheSheetWritesNumbersAndDates)
{
    const QLocale c = QLocale::c();
    const QLocale german(QLocale::German, QLocale::Germany);
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const struct {
        const char* name;
        // Most cells are picked to allow one reading. In 12,5 the comma must be decimal, as a
        // group has three digits; 17/12/2026 must be day first and 2/24/1923 month first, as no
        // month is past 12. A lone 1,234 or 1.234 could be either, so it settles nothing.
        Texts cells;
        // The desktop's own way wins when it fits the cells: 1.234,56 with 17.12.2026 gives
        // "desktop" on a German desktop but "de_DE" on a C one.
        QLocale desktop;
        // A null QChar stands for a workbook, which has no delimiter. A comma can settle a sheet
        // whose cells do not: on a German desktop it leads to "iso".
        QChar delimiter;
        const char* key;
    } cases[] = {
        {"decimal commas and dotted dates on a C desktop",
         {{"1.234,56", "17.12.2026"}, {"99,5", "3.1.1961"}},
         c,
         QLatin1Char(';'),
         "de_DE"},
        {"the same on a German desktop", {{"1.234,56", "17.12.2026"}}, german, QLatin1Char(';'), "desktop"},
        {"decimal commas and slashed dates", {{"1 234,56 €", "17/12/2026"}}, c, QLatin1Char(';'), "fr_FR"},
        {"decimal commas and dashed dates", {{"€ 12,50", "17-12-2026"}}, english, QLatin1Char(';'), "nl_NL"},
        {"decimal commas alone", {{"12,5"}}, english, QLatin1Char(';'), "de_DE"},
        {"points and day-first slashes on a German desktop",
         {{"£1,234.56", "17/12/2026"}},
         german,
         QLatin1Char(','),
         "en_GB"},
        {"points and month-first slashes on a C desktop", {{"1,234.50", "2/24/1923"}}, c, QLatin1Char(','), "desktop"},
        {"points alone on a German desktop", {{"1234.5"}}, german, QLatin1Char(','), "iso"},
        {"nothing to tell on a German desktop, split by commas",
         {{"Mallard", "1,234"}},
         german,
         QLatin1Char(','),
         "iso"},
        {"nothing to tell: a group or a decimal separator",
         {{"Mallard", "1,234", "1.234"}},
         english,
         QLatin1Char(';'),
         ""},
        {"a workbook's text cells", {{"12,75"}}, english, QChar(), "de_DE"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(ImportLocale::Guess(Sheet(k.cells), k.desktop, k.delimiter), QString::fromLatin1(k.key));
    }
    // A header is no figure.
    platform::spreadsheet::Sheet headers;
    // The same text below a header gives "de_DE" on this desktop, so the result here depends only
    // on the row it stands in.
    headers.rows.append({platform::spreadsheet::SheetCell::OfText(QStringLiteral("12,5"))});
    EXPECT_EQ(ImportLocale::Guess(headers, english, QChar()), QString());
}

TEST(ImportLocaleTest, AnAmountIsShownExactlyInTheCollectorsWay)
{
    using platform::Currency;
    const QLocale german(QLocale::German, QLocale::Germany);
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const struct {
        // Raw units are ten-thousandths: 12345600 is 1234.56 and -5000 is -0.50. Two decimals are
        // the least shown, and four appear when needed, as in 1,234.5678. The two limits need all
        // 64 bits, so going through a double would lose digits, and negating the minimum as a
        // qint64 would overflow.
        Currency amount;
        QLocale locale;
        const char* text;
    } cases[] = {
        {Currency::FromRaw(12345600), german, "1.234,56"},
        {Currency::FromRaw(12345600), english, "1,234.56"},
        {Currency::FromRaw(12345600), QLocale::c(), "1234.56"},
        {Currency::FromRaw(12345678), english, "1,234.5678"},
        {Currency::FromRaw(-5000), german, "-0,50"},
        {Currency::FromRaw(0), english, "0.00"},
        {Currency::FromRaw(std::numeric_limits<qint64>::max()), english, "922,337,203,685,477.5807"},
        {Currency::FromRaw(std::numeric_limits<qint64>::min()), german, "-922.337.203.685.477,5808"},
    };
    for (const auto& k : cases)
        EXPECT_EQ(ImportLocale::AmountText(k.amount, k.locale), QString::fromUtf8(k.text)) << k.text;
    // Every way offered is known by its key again.
    for (const ImportLocale::Form& form : ImportLocale::Offered(german))
        EXPECT_EQ(ImportLocale::ForKey(form.key, german), form.locale) << form.key.toStdString();
}

}  // namespace
