#pragma once

// The axes of the charts, made so that every label can be read: an axis of
// dates or years shows as many labels as fit the width the chart has (and
// shows fewer again when the window narrows), and an axis of amounts or of
// counts carries its figures at round steps in the collector's locale.

#include <QDate>
#include <QList>
#include <QLocale>
#include <QStringList>

class QCategoryAxis;
class QChart;
class QDateTimeAxis;

namespace ChartAxes {

// Round steps (1, 2 or 5 times a power of ten, never below `smallest`) from
// at most `low` to at least `high`, 0 among them.
QList<double> RoundTicks(double low, double high, double smallest);

// An axis of amounts in whole units; its labels are the locale's.
QCategoryAxis* MoneyAxis(double low, double high, const QLocale& locale);
// An axis of counts: whole numbers only, in the locale.
QCategoryAxis* CountAxis(double high, const QLocale& locale);

// The date axis of `chart` from `first` to `last`, in the locale's short
// format with four digits of the year, with as many ticks as the labels
// leave room for at the chart's present width.
QDateTimeAxis* DateAxis(QChart& chart, QDate first, QDate last, const QLocale& locale);

// The axis under bars of `years`, one bar group each (at 0, 1, ...), naming
// every year, or every second, fifth, tenth... when they do not all fit.
QCategoryAxis* YearAxis(QChart& chart, const QList<int>& years);

// How many of `count` labels of `labelWidth` pixels each fit in `width`
// pixels, as a step: 1 (all), 2, 5, 10, 20, 50...
int LabelStep(int count, double labelWidth, double width);

}  // namespace ChartAxes
