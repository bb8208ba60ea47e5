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
    // Adds a mid value to the total; nothing (a range past the money range)
    // puts the total past it.
    void AddToTotal(const std::optional<platform::Currency>& value);

    // Running values of one run (one item).
    int m_count = 0;
    platform::Currency m_lowest;
    bool m_hasLowest = false;
    platform::Currency m_highest;
    MoneySum m_total;  // the sum of the mid values
    MoneySum m_average;
};

}  // namespace RailkeepReportorium
