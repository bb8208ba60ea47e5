/*
 * Checks how a text box's content is read as a number, how lists of controls are switched on and
 * off, and when a file counts as present. VZCheckNumeric both rewrites the box and returns the
 * number in a QVariant, so the tests look at both results. Its reading depends on the default
 * QLocale of the whole process; the tests that set one keep the previous locale and put it back
 * afterwards.
 */
#include "tools/FormUtils.h"
#include "tools/FileUtils.h"

#include "platform/core/ComError.h"

#include <QFile>
#include <QLineEdit>
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// What is typed, the mode, and the two results: the text left in the box and the number returned.
// With floating off the number is rounded to a whole one.
struct NumericCase {
    const char* typed;
    bool floating;
    const char* shown;
    double value;
};

class FormUtilsNumericTest : public ::testing::TestWithParam<NumericCase> { };

TEST_P(FormUtilsNumericTest, WritesTheNumberBackAndReturnsIt)
{
    const NumericCase c = GetParam();
    // Written as the C locale writes numbers, whatever the machine's own.
    const QLocale previous;
    // The earlier default has to be copied before this call, as a QLocale made without arguments
    // takes on the default of that moment.
    QLocale::setDefault(QLocale::c());
    QLineEdit box(QString::fromUtf8(c.typed));
    const QVariant result = FormUtils::Instance().VZCheckNumeric(&box, c.floating);
    QLocale::setDefault(previous);
    EXPECT_EQ(box.text().toStdString(), c.shown);
    EXPECT_DOUBLE_EQ(result.toDouble(), c.value);
}

// Halves go to the even neighbour: 12.5 gives 12 and 13.5 gives 14. Whole numbers are taken from
// -2147483647 to 2147483647; one step beyond either end gives 0, even -2147483648, which would
// still fit into 32 bits.
INSTANTIATE_TEST_SUITE_P(Cases, FormUtilsNumericTest,
                         ::testing::Values(NumericCase{"12.7", false, "13", 13}, NumericCase{"12.5", false, "12", 12},
                                           NumericCase{"13.5", false, "14", 14},
                                           NumericCase{"12.7", true, "12.7", 12.7}, NumericCase{"", false, "0", 0},
                                           NumericCase{"abc", false, "0", 0}, NumericCase{"2147483648", false, "0", 0},
                                           NumericCase{"-2147483648", false, "0", 0},
                                           NumericCase{"2147483647", false, "2147483647", 2147483647.0},
                                           NumericCase{"-2147483647", false, "-2147483647", -2147483647.0}));

// Under a decimal-comma locale the box takes the locale's form and "." as a
// decimal point, under a decimal-point locale "," in thousands groups only;
// the number goes back as the platform writes it: the locale's decimal
// separator, no thousands separator.
TEST(FormUtilsTest, NumbersAreReadAndWrittenInTheCollectorsFormat)
{
    struct Case {
        const char* locale;
        const char* typed;
        bool floating;
        const char* shown;
        double value;
    };
    // In 1.234,5 the point is followed by a group of three digits and is dropped, while in 12.7 it
    // is read as the decimal point. In 210,75 under en_US the comma is followed by only two
    // digits, so it is no thousands group and the result is 0, not 21075.
    const Case cases[] = {
        {"de_DE", "12,7", true, "12,7", 12.7},
        {"de_DE", "12.7", true, "12,7", 12.7},
        {"de_DE", "1.234,5", true, "1234,5", 1234.5},
        {"de_DE", "12,5", false, "12", 12},
        {"de_DE", "13,5", false, "14", 14},
        {"de_DE", "10,45 €", true, "10,45", 10.45},
        {"de_DE", "abc", true, "0", 0},
        {"de_DE", "210,75", true, "210,75", 210.75},
        {"en_US", "1,234.5", true, "1234.5", 1234.5},
        {"en_US", "12.7", true, "12.7", 12.7},
        // A thousands separator out of its group makes no number, as "abc".
        {"en_US", "210,75", true, "0", 0},
        {"en_US", "5,5", false, "0", 0},
        {"C", "1,234.5", true, "1234.5", 1234.5},
        {"C", "210,75", true, "0", 0},
        {"C", "10,40", false, "0", 0},
    };
    const QLocale previous;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " '" + c.typed + "'");
        QLocale::setDefault(QLocale(QString::fromLatin1(c.locale)));
        QLineEdit box(QString::fromUtf8(c.typed));
        // The call comes before the check of the text, since it is the call that rewrites the box.
        EXPECT_DOUBLE_EQ(FormUtils::Instance().VZCheckNumeric(&box, c.floating).toDouble(), c.value);
        EXPECT_EQ(box.text().toStdString(), c.shown);
    }
    QLocale::setDefault(previous);
}

TEST(FormUtilsTest, ResultTypesFollowTheMode)
{
    QLineEdit box(QStringLiteral("12.7"));
    EXPECT_EQ(FormUtils::Instance().VZCheckNumeric(&box, true).typeId(), QMetaType::Double);
    EXPECT_EQ(FormUtils::Instance().VZCheckNumeric(&box, false).typeId(), QMetaType::Int);
    box.setText(QStringLiteral("x"));
    // Text that is no number comes back as a Short and not as an Int, so a caller must not rely on
    // one integer type.
    EXPECT_EQ(FormUtils::Instance().VZCheckNumeric(&box, false).typeId(), QMetaType::Short);
    // A plain QObject has no text to read, which is an error and not a 0.
    QObject noText;
    EXPECT_THROW(FormUtils::Instance().VZCheckNumeric(&noText, false), platform::ComError);
}

TEST(FormUtilsTest, NumberTooLargeForADoubleRaisesOverflowAndLeavesTheBox)
{
    // These exceed the largest double, about 1.8e308, and raise an error in both modes. That
    // differs from 2147483648 with floating off, which is merely too large for a whole number and
    // quietly gives 0.
    for (const char* typed : {"1e400", "-1e400", "1E+999"}) {
        for (bool floating : {true, false}) {
            QLineEdit box(QString::fromLatin1(typed));
            try {
                FormUtils::Instance().VZCheckNumeric(&box, floating);
                ADD_FAILURE() << typed << " raised nothing";
            } catch (const platform::ComError& e) {
                EXPECT_EQ(e.Number(), 6) << typed;
                EXPECT_EQ(e.Description(), QStringLiteral("Overflow"));
            }
            // The error comes before the box is rewritten, so the user still sees what was typed.
            EXPECT_EQ(box.text(), QString::fromLatin1(typed));
        }
    }
    // The largest double still is a number; text that merely looks odd is 0.
    QLineEdit box(QStringLiteral("1e308"));
    EXPECT_DOUBLE_EQ(FormUtils::Instance().VZCheckNumeric(&box, true).toDouble(), 1e308);
    // The trailing x makes this plain text, so the exponent no longer counts and there is no
    // overflow.
    box.setText(QStringLiteral("1e400x"));
    EXPECT_EQ(FormUtils::Instance().VZCheckNumeric(&box, true).toInt(), 0);
}

TEST(FormUtilsTest, EnableAndDisableControls)
{
    QLineEdit a, b;
    // The pointers are stored as QObject* and not as QLineEdit*, so that the entries share one
    // type whatever the control is.
    QVariantList controls{QVariant::fromValue<QObject*>(&a), QVariant::fromValue<QObject*>(&b)};
    FormUtils::Instance().DisableControls(false, controls);
    EXPECT_FALSE(a.isEnabled());
    EXPECT_FALSE(b.isEnabled());
    FormUtils::Instance().EnableControls(controls);
    EXPECT_TRUE(a.isEnabled());

    QVariantList mixed{QVariant(), QVariant::fromValue<QObject*>(&a)};
    FormUtils::Instance().DisableControls(true, mixed);  // passes over what is not a control
    EXPECT_FALSE(a.isEnabled());
    // With true as its first argument the call also writes to the caller's list: the entry of the
    // disabled control becomes an empty string, so this list cannot be used to enable the control
    // again.
    EXPECT_EQ(mixed[1], QVariant(QString()));
    // Unlike DisableControls above, EnableControls does not pass over the empty entry but stops
    // there with an error. The control behind it is never reached and stays disabled.
    QVariantList broken{QVariant(), QVariant::fromValue<QObject*>(&b)};
    b.setEnabled(false);
    try {
        FormUtils::Instance().EnableControls(broken);
        ADD_FAILURE() << "no error";
    } catch (const platform::ComError& e) {
        // The top bit is set, so as a signed 32-bit number this is negative; the cast allows the
        // comparison with the hexadecimal form.
        EXPECT_EQ(static_cast<quint32>(e.Number()), 0x800403E9u);
        EXPECT_EQ(e.Source(), QStringLiteral("DisableControls"));
        EXPECT_TRUE(e.Description().startsWith(QStringLiteral("Error disabling controls:\r\n\r\n")));
    }
    EXPECT_FALSE(b.isEnabled());
}

TEST(FileUtilsTest, FileExistsOnlyWithContent)
{
    QTemporaryDir dir;
    QFile empty(dir.filePath(QStringLiteral("empty")));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    QFile full(dir.filePath(QStringLiteral("full")));
    ASSERT_TRUE(full.open(QIODevice::WriteOnly));
    full.write("x");
    // Written data is buffered; closing brings the byte to the disk before the file's size is
    // looked at.
    full.close();
    const FileUtils& files = FileUtils::Instance();
    EXPECT_TRUE(files.FileExists(full.fileName()));
    // A file of length 0 counts as not there, just like a missing path, a folder or an empty
    // QVariant.
    EXPECT_FALSE(files.FileExists(empty.fileName()));
    EXPECT_FALSE(files.FileExists(dir.filePath(QStringLiteral("missing"))));
    EXPECT_FALSE(files.FileExists(dir.path()));
    EXPECT_FALSE(files.FileExists(QVariant()));
}

}  // namespace
