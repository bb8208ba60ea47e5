/*
 * Hands LinkSummaryLayout the same Spotted kind as rptSpottedSummary, but false, which leaves out
 * the pictures.
 */
#include "reports/rptSpottedSummaryNoPics.h"

#include "reports/LayoutRegistry.h"

namespace RailkeepReportorium {

rptSpottedSummaryNoPics::rptSpottedSummaryNoPics()
    : LinkSummaryLayout(QStringLiteral("rptSpottedSummaryNoPics"), LinkSummaryKind::Spotted, false)
{ }

RAILKEEP_REPORT_LAYOUT(rptSpottedSummaryNoPics)

}  // namespace RailkeepReportorium
