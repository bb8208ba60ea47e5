#include "platform/core/NumberReader.h"

#include <QLocale>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

using platform::Currency;
using platform::NumberReader;

// Each text read under one locale: the amount in ten-thousandths, or none
// when the text is no number.
struct NumberRow {
    const char* locale;
    const char* text;
    std::optional<qint64> raw;
};

constexpr std::nullopt_t no = std::nullopt;

const NumberRow kNumberRows[] = {
    // A decimal comma: the locale's own form, the forms the program shows,
    // and "." as a decimal point where it cannot be a thousands separator.
    {"de_DE", "10,40", 104000},
    {"de_DE", "10.40", 104000},
    {"de_DE", "10,45 €", 104500},
    {"de_DE", "-1.234,50 €", -12345000},
    {"de_DE", "1.234,50", 12345000},
    {"de_DE", "1.234.567,5", 12345675000},
    {"de_DE", "1.234", 12340000},  // a thousands group, as the locale writes it
    {"de_DE", "12.34", 123400},  // no thousands group: a decimal point
    {"de_DE", "1.2345", 12345},
    {"de_DE", "0.00", 0},
    {"de_DE", ",5", 5000},
    {"de_DE", "5,", 50000},
    {"de_DE", " 7 ", 70000},
    {"de_DE", "1,234.50", no},  // a comma cannot stand before the decimal point
    {"de_DE", "1,2,3", no},
    {"de_DE", "1.2.3", no},
    {"de_DE", "12,34.5", no},
    // A decimal point: "," is the thousands separator only, in groups of
    // three digits before the decimal point; anywhere else it makes no
    // number (dropping it would multiply the amount).
    {"en_US", "10.40", 104000},
    {"en_US", "1,234.50", 12345000},
    {"en_US", "$1,234.50", 12345000},
    {"en_US", "($1,234.50)", -12345000},
    {"en_US", "1,234", 12340000},
    {"en_US", "12,345,678.9", 123456789000},
    {"en_US", "10,40", no},
    {"en_US", "210,75", no},
    {"en_US", "75,5", no},
    {"en_US", "100,5", no},
    {"en_US", "5,5", no},
    {"en_US", "1,2345", no},
    {"en_US", "12,34,567", no},
    {"en_US", "1,234.5,6", no},
    {"en_US", "1.234,50", no},
    {"C", "10.40", 104000},
    {"C", "1,234.5", 12345000},
    {"C", "-0.5", -5000},
    {"C", "+12", 120000},
    {"C", "10,40", no},
    {"C", "210,75", no},
    {"C", "5,5", no},
    // A decimal comma and a space as the thousands separator.
    {"fr_FR", "10.40", 104000},
    {"fr_FR", "10,40 €", 104000},
    // Text that is no number, in any locale.
    {"de_DE", "", no},
    {"de_DE", "abc", no},
    {"de_DE", "12a", no},
    {"de_DE", "-", no},
    {"de_DE", "--5", no},
    {"de_DE", "()", no},
    {"de_DE", "inf", no},
    {"C", "nan", no},
    {"C", "1e400x", no},
    // Exact to four decimals, halves to even; the whole money range.
    {"C", "1.23455", 12346},
    {"C", "1.23445", 12344},
    {"de_DE", "1,23455", 12346},
    {"C", "99999999999999", 999999999999990000},
    {"C", "922337203685477.5807", std::numeric_limits<qint64>::max()},
    {"de_DE", "922.337.203.685.477,5807", std::numeric_limits<qint64>::max()},
    {"C", "1e3", 10000000},
};

TEST(NumberReaderTest, ReadsTheLocalesFormAndADecimalPoint)
{
    for (const NumberRow& row : kNumberRows) {
        QLocale locale(QString::fromLatin1(row.locale));
        const QString text = QString::fromUtf8(row.text);
        SCOPED_TRACE(std::string(row.locale) + " '" + row.text + "'");
        const auto money = NumberReader::ReadMoney(text, locale);
        const auto number = NumberReader::Read(text, locale);
        ASSERT_EQ(money.has_value(), row.raw.has_value());
        ASSERT_EQ(number.has_value(), row.raw.has_value());
        if (!row.raw)
            continue;
        EXPECT_EQ(money->Raw(), *row.raw);
        // The number is the text's own, before rounding to four decimals.
        EXPECT_NEAR(*number, static_cast<double>(*row.raw) / 10000.0, 5e-5 + std::fabs(*number) * 1e-15);
        // The default locale is the one read when none is named.
        const QLocale previous;
        QLocale::setDefault(locale);
        EXPECT_EQ(NumberReader::ReadMoney(text), money);
        QLocale::setDefault(previous);
    }
}

TEST(NumberReaderTest, EveryAmountTheProgramShowsReadsBack)
{
    const qint64 amounts[] = {0, 5000, 104500, -30000, 12345000, -12345000, 12345678900, 999999999999990000};
    for (const char* name : {"C", "en_US", "en_GB", "de_DE", "de_CH", "fr_FR", "nl_NL"}) {
        const QLocale locale{QString::fromLatin1(name)};
        for (const qint64 raw : amounts) {
            const double amount = Currency::FromRaw(raw).ToDouble();
            QLocale ungrouped = locale;
            ungrouped.setNumberOptions(QLocale::OmitGroupSeparator);
            for (const QString& shown : {locale.toCurrencyString(amount), locale.toString(amount, 'f', 2),
                                         ungrouped.toString(amount, 'g', 15)}) {
                SCOPED_TRACE(std::string(name) + " '" + shown.toStdString() + "'");
                const auto read = NumberReader::ReadMoney(shown, locale);
                ASSERT_TRUE(read.has_value());
                EXPECT_EQ(read->Raw(), raw);
            }
        }
    }
}

TEST(NumberReaderTest, NumbersBeyondMoneyOrBeyondDoublesAreStillNumbers)
{
    const QLocale c = QLocale::c();
    // Past the money range: a number, but no amount.
    for (const char* text : {"922337203685477.5808", "1e20", "-1e20", "99999999999999999999"}) {
        SCOPED_TRACE(text);
        EXPECT_TRUE(NumberReader::Read(QString::fromLatin1(text), c).has_value());
        EXPECT_FALSE(NumberReader::ReadMoney(QString::fromLatin1(text), c).has_value());
    }
    // Past the doubles: an infinite number of its sign.
    EXPECT_EQ(NumberReader::Read(QStringLiteral("1e400"), c), HUGE_VAL);
    EXPECT_EQ(NumberReader::Read(QStringLiteral("-1E+999"), c), -HUGE_VAL);
    EXPECT_EQ(NumberReader::Read(QStringLiteral("1e400"), QLocale(QStringLiteral("de_DE"))), HUGE_VAL);
    EXPECT_FALSE(NumberReader::ReadMoney(QStringLiteral("1e400"), c).has_value());
}

}  // namespace
