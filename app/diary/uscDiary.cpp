#include "diary/uscDiary.h"

#include "shell/frmLoading.h"

#include <QCalendarWidget>
#include <QVBoxLayout>

uscDiary::uscDiary(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("uscDiary1"));
    auto* layout = new QVBoxLayout(this);
    calMonth = new QCalendarWidget(this);
    calMonth->setObjectName(QStringLiteral("calMonth"));
    layout->addWidget(calMonth, 0, Qt::AlignTop | Qt::AlignLeft);
    AddStartupPercentage(5);
}

void uscDiary::SetCurrentDate(const QDate& date) { calMonth->setSelectedDate(date); }

QDate uscDiary::CurrentDate() const { return calMonth->selectedDate(); }

void uscDiary::HighlightDates() {}
