/*
 * Checks the geometry that ReminderLayout::Compute works out, with no window involved: Panel
 * builds an Input, Compute turns it into rectangles and calendar counts, and the tests compare
 * these with figures worked out by hand. Small panels keep the positions they came with, while
 * larger ones get the calendar at the right and the day lists beside it. In day view the seven
 * lists share one place.
 */
#include "diary/ReminderLayout.h"

#include <gtest/gtest.h>

namespace {

using ReminderLayout::Compute;
using ReminderLayout::Input;

Input Panel(int width, int height, bool dayView = false)
{
    Input in;
    in.width = width;
    in.height = height;
    in.innerTop = 30;
    in.innerHeight = height - 60;
    in.dayView = dayView;
    // Marker values: a small panel must hand them back unchanged, which tells a kept position from
    // a computed one.
    in.calendarLeft = 123;
    in.headings[3] = QRect(1, 2, 3, 4);
    return in;
}

TEST(ReminderLayoutTest, SmallPanelsMoveOnlyTheCalendarTop)
{
    for (const auto& [w, h, full] :
         {std::tuple{8940, 6630, false}, std::tuple{12000, 2384, false}, std::tuple{8941, 2385, true}}) {
        const auto r = Compute(Panel(w, h));
        EXPECT_EQ(r.full, full) << w << "x" << h;
        EXPECT_EQ(r.calendarTop, 30);
        if (!full) {
            EXPECT_EQ(r.calendarLeft, 123);
            EXPECT_EQ(r.headings[3], QRect(1, 2, 3, 4));
        }
    }
}

TEST(ReminderLayoutTest, MonthRowsAndColumns)
{
    struct Case {
        int width, innerHeight, rows, columns;
    };
    // 3465, 5775 and 15015 are 1.5, 2.5 and 6.5 times 2310, and the expected 2, 2 and 6 rows fit
    // rounding such halves to the even number.
    for (const Case& c : {Case{11679, 3464, 1, 1}, Case{11680, 3465, 2, 2}, Case{9060, 5775, 2, 1},
                          Case{11680, 15015, 6, 2}, Case{9060, 40000, 12, 1}}) {
        Input in = Panel(c.width, 6630);
        in.innerHeight = c.innerHeight;
        const auto r = Compute(in);
        EXPECT_EQ(r.calendarRows, c.rows) << c.width << " " << c.innerHeight;
        EXPECT_EQ(r.calendarColumns, c.columns) << c.width << " " << c.innerHeight;
        EXPECT_LE(r.calendarRows * r.calendarColumns, 12);
        EXPECT_EQ(r.calendarLeft, c.width - (r.CalendarWidth() + 75));
    }
}

TEST(ReminderLayoutTest, WeekViewTwoColumnsAndDayViewOneWideList)
{
    const auto week = Compute(Panel(9060, 6630));
    // Half of 6345 is cut to 3172, so c is 3092.
    const int c = (9060 - (2640 + 75)) / 2 - 80;
    EXPECT_EQ(week.headings[0], QRect(40, 80, c, 270));
    EXPECT_EQ(week.lists[0], QRect(40, 390, c, (6630 - 1080) / 4 - 300));
    // QRect::bottom() is one less than top plus height, hence the added 1.
    EXPECT_EQ(week.headings[1].top(), week.lists[0].bottom() + 1 + 40);
    EXPECT_EQ(week.headings[4].top(), week.headings[0].top());
    EXPECT_EQ(week.headings[4].left(), week.headings[0].left() + week.headings[0].width() + 40);
    EXPECT_EQ(week.lists[6].top(), week.lists[2].top());
    EXPECT_EQ(week.columnWidth, c - 100);

    const auto day = Compute(Panel(9060, 6630, true));
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(day.lists[i].width(), 9060 - 2640 - 120);
        EXPECT_EQ(day.lists[i].height(), 6630 - 1200);
        EXPECT_EQ(day.lists[i].topLeft(), day.lists[0].topLeft());
    }
}

}  // namespace
