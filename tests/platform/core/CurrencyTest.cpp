#include "platform/core/Currency.h"
#include "platform/core/ComError.h"
#include "platform/core/Values.h"

#include <QVariant>
#include <array>
#include <charconv>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <limits>
#include <random>

using platform::Currency;

TEST(CurrencyTest, ReadsAndWritesFourDecimalsExactly)
{
    struct Case {
        const char* text;
        qint64 raw;
        const char* shown;
    } cases[] = {
        {"1.2345", 12345, "1.2345"},
        {"0.1", 1000, "0.1"},
        {"-12.5", -125000, "-12.5"},
        {"922337203685", 9223372036850000, "922337203685"},
        {"1.23455", 12346, "1.2346"},  // halves go to even
        {"1.23445", 12344, "1.2344"},
        {".5", 5000, "0.5"},
        // The range's ends, as ToString writes them.
        {"922337203685477.5807", std::numeric_limits<qint64>::max(), "922337203685477.5807"},
        {"-922337203685477.5808", std::numeric_limits<qint64>::min(), "-922337203685477.5808"},
    };
    for (const auto& c : cases) {
        auto v = Currency::FromString(QString::fromLatin1(c.text));
        ASSERT_TRUE(v.has_value()) << c.text;
        EXPECT_EQ(v->Raw(), c.raw) << c.text;
        EXPECT_EQ(v->ToString().toStdString(), c.shown) << c.text;
    }
    EXPECT_FALSE(Currency::FromString(QStringLiteral("12a")).has_value());
    EXPECT_FALSE(Currency::FromString(QString()).has_value());
    // One past each end is no amount.
    EXPECT_FALSE(Currency::FromString(QStringLiteral("922337203685477.5808")).has_value());
    EXPECT_FALSE(Currency::FromString(QStringLiteral("-922337203685477.5809")).has_value());
    EXPECT_FALSE(Currency::FromString(QStringLiteral("-922337203685477.58086")).has_value());
    // A half rounds to the even neighbour, which is the end itself.
    EXPECT_EQ(Currency::FromString(QStringLiteral("-922337203685477.58085"))->Raw(),
              std::numeric_limits<qint64>::min());
}

// Text that is no number is no amount: the money reading says so rather than
// reading it as 0; a number past the range is Overflow.
TEST(CurrencyTest, TextThatIsNoNumberIsATypeMismatchNeverZero)
{
    const auto errorOf = [](const QVariant& value) {
        try {
            const Currency c = platform::ToCurrency(value);
            ADD_FAILURE() << value.toString().toStdString() << " gave " << c.ToString().toStdString();
        } catch (const platform::ComError& e) {
            return e.Number();
        }
        return 0;
    };
    for (const char* text : {"abc", "1,234.50", "", " ", "12.5.1", "inf", "nan", "$5"})
        EXPECT_EQ(errorOf(QString::fromLatin1(text)), platform::errors::TypeMismatch) << text;
    for (const char* text : {"1e20", "-1e20", "922337203685477.5808"})
        EXPECT_EQ(errorOf(QString::fromLatin1(text)), platform::errors::Overflow) << text;
    EXPECT_EQ(platform::ToCurrency(QStringLiteral(" 1e3 ")).Raw(), 10000000);
    EXPECT_EQ(platform::ToCurrency(QStringLiteral("-922337203685477.5808")).Raw(), std::numeric_limits<qint64>::min());
    EXPECT_EQ(platform::ToCurrency(QVariant(true)).Raw(), -10000);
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

// A stored number is the amount its decimal text says, to the nearest
// ten-thousandth with halves to even: never its binary neighbour.
TEST(CurrencyTest, AStoredNumberIsTheAmountItsDecimalTextSays)
{
    const struct {
        double stored;
        qint64 raw;
    } cases[] = {
        {1236685.515, 12366855150},
        {0.00015, 2},  // a half: to the even ten-thousandth
        {0.00025, 2},
        {-0.00015, -2},
        {2.00005, 20000},
        {99999999999999.98, 999999999999999800},
        {99999999999999.02, 999999999999990200},
        {123456789.1234, 1234567891234},
        {1e-300, 0},
        {922337203685477.0, 9223372036854770000},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Currency::FromDouble(c.stored).Raw(), c.raw) << c.stored;

    // Any stored number, of any size up to the range's: the double of a
    // number of four decimals and the doubles either side of it each read
    // as their shortest decimal text says.
    std::mt19937_64 random(81);
    for (int i = 0; i < 20000; ++i) {
        const auto size = static_cast<quint64>(std::pow(10.0, double(random() % 19)));
        const auto raw = static_cast<qint64>(random() % size) * (random() % 2 == 0 ? 1 : -1);
        const double nearest = double(raw) / 10000.0;
        for (const double stored : {nearest, std::nextafter(nearest, 1e300), std::nextafter(nearest, -1e300)}) {
            std::array<char, 400> text{};
            const auto written =
                std::to_chars(text.data(), text.data() + text.size(), stored, std::chars_format::fixed);
            const auto said = Currency::FromString(QString::fromLatin1(text.data(), written.ptr - text.data()));
            if (!said)
                continue;  // past the range
            ASSERT_EQ(Currency::FromDouble(stored).Raw(), said->Raw()) << text.data();
        }
    }
}

// The middle of two amounts and an amount divided by a count are exact, a
// half of the last decimal going to the even one; the range's ends included.
TEST(CurrencyTest, MidpointsAndAveragesAreExact)
{
    constexpr qint64 kMax = std::numeric_limits<qint64>::max();
    constexpr qint64 kMin = std::numeric_limits<qint64>::min();
    const struct {
        qint64 a, b, middle;
    } midpoints[] = {
        {10000000000, 14733710300, 12366855150},  // 1,000,000.00 and 1,473,371.03
        {1, 2, 2},  // 0.00015: to even
        {3, 2, 2},  // 0.00025: to even
        {1, 0, 0},
        {-1, -2, -2},
        {kMax, kMax, kMax},
        {kMin, kMin, kMin},
        {kMax, kMax - 1, kMax - 1},
        {kMax, kMin, 0},  // -0.00005: to even
        {999999999999990000, 999999999999990100, 999999999999990050},
    };
    for (const auto& m : midpoints)
        EXPECT_EQ(Currency::Midpoint(Currency::FromRaw(m.a), Currency::FromRaw(m.b)).Raw(), m.middle)
            << m.a << " " << m.b;

    const struct {
        qint64 raw, divisor, quotient;
    } quotients[] = {
        {100300, 2, 50150},  // 10.03 / 2 = 5.015
        {12366855150, 2, 6183427575},
        {10050, 3, 3350},
        {1, 3, 0},
        {2, 4, 0},  // 0.00005: to even
        {6, 4, 2},  // 0.00015: to even
        {-6, 4, -2},
        {10, -4, -2},  // -0.00025: to even
        {kMax, 1, kMax},
        {kMin, 1, kMin},
        {kMax, -1, -kMax},
        {kMin, 2, kMin / 2},
    };
    for (const auto& q : quotients)
        EXPECT_EQ(Currency::FromRaw(q.raw).DividedBy(q.divisor).Raw(), q.quotient) << q.raw << " / " << q.divisor;

    // The one quotient past the range, and no count at all, are errors, not a figure.
    try {
        const Currency c = Currency::FromRaw(kMin).DividedBy(-1);
        ADD_FAILURE() << "gave " << c.ToString().toStdString();
    } catch (const platform::ComError& e) {
        EXPECT_EQ(e.Number(), 6);
    }
    try {
        const Currency c = Currency::FromRaw(1).DividedBy(0);
        ADD_FAILURE() << "gave " << c.ToString().toStdString();
    } catch (const platform::ComError& e) {
        EXPECT_EQ(e.Number(), platform::errors::DivisionByZero);
        EXPECT_EQ(e.Description(), QStringLiteral("Division by zero"));
    }
}

// An amount is shown rounded halves away from zero, from its exact value,
// over the whole range and in the collector's currency format.
TEST(CurrencyTest, AmountsAreShownRoundedFromTheirExactValue)
{
    constexpr qint64 kMax = std::numeric_limits<qint64>::max();
    constexpr qint64 kMin = std::numeric_limits<qint64>::min();
    const struct {
        qint64 raw;
        int decimals;
        const char* fixed;
    } fixed[] = {
        {12366855150, 2, "1236685.52"},
        {50, 2, "0.01"},
        {-50, 2, "-0.01"},
        {-49, 2, "0.00"},
        {25250, 2, "2.53"},  // away from zero, not to even
        {kMax, 2, "922337203685477.58"},
        {kMax, 0, "922337203685478"},
        {kMax, 4, "922337203685477.5807"},
        {kMin, 2, "-922337203685477.58"},
        {kMin, 3, "-922337203685477.581"},
        {999999999999990050, 2, "99999999999999.01"},
    };
    for (const auto& f : fixed)
        EXPECT_EQ(Currency::FromRaw(f.raw).FixedText(f.decimals).toStdString(), f.fixed) << f.raw;

    const QLocale american(QLocale::English, QLocale::UnitedStates);
    const QLocale german(QLocale::German, QLocale::Germany);
    const QLocale c(QLocale::C);
    const struct {
        const QLocale& locale;
        qint64 raw;
        QString shown;
    } currency[] = {
        {american, 12366855150, QStringLiteral("$1,236,685.52")},
        {american, -12366855150, QStringLiteral("($1,236,685.52)")},
        {american, kMax, QStringLiteral("$922,337,203,685,477.58")},
        {american, kMin, QStringLiteral("($922,337,203,685,477.58)")},
        {american, -49, QStringLiteral("$0.00")},
        {german, 12366855150, QStringLiteral("1.236.685,52\u00a0€")},
        {german, kMax, QStringLiteral("922.337.203.685.477,58\u00a0€")},
        {german, -12366855150, QStringLiteral("-1.236.685,52\u00a0€")},
        {c, 12366855150, c.toCurrencyString(1236685.52)},
    };
    for (const auto& s : currency)
        EXPECT_EQ(Currency::FromRaw(s.raw).ToCurrencyText(s.locale).toStdString(), s.shown.toStdString())
            << s.locale.name().toStdString() << " " << s.raw;
}
