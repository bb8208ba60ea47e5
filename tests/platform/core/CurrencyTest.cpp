#include "platform/core/Currency.h"
#include "platform/core/Values.h"

#include <gtest/gtest.h>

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
