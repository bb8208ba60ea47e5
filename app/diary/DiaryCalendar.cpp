/*
 * Draws a grid of months and lets the user pick a day or page through them. The view is defined by
 * m_first, the first day of the top left month, and by the rows and columns. MonthRect and DayRect
 * turn these into rectangles that serve both painting and hit testing, so what is clicked is what
 * was drawn. Whatever changes the selection or the grid must keep the selected day inside the
 * visible months. Setting a date from code emits no signal; only the mouse does.
 */
#include "diary/DiaryCalendar.h"

#include "platform/core/Dates.h"
#include "platform/core/Twips.h"

#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

using platform::ToPixels;

namespace {

// Pixels inside each month's rectangle. DayRect and paintEvent both lay out from these, so a
// change moves the drawing and the clickable cells together.
constexpr int kTitleHeight = 22;
constexpr int kWeekdayHeight = 17;
constexpr int kMargin = 4;

QDate FirstOfMonth(const QDate& date) { return QDate(date.year(), date.month(), 1); }

// The column of a day in a Sunday-first week.
int SundayColumn(const QDate& date) { return date.dayOfWeek() % 7; }

}  // namespace

DiaryCalendar::DiaryCalendar(QWidget* parent) : QWidget(parent)
{
    // Tells Qt not to clear the background, so paintEvent has to fill the whole widget itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::ClickFocus);
    m_selected = platform::Today();
    m_first = FirstOfMonth(m_selected);
}

// Counts from 1 for Sunday to 7 for Saturday; 0 means there is no valid selection.
int DiaryCalendar::DayOfWeek() const { return m_selected.isValid() ? SundayColumn(m_selected) + 1 : 0; }

void DiaryCalendar::SetSelectedDate(const QDate& date)
{
    if (!date.isValid())
        return;
    m_selected = date;
    KeepSelectionShown();
    update();
}

// Moves the view only when the selected day is out of sight, and then makes its month the first
// one shown.
void DiaryCalendar::KeepSelectionShown()
{
    if (MonthIndexOf(m_selected) < 0)
        m_first = FirstOfMonth(m_selected);
}

void DiaryCalendar::SetDayBold(const QDate& date, bool bold)
{
    if (!date.isValid())
        return;
    if (bold)
        m_bold.insert(date);
    else
        m_bold.remove(date);
    update();
}

void DiaryCalendar::SetMonthRows(int rows)
{
    // The columns set the limit for the rows, so the grid never holds more than kMaxMonths. Fewer
    // rows can hide the selected month, hence the call that follows.
    m_rows = std::clamp(rows, 1, kMaxMonths / m_columns);
    KeepSelectionShown();
    updateGeometry();
    update();
}

void DiaryCalendar::SetMonthColumns(int columns)
{
    m_columns = std::clamp(columns, 1, kMaxMonths);
    // Here the columns win and the rows give way. As m_columns is at most kMaxMonths, the quotient
    // is at least 1 and a row always remains.
    m_rows = std::min(m_rows, kMaxMonths / m_columns);
    KeepSelectionShown();
    updateGeometry();
    update();
}

QSize DiaryCalendar::sizeHint() const
{
    return QSize(ToPixels(m_columns * kMonthWidthTwips), ToPixels(m_rows * kMonthHeightTwips));
}

QRect DiaryCalendar::MonthRect(int index) const
{
    // The months share the room the widget has, whatever its size.
    const int w = width() / m_columns;
    // Whole division can leave a strip without a month at the right and bottom: 500 pixels over 3
    // columns give 166 each and 2 left over.
    const int h = height() / m_rows;
    return QRect((index % m_columns) * w, (index / m_columns) * h, w, h);
}

int DiaryCalendar::MonthIndexOf(const QDate& date) const
{
    if (!date.isValid())
        return -1;
    // Counts the months from the first one shown. From November 2023 to February 2024 it is 12 + 2
    // - 11 = 3, the fourth month, which is visible if at least four are shown.
    const int index = (date.year() - m_first.year()) * 12 + date.month() - m_first.month();
    return index >= 0 && index < VisibleMonths() ? index : -1;
}

QRect DiaryCalendar::DayRect(const QDate& date) const
{
    const int index = MonthIndexOf(date);
    if (index < 0)
        return QRect();
    const QRect month = MonthRect(index);
    const int cellWidth = (month.width() - 2 * kMargin) / 7;
    // Six lines are needed for the longest case: a 31-day month starting on a Saturday puts its
    // last day on line (6 + 31 - 1) / 7 = 5, counted from 0.
    const int cellHeight = (month.height() - kTitleHeight - kWeekdayHeight - 2 * kMargin) / 6;
    const int line = (SundayColumn(FirstOfMonth(date)) + date.day() - 1) / 7;
    return QRect(month.left() + kMargin + SundayColumn(date) * cellWidth,
                 month.top() + kTitleHeight + kWeekdayHeight + kMargin + line * cellHeight, cellWidth, cellHeight);
}

// Finds the month under the point, then tries each of its days. A point on the title, the weekday
// letters or a blank cell gives an invalid date.
QDate DiaryCalendar::DateAt(const QPoint& point) const
{
    for (int index = 0; index < VisibleMonths(); ++index) {
        if (!MonthRect(index).contains(point))
            continue;
        const QDate first = MonthShown(index);
        for (QDate day = first; day.month() == first.month(); day = day.addDays(1))
            if (DayRect(day).contains(point))
                return day;
        return QDate();
    }
    return QDate();
}

QRect DiaryCalendar::PreviousArrow() const
{
    const QRect month = MonthRect(0);
    return QRect(month.left() + kMargin, month.top() + 2, kTitleHeight, kTitleHeight - 4);
}

// Sits in the title of the last month of the first row, which with a single column is the same
// title that holds the other arrow.
QRect DiaryCalendar::NextArrow() const
{
    const QRect month = MonthRect(m_columns - 1);
    return QRect(month.right() - kMargin - kTitleHeight, month.top() + 2, kTitleHeight, kTitleHeight - 4);
}

void DiaryCalendar::PageBy(int months)
{
    // The first month and the selection move by the same number of months, so the selected day
    // stays in the same place of the grid and needs no further check.
    m_first = m_first.addMonths(months);
    // The selection moves with the months (the day clamped to the month's length).
    m_selected = m_selected.addMonths(months);
    update();
}

void DiaryCalendar::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    const QPoint at = event->position().toPoint();
    if (PreviousArrow().contains(at)) {
        // Turns a whole view at a time. The selection changes too, but only Click is emitted, not
        // DateClick.
        PageBy(-VisibleMonths());
        emit Click();
        return;
    }
    if (NextArrow().contains(at)) {
        PageBy(VisibleMonths());
        emit Click();
        return;
    }
    const QDate day = DateAt(at);
    if (!day.isValid())
        return;
    // Set before the signals, so their receivers already find the new date selected.
    m_selected = day;
    update();
    emit DateClick(day);
    emit Click();
}

void DiaryCalendar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QPalette pal = palette();
    painter.fillRect(rect(), pal.color(QPalette::Base));
    const QLocale locale;
    QFont plain = font();
    QFont bold = font();
    bold.setBold(true);
    const QDate today = platform::Today();

    for (int index = 0; index < VisibleMonths(); ++index) {
        const QRect month = MonthRect(index);
        const QDate first = MonthShown(index);

        const QRect title(month.left() + 1, month.top() + 1, month.width() - 2, kTitleHeight - 2);
        painter.fillRect(title, pal.color(QPalette::Button));
        painter.setPen(pal.color(QPalette::ButtonText));
        painter.setFont(bold);
        painter.drawText(title, Qt::AlignCenter,
                         locale.standaloneMonthName(first.month(), QLocale::LongFormat) + QLatin1Char(' ') +
                             QString::number(first.year()));

        painter.setFont(plain);
        const int cellWidth = (month.width() - 2 * kMargin) / 7;
        for (int column = 0; column < 7; ++column) {
            // Qt numbers the weekdays from Monday as 1 to Sunday as 7, so column 0 asks for 7 and
            // columns 1 to 6 match as they are.
            const int weekday = column == 0 ? 7 : column;  // Sunday first
            const QRect cell(month.left() + kMargin + column * cellWidth, month.top() + kTitleHeight, cellWidth,
                             kWeekdayHeight);
            painter.drawText(cell, Qt::AlignCenter, locale.standaloneDayName(weekday, QLocale::NarrowFormat));
        }
        painter.setPen(pal.color(QPalette::Mid));
        painter.drawLine(month.left() + kMargin, month.top() + kTitleHeight + kWeekdayHeight - 1,
                         month.left() + kMargin + 7 * cellWidth, month.top() + kTitleHeight + kWeekdayHeight - 1);

        for (QDate day = first; day.month() == first.month(); day = day.addDays(1)) {
            const QRect cell = DayRect(day);
            const bool selected = day == m_selected;
            if (selected)
                painter.fillRect(cell.adjusted(1, 1, -1, -1), pal.color(QPalette::Highlight));
            if (day == today) {
                painter.setPen(QColor(192, 0, 0));
                // With a one-pixel pen drawRect reaches one pixel further right and down than
                // fillRect, so taking off 2 here lines the frame up with the highlight above.
                painter.drawRect(cell.adjusted(1, 1, -2, -2));
            }
            // Set again for each day, or the number of today would take the red of its frame.
            painter.setPen(pal.color(selected ? QPalette::HighlightedText : QPalette::Text));
            painter.setFont(m_bold.contains(day) ? bold : plain);
            painter.drawText(cell, Qt::AlignCenter, QString::number(day.day()));
        }
    }

    // The arrows of the first row.
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(pal.color(QPalette::ButtonText));
    const auto arrow = [&painter](const QRect& box, int direction) {
        const QPointF c = QRectF(box).center();
        // The title arrows' boxes are 18 high, so half is 6 and the horizontal offset 6 / 1.5 = 4:
        // a triangle 12 high and 8 wide. The sign of direction puts the tip left or right.
        const qreal half = box.height() / 3.0;
        const QPointF points[3] = {QPointF(c.x() - direction * half / 1.5, c.y() - half),
                                   QPointF(c.x() - direction * half / 1.5, c.y() + half),
                                   QPointF(c.x() + direction * half / 1.5, c.y())};
        painter.drawPolygon(points, 3);
    };
    arrow(PreviousArrow(), -1);
    arrow(NextArrow(), 1);
}
