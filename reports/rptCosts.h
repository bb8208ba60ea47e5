#pragma once

#include "reports/ReportLayout.h"

namespace RailkeepReportorium {

// The Costs report: for each item a heading band with its title (its date
// for spotting groups), the six column headings and its schedule of costs
// (rptCostsDetail in SubReport1); after the items the total budget, actual
// and balance of all items printed.
class rptCosts : public ReportLayout {
    Q_OBJECT
public:
    rptCosts();

private:
    void FormatDetail();
    void FormatFooter();
};

}  // namespace RailkeepReportorium
