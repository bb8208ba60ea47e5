/*
 * Hands LinkSummaryLayout the layout's name, the Spotting kind and true for pictures, and adds
 * nothing itself.
 */
#include "reports/rptSpottingSummary.h"

#include "reports/LayoutRegistry.h"

namespace RailkeepReportorium {

rptSpottingSummary::rptSpottingSummary()
    : LinkSummaryLayout(QStringLiteral("rptSpottingSummary"), LinkSummaryKind::Spotting, true)
{ }

RAILKEEP_REPORT_LAYOUT(rptSpottingSummary)

}  // namespace RailkeepReportorium
