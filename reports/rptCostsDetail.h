#pragma once

#include "reports/MoneySum.h"
#include "reports/ReportLayout.h"

namespace RailkeepReportorium {

// The grand totals of the Costs report, held by the library: the cost
// schedule subreport adds every entry it prints, the Costs report sets them
// to zero when it starts and shows them in its footer.
// A total past the money range has no value, and is printed blank.
struct CostGrandTotals {
    MoneySum budget;
    MoneySum actual;
};
CostGrandTotals& GrandCostTotals();

// The schedule of costs of one item, as a subreport: a line per cost entry
// (created date, details, budget, follow-up date and details, actual cost)
// and the item's budget and actual totals with the balance, or "(No cost
// schedule details for this item)" when no entry has a created date. Its
// parent sets the source of DataControl1 per item.
class rptCostsDetail : public ReportLayout {
    Q_OBJECT
public:
    rptCostsDetail();

private:
    void Start();
    void FormatDetail();
    void FormatFooter();

    // Running values of one run (one item).
    int m_count = 0;
    MoneySum m_budget;
    MoneySum m_actual;
};

}  // namespace RailkeepReportorium
