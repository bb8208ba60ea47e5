#pragma once

#include <QDate>
#include <QSet>
#include <QWidget>

// The diary's month calendar: rows and columns of months side by side (never
// more than twelve), the selected day marked, days drawn bold on request,
// arrows on the first row to page back and forward by the months shown.
//
// A click on a day selects it and reports DateClick with the day, then
// Click; a click on an arrow moves the months and the selection with them
// and reports Click alone. Setting the selection from code reports nothing.
class DiaryCalendar : public QWidget {
    Q_OBJECT
public:
    // One month, in twips and in pixels.
    static constexpr int kMonthWidthTwips = 2640;
    static constexpr int kMonthHeightTwips = 2310;
    static constexpr int kMaxMonths = 12;

    explicit DiaryCalendar(QWidget* parent = nullptr);

    QDate SelectedDate() const { return m_selected; }
    // Selects the day; the months move so that it is shown when it was not.
    void SetSelectedDate(const QDate& date);
    // The selected day's weekday, Sunday = 1 to Saturday = 7.
    int DayOfWeek() const;

    void SetDayBold(const QDate& date, bool bold);
    bool DayBold(const QDate& date) const { return m_bold.contains(date); }

    int MonthRows() const { return m_rows; }
    int MonthColumns() const { return m_columns; }
    // At least one; rows times columns stays within twelve (a request beyond
    // it takes as many as fit).
    void SetMonthRows(int rows);
    void SetMonthColumns(int columns);
    int VisibleMonths() const { return m_rows * m_columns; }
    // The first day of the month shown at a position (0 top left, row by row).
    QDate MonthShown(int index) const { return m_first.addMonths(index); }

    // Where a shown day is drawn (empty when it is not shown), and the day
    // under a point (invalid when none).
    QRect DayRect(const QDate& date) const;
    QDate DateAt(const QPoint& point) const;
    QRect PreviousArrow() const;
    QRect NextArrow() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    void DateClick(const QDate& date);
    void Click();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QRect MonthRect(int index) const;
    int MonthIndexOf(const QDate& date) const;
    void PageBy(int months);
    void KeepSelectionShown();

    QDate m_selected;
    QDate m_first;  // the first day of the top-left month
    int m_rows = 1;
    int m_columns = 1;
    QSet<QDate> m_bold;
};
