#pragma once

#include "reports/ReportLayout.h"

namespace RailkeepReportorium {

// The Current Valuation report: a block per item with its title, notes and
// inventory number and its current valuation (date, type, amount or range,
// notes) or "(This item has no current valuation defined)", and after the
// items the valuation totals and the item summary.
class rptValuation : public ReportLayout {
    Q_OBJECT
public:
    rptValuation();

private:
    void FormatDetail();
};

}  // namespace RailkeepReportorium
