/*
 * Picks the layout kind of the shared link summary, with pictures switched on.
 */
#include "reports/rptLayoutSummary.h"

#include "reports/LayoutRegistry.h"

namespace RailkeepReportorium {

rptLayoutSummary::rptLayoutSummary()
    : LinkSummaryLayout(QStringLiteral("rptLayoutSummary"), LinkSummaryKind::Layout, true)
{ }

RAILKEEP_REPORT_LAYOUT(rptLayoutSummary)

}  // namespace RailkeepReportorium
