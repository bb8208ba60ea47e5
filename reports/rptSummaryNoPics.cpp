/*
 * Reuses rptPennetSummary whole, passing its own name and false for no photograph.
 */
#include "reports/rptSummaryNoPics.h"

#include "reports/LayoutRegistry.h"

namespace RailkeepReportorium {

rptSummaryNoPics::rptSummaryNoPics() : rptPennetSummary(QStringLiteral("rptSummaryNoPics"), false) { }

RAILKEEP_REPORT_LAYOUT(rptSummaryNoPics)

}  // namespace RailkeepReportorium
