/*
 * Checks DateReader against a fixed table of texts, then against the dates the program itself
 * shows, and last its rule for two-digit years. Read is given no locale, so the first two tests
 * set QLocale's default through a LocaleScope before they read. The table test also holds
 * ParseShortDate to the same answers, and the second sends each date through FormatShortDate and
 * back.
 */
#include "platform/core/DateReader.h"
#include "platform/core/Dates.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace {

using platform::DateReader;

// The default locale for the length of a test.
class LocaleScope {
public:
    // The old default is copied before the new one is set; the destructor puts it back even when a
    // test returns early.
    explicit LocaleScope(const QLocale& locale) : m_previous(QLocale()) { QLocale::setDefault(locale); }
    ~LocaleScope() { QLocale::setDefault(m_previous); }

private:
    QLocale m_previous;
};

// Each text is read under every locale; an empty expectation means refused.
struct Row {
    const char* text;
    const char* c;
    const char* enUS;
    const char* enGB;
    const char* deDE;
};

const Row kRows[] = {
    // two-digit years fall in 1930..2029
    {"1/1/05", "2005-01-01", "2005-01-01", "2005-01-01", ""},
    {"12/31/29", "2029-12-31", "2029-12-31", "", ""},
    {"12/31/30", "1930-12-31", "1930-12-31", "", ""},
    {"5/12/98", "1998-05-12", "1998-05-12", "1998-12-05", ""},
    {"01.01.05", "", "", "", "2005-01-01"},
    {"1.1.30", "", "", "", "1930-01-01"},
    {"31.12.99", "", "", "", "1999-12-31"},
    {"12.5.2029", "", "", "", "2029-05-12"},
    // four-digit years as written
    {"12/05/1998", "1998-12-05", "1998-12-05", "1998-05-12", ""},
    {"01/01/1905", "1905-01-01", "1905-01-01", "1905-01-01", ""},
    {"3/4/2031", "2031-03-04", "2031-03-04", "2031-04-03", ""},
    // ISO everywhere
    {"1998-05-12", "1998-05-12", "1998-05-12", "1998-05-12", "1998-05-12"},
    {" 2005-1-2 ", "2005-01-02", "2005-01-02", "2005-01-02", "2005-01-02"},
    // the C locale's own short form, with either year width
    {"12 May 1998", "1998-05-12", "", "", ""},
    {"12 May 98", "1998-05-12", "", "", ""},
    // no such dates, and no dates at all
    {"2/30/05", "", "", "", ""},
    {"30.02.05", "", "", "", ""},
    {"13/13/13", "", "", "", ""},
    {"1/1/5", "", "", "", ""},
    {"1/1/105", "", "", "", ""},
    {"1998-13-01", "", "", "", ""},
    {"", "", "", "", ""},
    {"soon", "", "", "", ""},
    {"1/1/05x", "", "", "", ""},
};

TEST(DateReaderTest, TheSameTextsUnderFourLocales)
{
    const struct {
        const char* name;
        // A pointer to the Row column that holds this locale's answers, so one loop serves all
        // four. "5/12/98" is 1998-05-12 through enUS but 1998-12-05 through enGB, where the day
        // comes first.
        const char* Row::*expected;
    } locales[] = {{"C", &Row::c}, {"en_US", &Row::enUS}, {"en_GB", &Row::enGB}, {"de_DE", &Row::deDE}};
    for (const auto& l : locales) {
        LocaleScope scope{QLocale(QString::fromLatin1(l.name))};
        for (const Row& row : kRows) {
            const QDate read = DateReader::Read(QString::fromUtf8(row.text));
            const QString expected = QString::fromLatin1(row.*l.expected);
            // A refused text gives an invalid date, which becomes a null QString; that compares
            // equal to the empty expectation of the table.
            EXPECT_EQ(read.isValid() ? read.toString(Qt::ISODate) : QString(), expected)
                << l.name << " '" << row.text << "'";
            // The shell's short-date reader is the same reader.
            EXPECT_EQ(platform::ParseShortDate(QString::fromUtf8(row.text)), read) << l.name << " '" << row.text << "'";
        }
    }
}

TEST(DateReaderTest, EveryDateTheProgramShowsReadsBackToTheSameDate)
{
    // Dates on both sides of the 1930 to 2029 window. Shown with a two-digit year, 1929-12-31
    // would read back as 2029-12-31, so the round trip holds only if the shown text keeps the
    // century.
    const QDate dates[] = {QDate(1905, 1, 1),  QDate(1929, 12, 31), QDate(1930, 1, 1), QDate(1998, 5, 12),
                           QDate(2000, 2, 29), QDate(2029, 12, 31), QDate(2030, 1, 1), QDate(2105, 7, 4)};
    for (const char* name : {"C", "en_US", "en_GB", "de_DE", "fr_FR", "ja_JP"}) {
        LocaleScope scope{QLocale(QString::fromLatin1(name))};
        for (const QDate& date : dates) {
            const QString shown = platform::FormatShortDate(date);
            EXPECT_EQ(DateReader::Read(shown), date) << name << " shows '" << shown.toStdString() << "'";
        }
    }
}

TEST(DateReaderTest, TwoDigitYearsFallIn1930To2029)
{
    // Both ends of each half: 0 to 29 count from 2000, 30 to 99 from 1900.
    EXPECT_EQ(DateReader::FullYear(0), 2000);
    EXPECT_EQ(DateReader::FullYear(29), 2029);
    EXPECT_EQ(DateReader::FullYear(30), 1930);
    EXPECT_EQ(DateReader::FullYear(99), 1999);
}

}  // namespace
