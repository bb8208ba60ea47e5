// The diary layout run the way the diary's report dialog runs it: only the
// program folder, the date format, the title and the statement are set; the
// layout opens its own connection.
#include "ReportoriumFixture.h"

#include "reports/CReports.h"

#include "platform/core/Dates.h"

#include <QLocale>
#include <gtest/gtest.h>

using namespace reportoriumtest;
using platform::report::PageItem;

namespace {

class DiaryReportTest : public ::testing::Test {
protected:
    // Dates are stored as yyyyMMdd text, which sorts as text in date order; the range and the
    // ordering in Between depend on that. Actioned is stored as -1 for true and 0 for false. The
    // values are bound, so an apostrophe in the text needs no escaping.
    void AddReminder(const QString& date, const QString& text, bool actioned)
    {
        fx.Db().Execute(QStringLiteral("INSERT INTO Reminders (ReminderDate, Reminder, Actioned) VALUES (?, ?, ?)"),
                        {date, text, actioned ? -1 : 0});
    }
    // The dialog's road: no connection, no collection type.
    std::shared_ptr<Reportorium::ICReport> Run(const QString& title, const QString& sql)
    {
        // No connection is handed over, so the program folder has to be set before the layout
        // runs.
        reports.SetMainAppPath(fx.Folder());
        auto entry = reports.Item(QStringLiteral("Diary"));
        EXPECT_NE(entry, nullptr);
        entry->SetCustomDate(QStringLiteral("Short Date"));
        entry->Report()->Get<platform::report::TextControl>(QStringLiteral("lblReportTitle")).SetText(title);
        entry->SetSQL(sql);
        return entry;
    }
    // BETWEEN includes both ends, so reminders dated exactly from or to are listed. Order By makes
    // the listing independent of the order of insertion.
    static QString Between(const QString& from, const QString& to)
    {
        return QStringLiteral("SELECT * FROM Reminders Where ReminderDate BETWEEN '%1' And '%2' Order By ReminderDate")
            .arg(from, to);
    }

    // GoogleTest builds a new fixture object for each test, so both members start afresh. They are
    // destroyed in reverse order: reports goes first, while fx still exists.
    CollectionFixture fx;
    RailkeepReportorium::CReports reports;
};

TEST_F(DiaryReportTest, ListsTheRangeInDateOrderWithBothEndsAndTheActionedBoxes)
{
    // Stored out of order; the days just outside the range stay out.
    AddReminder(QStringLiteral("20230318"), QStringLiteral("Ring the club secretary"), false);
    // Both reminders outside the range carry the word "range" in their text, so one search further
    // down covers the two of them.
    AddReminder(QStringLiteral("20230311"), QStringLiteral("Before the range"), false);
    AddReminder(QStringLiteral("20230312"), QStringLiteral("Oil the turntable"), true);
    AddReminder(QStringLiteral("20230315"), QStringLiteral("Collect the Pullman coaches"), false);
    AddReminder(QStringLiteral("20230319"), QStringLiteral("After the range"), true);

    auto entry = Run(QStringLiteral("Railkeep - Diary (12/03/2023 - 18/03/2023)"),
                     Between(QStringLiteral("20230312"), QStringLiteral("20230318")));
    const QString text = PdfTextOf(*entry->Report(), fx.TempFile(QStringLiteral("diary.pdf")));

    // Each reminder prints as its date, the Actioned caption and then its text, with the dates
    // ascending although the 18th was stored first.
    EXPECT_TRUE(InOrder(text, {QStringLiteral("Railkeep - Diary (12/03/2023 - 18/03/2023)"),
                               platform::FormatShortDate(QDate(2023, 3, 12)), QStringLiteral("Actioned"),
                               QStringLiteral("Oil the turntable"), platform::FormatShortDate(QDate(2023, 3, 15)),
                               QStringLiteral("Actioned"), QStringLiteral("Collect the Pullman coaches"),
                               platform::FormatShortDate(QDate(2023, 3, 18)), QStringLiteral("Actioned"),
                               QStringLiteral("Ring the club secretary"), QStringLiteral("1 of 1")}))
        << text.toStdString();
    // One caption for each of the three reminders in the range, whether actioned or not.
    EXPECT_EQ(Occurrences(text, QStringLiteral("Actioned")), 3);
    EXPECT_FALSE(text.contains(QLatin1String("range"))) << text.toStdString();
    // The stored form of a date must not reach the page, only the formatted one.
    EXPECT_FALSE(text.contains(QLatin1String("20230315")));

    // Only the actioned reminder's box is ticked.
    QList<bool> ticks;
    // The state of a box is read from the page items, since the extracted text is only searched
    // for captions.
    for (const auto& page : entry->Report()->Pages())
        for (const PageItem& item : page.Items())
            if (item.kind == PageItem::Kind::CheckBox)
                ticks << item.checked;
    // The boxes follow date order: the 12th is actioned, the 15th and 18th are not. In order of
    // insertion they would read false, true, false.
    EXPECT_EQ(ticks, (QList<bool>{true, false, false}));
}

TEST_F(DiaryReportTest, DatesFollowTheShortFormWithFourDigitYearsInEveryLocale)
{
    // The later date is stored first, so dates[0] is the 1999 one only because the statement
    // sorts. The two years lie in different centuries, which makes a lost century show up.
    AddReminder(QStringLiteral("20230315"), QStringLiteral("Wednesday's note"), false);
    AddReminder(QStringLiteral("19991231"), QStringLiteral("Last of the century"), false);
    for (const char* name : {"en_US", "de_DE", "en_GB"}) {
        // A default-constructed QLocale takes the current default, so it has to be made before
        // setDefault changes it.
        const QLocale saved;
        QLocale::setDefault(QLocale(QString::fromLatin1(name)));
        auto entry =
            Run(QStringLiteral("Railkeep - Diary"), Between(QStringLiteral("19990101"), QStringLiteral("20231231")));
        QStringList dates;
        // The dates are picked out as the bold texts other than the title; any further bold text
        // would break the count of two below.
        for (const auto& page : entry->Report()->Pages())
            for (const PageItem& item : page.Items())
                if (item.kind == PageItem::Kind::Text && item.font.Bold() &&
                    item.Text() != QLatin1String("Railkeep - Diary"))
                    dates << item.Text();
        // A failing ASSERT leaves the test at once, so the locale is put back first, or later
        // tests would run under the wrong one. It is then set again because the dates must be read
        // in the locale that wrote them.
        QLocale::setDefault(saved);
        ASSERT_EQ(dates.size(), 2) << name;
        QLocale::setDefault(QLocale(QString::fromLatin1(name)));
        // Each date reads back to its own day, whatever the locale writes.
        EXPECT_EQ(platform::ParseShortDate(dates[0]), QDate(1999, 12, 31)) << name << " " << dates[0].toStdString();
        EXPECT_EQ(platform::ParseShortDate(dates[1]), QDate(2023, 3, 15)) << name << " " << dates[1].toStdString();
        // Reading back correctly doesn't prove four digits, so the year is also looked for as
        // written.
        EXPECT_TRUE(dates[1].contains(QLatin1String("2023"))) << name;
        QLocale::setDefault(saved);
    }
}

TEST_F(DiaryReportTest, AnEmptyRangeStillPrintsAPageWithTheTitle)
{
    // The table holds a reminder outside the range, so the empty listing comes from the statement
    // and not from an empty table.
    AddReminder(QStringLiteral("20230315"), QStringLiteral("Wednesday's note"), false);
    auto entry = Run(QStringLiteral("Railkeep - Diary (1/1/24 - 31/1/24)"),
                     Between(QStringLiteral("20240101"), QStringLiteral("20240131")));
    const QString text = PdfTextOf(*entry->Report(), fx.TempFile(QStringLiteral("empty.pdf")));
    EXPECT_TRUE(text.contains(QLatin1String("Railkeep - Diary (1/1/24 - 31/1/24)"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QLatin1String("1 of 1")));
    // Without records not even the caption of a reminder block may appear.
    EXPECT_FALSE(text.contains(QLatin1String("Actioned")));
    EXPECT_FALSE(text.contains(QLatin1String("Wednesday")));
}

}  // namespace
