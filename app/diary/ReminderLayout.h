#pragma once

#include <QRect>
#include <array>

// Where the diary panel places its calendar, day headings and day lists, in
// twips, for a panel of a given size. Kept apart from the widgets so that it
// can be worked out and checked without a screen.
namespace ReminderLayout {

constexpr int kMonthWidth = 2640;
constexpr int kMonthHeight = 2310;
constexpr int kHeadingHeight = 270;
constexpr int kMaxMonths = 12;

struct Input {
    int width = 0;  // W, the panel's outer width
    int height = 0;  // H, the panel's outer height
    int innerTop = 0;  // T
    int innerHeight = 0;  // IH
    bool dayView = false;
    // What stands now; kept where the panel is too small for a layout.
    int calendarLeft = 0;
    int calendarRows = 1;
    int calendarColumns = 1;
    std::array<QRect, 7> headings{};
    std::array<QRect, 7> lists{};
};

struct Result {
    bool full = false;  // false: only the calendar's top was set
    int calendarTop = 0;
    int calendarLeft = 0;
    int calendarRows = 1;
    int calendarColumns = 1;
    std::array<QRect, 7> headings{};
    std::array<QRect, 7> lists{};
    int columnWidth = 0;  // the one column of every list

    int CalendarWidth() const { return calendarColumns * kMonthWidth; }
    int CalendarHeight() const { return calendarRows * kMonthHeight; }
};

Result Compute(const Input& in);

}  // namespace ReminderLayout
