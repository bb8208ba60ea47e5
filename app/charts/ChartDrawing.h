#pragma once

// The charts drawn from the collection's figures (CollectionValueSeries):
// each builder makes a Qt chart in the collector's locale, or none when
// there is nothing to draw, and says what it left out. Amounts become
// doubles here only to be placed on an axis; every text that shows an amount
// (the money axis, the hover text) is made from the exact amount.

#include "charts/CollectionValueSeries.h"

#include <QLocale>
#include <QString>
#include <QStringList>
#include <QtCharts/QChart>
#include <memory>

namespace ChartDrawing {

// A chart and what it could not draw, in words for the collector.
struct Drawn {
    std::unique_ptr<QChart> chart;  // none: nothing to draw
    QStringList leftOut;
};

Drawn ValueOverTimeChart(const ValueOverTime& figures, const QLocale& locale);
Drawn SpendingChart(const SpendingPerYear& figures, const QLocale& locale);
// `caption`: the look-up list's name as the collection's captions give it.
Drawn GroupsChart(const QList<GroupFigure>& groups, GroupMeasure measure, bool pie, const QString& caption,
                  const QLocale& locale);
Drawn ItemValuationsChart(const ItemValuations& figures, const QString& itemTitle, const QLocale& locale);

// How many groups a chart shows before the rest are gathered as "Other".
constexpr int kGroupsShown = 10;

// What hovering a point shows: its date and exact amount.
QString PointText(const QDate& date, const HeldMoney& amount, const QLocale& locale);
// An exact amount in the locale ("1.234,52 €"), or the words for one past the range.
QString AmountText(const HeldMoney& amount, const QLocale& locale);
// A date in the locale's short format, with four digits of the year.
QString DateText(const QDate& date, const QLocale& locale);

}  // namespace ChartDrawing
