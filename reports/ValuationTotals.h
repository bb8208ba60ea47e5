#pragma once

#include "reports/MoneySum.h"

#include "platform/core/Currency.h"
#include "platform/report/Report.h"

#include <QString>
#include <QVariant>
#include <optional>

namespace RailkeepReportorium {

// An upper amount that rounds to a whole 0 (halves to even), 0.50 or less
// either side of 0, is no range; one past the money range is.
bool IsRangeUpper(const MoneyColumn& upper);

// The running values of the item valuation reports (Detail, List, Current
// Valuation and the custom inventory report): the item count, the lowest,
// average and highest totals, and the lowest, average and highest item
// values. The library keeps one set; a layout resets it when its report
// starts. A total that passes the money range has no value (MoneySum): its
// field is left blank, and so is the item average of an average total past it.
class ValuationTotals {
public:
    void Reset() { *this = ValuationTotals(); }

    // One more item, with or without a current valuation.
    void CountItem() { ++m_items; }
    // The item's current valuation: the lower amount (none when the item
    // has none) and the upper one (none when empty). A range counts at its
    // midpoint in the average, at its upper end in the highest values. An
    // amount past the money range puts every figure it takes part in past it.
    void AddValuation(const MoneyColumn& lower, const MoneyColumn& upper);

    int ItemCount() const { return m_items; }
    const MoneySum& LowestTotal() const { return m_lowestTotal; }
    const MoneySum& AverageTotal() const { return m_averageTotal; }
    const MoneySum& HighestTotal() const { return m_highestTotal; }
    // 0 when no amount was seen.
    const MoneyExtreme& LowestItem() const { return m_lowestItem; }
    const MoneySum& ItemAverage() const { return m_itemAverage; }
    const MoneyExtreme& HighestItem() const { return m_highestItem; }

    // The shown valuation text of an item from its two columns: the lower
    // amount in the "Currency" format, followed by " to " and the upper one
    // for a range; a lower column that is no amount ("(none)") as it stands.
    static QString ValueText(const QVariant& lowerColumn, const QVariant& upperColumn);

    // The totals footer shared by the three layouts: Shape2, the valuation
    // totals (lbl1, lbl2/txtLowestValue, lbl3/txtAverageValue,
    // Label6/txtHighestValue) and the item summary (Label9, Label7/
    // txtLowestItem, lblAverageItem/txtAverageItem, Label8/txtHighestItem).
    static platform::report::Section& AddFooter(platform::report::Report& report, int width,
                                                const QString& lowestItemCaption);
    // Writes the six values into that footer; a total past the range blank.
    void ShowIn(platform::report::Report& report) const;

private:
    void AddToTotals(const MoneyColumn& lower, const MoneyColumn& upper);
    void UpdateItemAverage();

    int m_items = 0;
    MoneySum m_lowestTotal;
    MoneySum m_averageTotal;
    MoneySum m_highestTotal;
    MoneyExtreme m_lowestItem{MoneyExtreme::Kind::Lowest};
    MoneySum m_itemAverage;
    MoneyExtreme m_highestItem{MoneyExtreme::Kind::Highest};
};

// The middle of a range as the reports count it: the sum of its two ends,
// halved exactly, a half of the last decimal going to the even one (the
// money conversion's rounding). Past the money range when an end is; the
// middle of two amounts is always an amount.
MoneyColumn RangeMidpoint(const MoneyColumn& lower, const MoneyColumn& upper);

// The library's one set.
ValuationTotals& ItemValuationTotals();

}  // namespace RailkeepReportorium
