#pragma once

#include "reports/rptPennetSummary.h"

namespace RailkeepReportorium {

// The Summary report without the item's photograph and its title: the same
// controls and names, the rows below the date row moved up.
class rptSummaryNoPics : public rptPennetSummary {
    Q_OBJECT
public:
    rptSummaryNoPics();
};

}  // namespace RailkeepReportorium
