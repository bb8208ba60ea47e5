#pragma once

#include "reports/ReportLayout.h"

namespace RailkeepReportorium {

// The List report: a line per item (title, inventory number, location,
// current valuation) under column headings, and after the last item the
// totals footer of the Detail report.
class rptQuickInventory : public ReportLayout {
    Q_OBJECT
public:
    rptQuickInventory();

private:
    void FormatDetail();
};

}  // namespace RailkeepReportorium
