/*
 * Places three fields bound to the columns of the statement its parent sets, then corrects the
 * date while each line is formatted. FormatDetail depends on the binding having filled
 * txtOriginalDate first, since it converts the text it finds there.
 */
#include "reports/rptSpottedItems.h"

#include "reports/LayoutRegistry.h"

namespace RailkeepReportorium {

using namespace platform::report;

rptSpottedItems::rptSpottedItems() : ReportLayout(QStringLiteral("rptSpottedItems"), 9600)
{
    AddSection(SectionType::PageHeader, QStringLiteral("PageHeader"), 30);
    Section& detail = AddDetail(330);
    const struct {
        const char* name;
        const char* column;
        int left;
        int width;
    } columns[] = {{"txtOriginalDate", "OriginalDate", 142, 2267},
                   {"Field1", "SpotTime", 2551, 1134},
                   {"Field2", "Notes", 3685, 5669}};
    for (const auto& col : columns) {
        Field& f = detail.Controls().AddField(QLatin1String(col.name), col.left, 0, col.width, 283);
        f.SetDataField(QLatin1String(col.column));
        f.SetFont(Font(QStringLiteral("Tahoma"), 8.5));
        // 283 is only the starting height; long notes make the field taller.
        f.SetCanGrow(true);
    }
    AddSection(SectionType::PageFooter, QStringLiteral("PageFooter"), 15);
    connect(&detail, &Section::Format, this, &rptSpottedItems::FormatDetail);
}

void rptSpottedItems::FormatDetail()
{
    Guarded([this] {
        Field& date = Get<Field>(QStringLiteral("txtOriginalDate"));
        // The field's text is both source and target: the stored form goes in and the printed form
        // replaces it.
        date.SetText(StoredDateText(date.Text()));
    });
}

RAILKEEP_REPORT_LAYOUT(rptSpottedItems)

}  // namespace RailkeepReportorium
