// The diary's month calendar: months side by side as the panel's layout asks
// (never more than twelve), reminder days bold in every month shown, and the
// clicks on days and arrows moving the panel's week.
#include "../data/RecordTestSupport.h"

#include "diary/DiaryCalendar.h"
#include "diary/uscDiary.h"
#include "platform/core/Dates.h"
#include "platform/core/Twips.h"
#include "support/RealInput.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>

namespace {

using platform::ToPixels;

TEST(DiaryCalendarTest, MonthsFollowOneAnotherAndEveryDayIsFoundWhereItIsDrawn)
{
    DiaryCalendar calendar;
    calendar.SetMonthColumns(2);
    calendar.SetMonthRows(7);  // fourteen asked: as many rows as fit in twelve
    EXPECT_EQ(calendar.MonthRows(), 6);
    EXPECT_EQ(calendar.VisibleMonths(), 12);
    calendar.resize(calendar.sizeHint());
    EXPECT_EQ(calendar.sizeHint(), QSize(ToPixels(2 * 2640), ToPixels(6 * 2310)));
    calendar.SetSelectedDate(QDate(2023, 3, 15));
    EXPECT_EQ(calendar.DayOfWeek(), 4);  // Wednesday, Sunday being 1

    const QDate first = calendar.MonthShown(0);
    for (int m = 0; m < 12; ++m) {
        const QDate month = first.addMonths(m);
        EXPECT_EQ(calendar.MonthShown(m), QDate(month.year(), month.month(), 1));
        for (QDate day = month; day.month() == month.month(); day = day.addDays(1)) {
            const QRect cell = calendar.DayRect(day);
            ASSERT_FALSE(cell.isEmpty()) << day.toString(Qt::ISODate).toStdString();
            ASSERT_TRUE(calendar.rect().contains(cell)) << day.toString(Qt::ISODate).toStdString();
            EXPECT_EQ(calendar.DateAt(cell.center()), day) << day.toString(Qt::ISODate).toStdString();
        }
    }
    // A day outside the months shown has no place; selecting it brings its month in.
    const QDate later = first.addMonths(12);
    EXPECT_TRUE(calendar.DayRect(later).isEmpty());
    calendar.SetSelectedDate(later);
    EXPECT_FALSE(calendar.DayRect(later).isEmpty());

    // Fewer columns give back the rows they allow.
    calendar.SetMonthColumns(1);
    calendar.SetMonthRows(12);
    EXPECT_EQ(calendar.VisibleMonths(), 12);
    calendar.SetMonthColumns(3);
    EXPECT_EQ(calendar.MonthRows(), 4);
    calendar.SetMonthRows(0);
    EXPECT_EQ(calendar.MonthRows(), 1);
}

class DiaryCalendarPanelTest : public recordtest::DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        panel = std::make_unique<uscDiary>();
        panel->show();
    }
    void TearDown() override
    {
        panel.reset();
        DatabaseTest::TearDown();
    }
    void AddRow(const QString& date, const QString& text)
    {
        Cn().Execute(QStringLiteral("INSERT INTO Reminders (ReminderDate, Reminder, Actioned) VALUES (?, ?, 0)"),
                     {date, text});
    }
    DiaryCalendar& Calendar() { return *panel->findChild<DiaryCalendar*>(QStringLiteral("cal1")); }
    QString Heading(int slot) { return panel->findChild<QLabel*>(QStringLiteral("lblDay%1").arg(slot))->text(); }

    std::unique_ptr<uscDiary> panel;
};

TEST_F(DiaryCalendarPanelTest, TheLayoutsMonthsAreShownSideBySideWithTheReminderDaysBoldInEach)
{
    AddRow(QStringLiteral("20230315"), QStringLiteral("march"));
    AddRow(QStringLiteral("20230502"), QStringLiteral("may"));
    AddRow(QStringLiteral("20230810"), QStringLiteral("august"));
    // Wide enough for two columns, high enough for two whole rows: four months.
    panel->resize(ToPixels(12000), ToPixels(6000));
    panel->SetCurrentDate(QDate(2023, 3, 15));
    DiaryCalendar& calendar = Calendar();
    EXPECT_EQ(calendar.MonthColumns(), 2);
    EXPECT_EQ(calendar.MonthRows(), 2);
    EXPECT_EQ(calendar.size(), QSize(ToPixels(2 * 2640), ToPixels(2 * 2310)));
    EXPECT_EQ(calendar.MonthShown(0), QDate(2023, 3, 1));
    EXPECT_EQ(calendar.MonthShown(3), QDate(2023, 6, 1));
    EXPECT_FALSE(calendar.DayRect(QDate(2023, 5, 2)).isEmpty());
    EXPECT_TRUE(calendar.DayBold(QDate(2023, 3, 15)));
    EXPECT_TRUE(calendar.DayBold(QDate(2023, 5, 2)));
    EXPECT_TRUE(calendar.DayBold(QDate(2023, 8, 10)));  // marked before it is shown
    EXPECT_FALSE(calendar.DayBold(QDate(2023, 5, 3)));

    // A very tall panel never asks for more than twelve months.
    panel->resize(ToPixels(12000), ToPixels(30000));
    EXPECT_EQ(calendar.VisibleMonths(), 12);
    EXPECT_LE(calendar.height(), ToPixels(6 * 2310));
}

TEST_F(DiaryCalendarPanelTest, ClickingADayOrAnArrowMovesTheWeekShown)
{
    panel->resize(ToPixels(9060), ToPixels(6630));
    panel->SetCurrentDate(QDate(2023, 3, 15));
    DiaryCalendar& calendar = Calendar();
    QSignalSpy dateClicks(&calendar, &DiaryCalendar::DateClick);
    QSignalSpy clicks(&calendar, &DiaryCalendar::Click);

    testsupport::Click(&calendar, calendar.DayRect(QDate(2023, 3, 28)).center());
    EXPECT_EQ(dateClicks.size(), 1);
    EXPECT_EQ(clicks.size(), 1);
    EXPECT_EQ(panel->CurrentDate(), QDate(2023, 3, 28));
    EXPECT_EQ(platform::ParseShortDate(Heading(0).mid(7)), QDate(2023, 3, 26));  // "Sunday "

    // The arrow pages by the months shown; the selection goes with them.
    const int shown = calendar.VisibleMonths();
    testsupport::Click(&calendar, calendar.NextArrow().center());
    EXPECT_EQ(dateClicks.size(), 1);
    EXPECT_EQ(clicks.size(), 2);
    EXPECT_EQ(panel->CurrentDate(), QDate(2023, 3, 28).addMonths(shown));
    EXPECT_EQ(calendar.MonthShown(0), QDate(2023, 3, 1).addMonths(shown));
    testsupport::Click(&calendar, calendar.PreviousArrow().center());
    EXPECT_EQ(panel->CurrentDate(), QDate(2023, 3, 28));
    EXPECT_EQ(platform::ParseShortDate(Heading(2).mid(8)), QDate(2023, 3, 28));  // "Tuesday "
}

}  // namespace
