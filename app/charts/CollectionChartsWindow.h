#pragma once

// The collection's charts: its value over time against what it cost, the
// spending per year, and the items counted or valued by a look-up list. Each
// chart's figures are worked out once, when it is first chosen.

#include "charts/ChartWindow.h"
#include "charts/CollectionValueSeries.h"

#include <QHash>
#include <optional>

class QComboBox;

namespace platform::db {
class Connection;
}

class CollectionChartsWindow : public ChartWindow {
    Q_OBJECT
public:
    enum class Kind { ValueOverTime, Spending, ByList };

    // `captions`: the look-up lists' names as the collection's captions give
    // them, by field name ("Category", "Artist"...); a missing one is named
    // by its field.
    // `scope`: which items, for the words shown when there is nothing to
    // draw ("in this collection", "among the items the filter shows").
    CollectionChartsWindow(platform::db::Connection& cn, ChartItems items, QHash<QString, QString> captions,
                           QWidget* parent = nullptr, const QString& scope = QString());

    // The charts of the open collection, of the items the item list's filter
    // shows, in a modal window.
    static void ShowForOpenCollection(QWidget* parent);
    // The charts of some of the open collection's items, chosen by `items`'
    // clause; `scope` says which where there is nothing to draw ("among the
    // items the search found").
    static void ShowForItems(QWidget* parent, const ChartItems& items, const QString& scope);

    QComboBox* cboChart = nullptr;
    QComboBox* cboList = nullptr;
    QComboBox* cboMeasure = nullptr;
    QComboBox* cboStyle = nullptr;

private:
    void Redraw();

    CollectionValueSeries m_series;
    QString m_scope;
    QHash<QString, QString> m_captions;
    std::optional<ValueOverTime> m_valueOverTime;
    std::optional<SpendingPerYear> m_spending;
    QHash<int, QList<GroupFigure>> m_groups;  // by list and measure
};
