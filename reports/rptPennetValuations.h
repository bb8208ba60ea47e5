#pragma once

#include "reports/MoneySum.h"
#include "reports/ReportLayout.h"

namespace RailkeepReportorium {

// The valuation history of one item, as a subreport: a line per valuation
// (date, type, amount or range, a tick for the current one) and a summary of
// the lowest, average and highest value, or "(This Item has no valuation
// history details)". Its parent sets the source of DataControl1 per item.
class rptPennetValuations : public ReportLayout {
    Q_OBJECT
public:
    rptPennetValuations();

private:
    void Start();
    void FormatDetail();
    void FormatFooter();

    // Running values of one run (one item).
    int m_count = 0;
    MoneyExtreme m_lowest{MoneyExtreme::Kind::Lowest};
    MoneyExtreme m_highest{MoneyExtreme::Kind::Highest};
    MoneySum m_total;  // the sum of the mid values
    MoneySum m_average;
};

}  // namespace RailkeepReportorium
