#pragma once

#include "reports/ReportLayout.h"

namespace RailkeepReportorium {

// The Detail report: a block per item with its title band, date, inventory
// number, dimensions and units, look-up fields, artist, notes and current
// valuation, and after the last item the valuation totals and the item
// summary. For a spotting inventory it hides its units and valuations.
class rptInventory : public ReportLayout {
    Q_OBJECT
public:
    rptInventory();

private:
    void Start();
    void FormatDetail();
};

}  // namespace RailkeepReportorium
