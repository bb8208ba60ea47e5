/*
 * Hands LinkSummaryLayout the layout's name, the Spotted kind and true for pictures, and adds
 * nothing itself.
 */
#include "reports/rptSpottedSummary.h"

#include "reports/LayoutRegistry.h"

namespace RailkeepReportorium {

rptSpottedSummary::rptSpottedSummary()
    : LinkSummaryLayout(QStringLiteral("rptSpottedSummary"), LinkSummaryKind::Spotted, true)
{ }

RAILKEEP_REPORT_LAYOUT(rptSpottedSummary)

}  // namespace RailkeepReportorium
