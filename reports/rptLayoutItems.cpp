/*
 * Prints the Title column of each row on a line of its own, between two thin page sections; the
 * rows come from whatever statement the parent report puts into the data control.
 */
#include "reports/rptLayoutItems.h"

#include "reports/LayoutRegistry.h"

namespace RailkeepReportorium {

using namespace platform::report;

rptLayoutItems::rptLayoutItems() : ReportLayout(QStringLiteral("rptLayoutItems"), 9600)
{
    AddSection(SectionType::PageHeader, QStringLiteral("PageHeader"), 45);
    Section& detail = AddDetail(315);
    Field& title = detail.Controls().AddField(QStringLiteral("txtTitle"), 283, 0, 9213, 283);
    title.SetDataField(QStringLiteral("Title"));
    title.SetFont(Font(QStringLiteral("Tahoma"), 8.5));
    // A title too long for one line makes its row taller.
    title.SetCanGrow(true);
    AddSection(SectionType::PageFooter, QStringLiteral("PageFooter"), 15);
}

RAILKEEP_REPORT_LAYOUT(rptLayoutItems)

}  // namespace RailkeepReportorium
