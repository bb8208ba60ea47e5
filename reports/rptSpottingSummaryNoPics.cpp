/*
 * Hands LinkSummaryLayout the same Spotting kind as rptSpottingSummary, but false, which leaves
 * out the pictures.
 */
#include "reports/rptSpottingSummaryNoPics.h"

#include "reports/LayoutRegistry.h"

namespace RailkeepReportorium {

rptSpottingSummaryNoPics::rptSpottingSummaryNoPics()
    : LinkSummaryLayout(QStringLiteral("rptSpottingSummaryNoPics"), LinkSummaryKind::Spotting, false)
{ }

RAILKEEP_REPORT_LAYOUT(rptSpottingSummaryNoPics)

}  // namespace RailkeepReportorium
