#pragma once

#include <QDate>
#include <QWidget>

class QCalendarWidget;

// The diary panel: reminders on a month calendar. This first form shows the
// calendar; the reminder lists arrive with the diary proper.
class uscDiary : public QWidget {
    Q_OBJECT
public:
    explicit uscDiary(QWidget* parent = nullptr);

    void SetCurrentDate(const QDate& date);
    QDate CurrentDate() const;
    void HighlightDates();

private:
    QCalendarWidget* calMonth;
};
