#include "platform/core/Currency.h"
#include "platform/core/ComError.h"
#include "platform/core/Values.h"

#include <QVariant>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <limits>

using platform::Currency;

TEST(CurrencyTest, ReadsAndWritesFourDecimalsExactly)
{
    struct Case {
        const char* text;
        qint64 raw;
        const char* shown;
    } cases[] = {
        {"1.2345", 12345, "1.2345"},  {"0.1", 1000, "0.1"},
        {"-12.5", -125000, "-12.5"},  {"922337203685", 9223372036850000, "922337203685"},
        {"1.23455", 12346, "1.2346"},  // halves go to even
        {"1.23445", 12344, "1.2344"}, {".5", 5000, "0.5"},
    };
    for (const auto& c : cases) {
        auto v = Currency::FromString(QString::fromLatin1(c.text));
        ASSERT_TRUE(v.has_value()) << c.text;
        EXPECT_EQ(v->Raw(), c.raw) << c.text;
        EXPECT_EQ(v->ToString().toStdString(), c.shown) << c.text;
    }
    EXPECT_FALSE(Currency::FromString(QStringLiteral("12a")).has_value());
    EXPECT_FALSE(Currency::FromString(QString()).has_value());
}

TEST(CurrencyTest, DoublesRoundToTheNearestTenThousandth)
{
    EXPECT_EQ(Currency::FromDouble(1.2345).Raw(), 12345);
    EXPECT_EQ(Currency::FromDouble(0.1 + 0.2).Raw(), 3000);
    EXPECT_EQ((Currency::FromDouble(0.1) + Currency::FromDouble(0.2)).Raw(), 3000);
}

TEST(CurrencyTest, SumsOutsideTheMoneyRangeRaiseOverflowInsteadOfWrapping)
{
    constexpr qint64 kMax = std::numeric_limits<qint64>::max();
    constexpr qint64 kMin = std::numeric_limits<qint64>::min();
    const Currency top = Currency::FromRaw(kMax);
    const Currency bottom = Currency::FromRaw(kMin);
    const Currency one = Currency::FromRaw(1);
    // A cost entry's largest amount, 99,999,999,999,999: ten of them are past the range.
    const Currency largest = *Currency::FromString(QStringLiteral("99999999999999"));
    const std::function<Currency()> overflowing[] = {
        [&] { return top + one; },
        [&] { return bottom - one; },
        [&] { return top - bottom; },
        [&] { return bottom + Currency::FromRaw(-1); },
        [&] {
            Currency sum;
            for (int i = 0; i < 10; ++i)
                sum = sum + largest;
            return sum;
        },
        [] { return Currency::FromDouble(1e15); },
        [] { return Currency::FromDouble(-1e300); },
        [] { return Currency::FromDouble(std::numeric_limits<double>::infinity()); },
        [] { return Currency::FromDouble(std::numeric_limits<double>::quiet_NaN()); },
        [] { return platform::ToCurrency(QVariant(qlonglong{1} << 50)); },
        [] { return platform::ToCurrency(QVariant(std::numeric_limits<qulonglong>::max())); },
    };
    for (size_t i = 0; i < std::size(overflowing); ++i) {
        try {
            const Currency c = overflowing[i]();
            ADD_FAILURE() << "case " << i << " gave " << c.ToString().toStdString();
        } catch (const platform::ComError& e) {
            EXPECT_EQ(e.Number(), 6) << i;
            EXPECT_EQ(e.Description(), QStringLiteral("Overflow")) << i;
        }
    }
    // The edges themselves are amounts.
    EXPECT_EQ((top - one + one).Raw(), kMax);
    EXPECT_EQ((bottom + one - one).Raw(), kMin);
    EXPECT_EQ(bottom.ToString(), QStringLiteral("-922337203685477.5808"));
    EXPECT_EQ(top.ToString(), QStringLiteral("922337203685477.5807"));
    Currency nine;
    for (int i = 0; i < 9; ++i)
        nine = nine + largest;
    EXPECT_EQ(nine.ToString(), QStringLiteral("899999999999991"));
}

TEST(ValuesTest, NumericTestAndBooleans)
{
    EXPECT_TRUE(platform::IsNumeric(QStringLiteral(" 35 ")));
    EXPECT_TRUE(platform::IsNumeric(QStringLiteral("35.0")));
    EXPECT_FALSE(platform::IsNumeric(QStringLiteral("")));
    EXPECT_FALSE(platform::IsNumeric(QStringLiteral("forty")));
    EXPECT_TRUE(platform::ToBool(QStringLiteral("True")));
    EXPECT_TRUE(platform::ToBool(-1));
    EXPECT_FALSE(platform::ToBool(QStringLiteral("False")));
    EXPECT_FALSE(platform::ToBool(QVariant()));
    EXPECT_TRUE(platform::IsNull(QVariant()));
    EXPECT_FALSE(platform::IsNull(QVariant(QString())));
}
