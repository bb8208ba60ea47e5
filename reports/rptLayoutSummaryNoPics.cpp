/*
 * Picks the layout kind of the shared link summary under its own report name, with pictures
 * switched off.
 */
#include "reports/rptLayoutSummaryNoPics.h"

#include "reports/LayoutRegistry.h"

namespace RailkeepReportorium {

rptLayoutSummaryNoPics::rptLayoutSummaryNoPics()
    : LinkSummaryLayout(QStringLiteral("rptLayoutSummaryNoPics"), LinkSummaryKind::Layout, false)
{ }

RAILKEEP_REPORT_LAYOUT(rptLayoutSummaryNoPics)

}  // namespace RailkeepReportorium
