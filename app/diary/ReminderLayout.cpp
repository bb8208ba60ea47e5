/*
 * Turns the panel's size into places for the calendar on the right and for seven day headings and
 * lists on its left. The calendar is settled first, because the lists share the width it leaves.
 * Outside the day view the days stand four in a left column and three beside them; in the day view
 * all seven get the same large place.
 */
#include "diary/ReminderLayout.h"

#include <algorithm>
#include <cmath>

namespace ReminderLayout {

Result Compute(const Input& in)
{
    Result r;
    r.calendarTop = in.innerTop;
    r.calendarLeft = in.calendarLeft;
    r.calendarRows = in.calendarRows;
    r.calendarColumns = in.calendarColumns;
    r.headings = in.headings;
    r.lists = in.lists;
    // Below these sizes the present places are kept and columnWidth stays 0. A height of 2385
    // still gives lists of (2385 - 1080) / 4 - 300 = 26 twips.
    if (in.width <= 8940 || in.height < 2385)
        return r;
    r.full = true;

    // Rows to the nearest whole number, a half to the even one.
    int rows = static_cast<int>(std::nearbyint(static_cast<double>(in.innerHeight) / kMonthHeight));
    const int columns = in.width >= 11680 ? 2 : 1;
    // The calendar shows at least one month and never more than twelve.
    rows = std::clamp(rows, 1, kMaxMonths / columns);
    // Both are set before CalendarWidth() is called, as it reads calendarColumns: at width 11680
    // two columns take 5280, so the calendar starts at 6325 and c is 3082.
    r.calendarRows = rows;
    r.calendarColumns = columns;
    r.calendarLeft = in.width - (r.CalendarWidth() + 75);

    const int c = (in.width - (r.CalendarWidth() + 75)) / 2 - 80;
    QRect heading0(40, 80, c, kHeadingHeight);
    QRect list0(40, heading0.top() + heading0.height() + 40, c, (in.height - 1080) / 4 - 300);
    r.headings[0] = heading0;
    r.lists[0] = list0;

    if (in.dayView) {
        const int wide = in.width - r.CalendarWidth() - 120;
        for (int i = 0; i < 7; ++i) {
            r.headings[i] = QRect(heading0.left(), heading0.top(), wide, kHeadingHeight);
            r.lists[i] = QRect(list0.left(), list0.top(), wide, in.height - 1200);
        }
        r.columnWidth = r.lists[0].width() - 100;
        return r;
    }
    for (int i = 1; i <= 3; ++i) {
        const QRect& above = r.lists[i - 1];
        r.headings[i] = QRect(40, above.top() + above.height() + 40, c, kHeadingHeight);
        r.lists[i] = QRect(40, r.headings[i].top() + kHeadingHeight + 40, c, list0.height());
    }
    for (int i = 4; i <= 6; ++i) {
        const int right = heading0.width() + 80;
        r.headings[i] = QRect(right, r.headings[i - 4].top(), c, kHeadingHeight);
        r.lists[i] = QRect(right, r.lists[i - 4].top(), c, list0.height());
    }
    r.columnWidth = list0.width() - 100;
    return r;
}

}  // namespace ReminderLayout
