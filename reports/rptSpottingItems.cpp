/*
 * Places three fields bound to title, spot time and notes, which print just as the statement set
 * by the parent delivers them. No Format handler is needed, unlike in rptSpottedItems, where a
 * date has to be converted.
 */
#include "reports/rptSpottingItems.h"

#include "reports/LayoutRegistry.h"

namespace RailkeepReportorium {

using namespace platform::report;

rptSpottingItems::rptSpottingItems() : ReportLayout(QStringLiteral("rptSpottingItems"), 9600)
{
    AddSection(SectionType::PageHeader, QStringLiteral("PageHeader"), 0);
    Section& detail = AddDetail(360);
    // About 142 stay free between columns: the title ends at 142 + 3827 = 3969 and Field1 starts
    // at 4110.
    const struct {
        const char* name;
        const char* column;
        int left;
        int width;
    } columns[] = {
        {"txtTitle", "Title", 142, 3827}, {"Field1", "SpotTime", 4110, 1134}, {"Field2", "Notes", 5386, 3827}};
    for (const auto& col : columns) {
        Field& f = detail.Controls().AddField(QLatin1String(col.name), col.left, 0, col.width, 283);
        f.SetDataField(QLatin1String(col.column));
        f.SetFont(Font(QStringLiteral("Tahoma"), 8.5));
        f.SetCanGrow(true);
    }
    AddSection(SectionType::PageFooter, QStringLiteral("PageFooter"), 75);
}

RAILKEEP_REPORT_LAYOUT(rptSpottingItems)

}  // namespace RailkeepReportorium
