/*
 * Puts one item's valuations in a chart window: the constructor reads them through
 * CollectionValueSeries::ForItem and hands the drawing to Show, with a text for an item that has
 * none.
 */
#include "charts/ItemValuationChart.h"

#include "charts/CollectionValueSeries.h"
#include "data/modDatabase.h"
#include "platform/ui/ModalRunner.h"
#include "session/modErrorHandling.h"

#include <QLocale>

ItemValuationChart::ItemValuationChart(platform::db::Connection& cn, qint32 itemId, const QString& itemTitle,
                                       QWidget* parent)
    : ChartWindow(parent)
{
    setObjectName(QStringLiteral("ItemValuationChart"));
    setWindowTitle(QStringLiteral("Valuations of ") + itemTitle);
    Show(ChartDrawing::ItemValuationsChart(CollectionValueSeries::ForItem(cn, itemId), itemTitle, QLocale()),
         QStringLiteral("This item has no valuations to chart."));
}

void ItemValuationChart::ShowFor(qint32 itemId, const QString& itemTitle, QWidget* parent)
{
    modErrorHandling::Reported(QStringLiteral("ItemValuationChart"), QStringLiteral("ShowFor"), [&] {
        // Built on the stack, so the window is destroyed when the modal run ends, whether it has a
        // parent or not.
        ItemValuationChart window(*modDatabase::SharedConnection(), itemId, itemTitle, parent);
        platform::ui::RunModal(window);
    });
}
