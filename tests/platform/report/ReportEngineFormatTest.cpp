// Output formats of report fields and the texts of the named formats.
#include "platform/core/Currency.h"
#include "platform/core/Dates.h"
#include "platform/report/Format.h"

#include <QDateTime>
#include <QLocale>
#include <gtest/gtest.h>

using platform::report::FormatValue;
using platform::report::ReadDate;

namespace {

// Checks how values are turned into text by a format, and how dates are read from text, by tables
// of value, format and expected result. Each test starts under the British English locale, which
// the fixture sets as the process default and afterwards replaces with the one it found, so
// separators, currency texts and month names do not depend on the machine. A test may set another
// default at its start, as the German one does. The tables are walked with EXPECT, so a wrong row
// does not hide the rows after it.
class ReportEngineFormatTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A default-constructed QLocale is the current default, so it has to be taken before
        // setDefault replaces it. In the other order TearDown would leave the British locale to
        // whatever test runs next.
        m_saved = QLocale();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    }
    void TearDown() override { QLocale::setDefault(m_saved); }
    QLocale m_saved;
};

TEST_F(ReportEngineFormatTest, NumbersAndMoney)
{
    const auto money = QVariant::fromValue(platform::Currency::FromRaw(12345678));  // 1234.5678
    struct Case {
        QVariant value;
        const char* format;
        QString expected;
    };
    // The section is chosen by the sign of the value before rounding: -0.004 with two sections
    // uses the second and gives (0.00), while with one section it rounds to zero and loses its
    // minus. Percent formats multiply by 100, so 0.125 gives 12.5%.
    const Case cases[] = {
        {money, "#,##0.00", QStringLiteral("1,234.57")},
        {1234567.891, "#,##0.00", QStringLiteral("1,234,567.89")},
        {0.5, "#,##0.00", QStringLiteral("0.50")},
        {-42.0, "#,##0.00", QStringLiteral("-42.00")},
        {QStringLiteral("1,234.5"), "#,##0.00", QStringLiteral("1,234.50")},
        {0.125, "0.0%", QStringLiteral("12.5%")},
        {7, "000", QStringLiteral("007")},
        {-5, "#,##0;(#,##0)", QStringLiteral("(5)")},
        {money, "Currency", QLocale().toCurrencyString(1234.5678)},
        {150, "Currency", QLocale().toCurrencyString(150.0)},
        // A text that is no number stays as it is.
        {QStringLiteral("(none)"), "Currency", QStringLiteral("(none)")},
        {QStringLiteral("(none)"), "#,##0.00", QStringLiteral("(none)")},
        {QVariant(), "Currency", QString()},
        {QString(), "#,##0.00", QString()},
        {true, "", QStringLiteral("True")},
        {2.5, "Fixed", QStringLiteral("2.50")},
        {-1234.5, "Standard", QStringLiteral("-1,234.50")},
        {0.125, "Percent", QStringLiteral("12.50%")},
        {1234.5, "Scientific", QStringLiteral("1.23E+03")},
        {true, "Yes/No", QStringLiteral("Yes")},
        {0, "On/Off", QStringLiteral("Off")},
        // A section for zero; quoted and escaped text around the digits; a
        // comma after the point groups nothing; '#' shows no lone zero.
        {0, "#,##0;(#,##0);\"nil\"", QStringLiteral("nil")},
        {-0.004, "0.00;(0.00)", QStringLiteral("(0.00)")},
        {-0.004, "0.00", QStringLiteral("0.00")},
        {1234.5, "\"GBP \"#,##0.0# \\%", QStringLiteral("GBP 1,234.5 %")},
        {1234.567, "0.0,0", QStringLiteral("1234.57")},
        {0.5, "#.##", QStringLiteral(".5")},
        {3, "0.0#", QStringLiteral("3.0")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatValue(c.value, QLatin1String(c.format)), c.expected)
            << c.value.toString().toStdString() << " as " << c.format;
}

// A number printed without a format (a dimension, a measure) is in the
// collector's format, as its amounts and dates are: in Germany with a
// decimal comma and no group separator.
TEST_F(ReportEngineFormatTest, NumbersWithoutAFormatUseTheLocalesDecimalSeparator)
{
    // Replaces the fixture's British locale for this test; TearDown still restores the one saved
    // before both.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    struct Case {
        QVariant value;
        const char* format;
        QString expected;
    };
    // In a pattern the comma and the point only mark grouping and decimals; the characters come
    // from the locale, so 1234.5 gives 1.234,50. A text that is not a number as a whole, such as
    // 5.5 x 3, keeps its point.
    const Case cases[] = {
        {5.5, "", QStringLiteral("5,5")},
        {1234.5, "", QStringLiteral("1234,5")},
        {-0.25, "", QStringLiteral("-0,25")},
        {30.0, "", QStringLiteral("30")},
        {1234567, "", QStringLiteral("1234567")},
        {QVariant::fromValue(platform::Currency::FromRaw(12345000)), "", QStringLiteral("1234,5")},
        {1234.5, "General Number", QStringLiteral("1234,5")},
        {1234.5, "Scientific", QStringLiteral("1,23E+03")},
        {1234.5, "#,##0.00", QStringLiteral("1.234,50")},
        {QStringLiteral("5.5 x 3"), "", QStringLiteral("5.5 x 3")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatValue(c.value, QLatin1String(c.format)), c.expected)
            << c.value.toString().toStdString() << " as \"" << c.format << "\"";
}

TEST_F(ReportEngineFormatTest, DatesShowFourDigitYearsAndTextsThatAreNoDateStay)
{
    const QDate march15(2001, 3, 15);
    // The table compares with this helper's result, not a literal, so the check for 2001 below is
    // what holds the year to four digits.
    const QString shortDate = platform::FormatShortDate(march15);
    EXPECT_TRUE(shortDate.contains(QLatin1String("2001")));
    struct Case {
        QVariant value;
        const char* format;
        QString expected;
    };
    // A text is first read as a date and then formatted, so different spellings of one day give
    // the same result; 25-3-2001 is read day first. The lone y prints the day of the year: 31 + 28
    // + 15 = 74.
    const Case cases[] = {
        {march15, "Short Date", shortDate},
        {QStringLiteral("15-Mar-2001"), "Short Date", shortDate},
        {QStringLiteral("2001-03-15"), "Short Date", shortDate},
        {shortDate, "Short Date", shortDate},
        {QStringLiteral("not a date"), "Short Date", QStringLiteral("not a date")},
        {QStringLiteral(" "), "Short Date", QStringLiteral(" ")},
        {QString(), "Short Date", QString()},
        {QStringLiteral("25-3-2001"), "MMM", QStringLiteral("Mar")},
        {march15, "mmm", QStringLiteral("Mar")},
        {march15, "dd-mmm-yyyy", QStringLiteral("15-Mar-2001")},
        {march15, "d/m/yy", QStringLiteral("15/3/01")},
        {march15, "mmmm yyyy", QStringLiteral("March 2001")},
        {march15, "Medium Date", QStringLiteral("15-Mar-01")},
        {march15, "Long Date", QLocale().toString(march15, QLocale::LongFormat)},
        // Day names, the day of the year, quoted and escaped letters.
        {march15, "ddd dddd \"d m y\" \\d y", QStringLiteral("Thu Thursday d m y d 74")},
        // "m" after an hour is minutes; "n" always; a month otherwise.
        {QDateTime(march15, QTime(9, 5, 7)), "h:m:s hh:mm:ss n m", QStringLiteral("9:5:7 09:05:07 5 3")},
        {QDateTime(march15, QTime(9, 5, 7)), "h mmm", QStringLiteral("9 Mar")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatValue(c.value, QLatin1String(c.format)), c.expected)
            << c.value.toString().toStdString() << " as " << c.format;
    // A two-digit year is read into this century here, and a full month name is accepted.
    EXPECT_EQ(ReadDate(QStringLiteral("15 March 01")), march15);
    // An unknown month name yields an invalid date, not an exception.
    EXPECT_FALSE(ReadDate(QStringLiteral("15-Foo-2001")).isValid());
}

}  // namespace
