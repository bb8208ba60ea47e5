#pragma once

#include "reports/ReportLayout.h"

namespace RailkeepReportorium {

// The Valuation History report: a block per item with its title band,
// inventory number and notes, and its whole valuation history
// (rptPennetValuations in SubReport1) under the headings Date, Type, Amount
// and Current.
class rptValuationHistory : public ReportLayout {
    Q_OBJECT
public:
    rptValuationHistory();

private:
    void FormatDetail();
};

}  // namespace RailkeepReportorium
