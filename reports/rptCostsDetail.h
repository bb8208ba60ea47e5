#pragma once

#include "reports/ReportLayout.h"

namespace RailkeepReportorium {

// The grand totals of the Costs report, held by the library: the cost
// schedule subreport adds every entry it prints, the Costs report sets them
// to zero when it starts and shows them in its footer.
struct CostGrandTotals {
    platform::Currency budget;
    platform::Currency actual;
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
    platform::Currency m_budget;
    platform::Currency m_actual;
};

}  // namespace RailkeepReportorium
