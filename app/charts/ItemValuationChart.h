#pragma once

// One item's valuations as a line over time, a range drawn as a band from
// its lower to its upper end.

#include "charts/ChartWindow.h"

namespace platform::db {
class Connection;
}

class ItemValuationChart : public ChartWindow {
    Q_OBJECT
public:
    ItemValuationChart(platform::db::Connection& cn, qint32 itemId, const QString& itemTitle,
                       QWidget* parent = nullptr);

    // Shows the item's chart modally over `parent`.
    static void ShowFor(qint32 itemId, const QString& itemTitle, QWidget* parent);
};
