/*
 * Builds the address book's fixed layout entirely in the constructor: a title header, one detail
 * block per contact and a page footer. No handler runs per record; each value field is bound to a
 * column by name, so the caller's statement has to return Name and the six columns listed in the
 * table below.
 */
#include "reports/rptContacts.h"

#include "reports/LayoutRegistry.h"

namespace RailkeepReportorium {

using namespace platform::report;

namespace {

const Font kName(QStringLiteral("Tahoma"), 9, true);
const Font kCaption(QStringLiteral("Tahoma"), 8.5, true);
const Font kValue(QStringLiteral("Tahoma"), 8.5);

}  // namespace

rptContacts::rptContacts() : ReportLayout(QStringLiteral("rptContacts"), 9720)
{
    Section& header = AddTitleHeader(450, 0);
    // The title field is made by AddTitleHeader, so it can be looked up and restyled only after
    // that call.
    Field& title = header.Get<Field>(QStringLiteral("lblReportTitle"));
    title.SetGeometry(142, 0, 9496, 283);
    title.SetFont(Font(QStringLiteral("Verdana"), 12, true));

    Section& detail = AddDetail(1545);
    auto& c = detail.Controls();
    Shape& bar = c.AddShape(QStringLiteral("Shape1"), 142, 0, 9354, 283);
    bar.SetBackColor(QColor(0xE0, 0xE0, 0xE0));
    bar.SetLineColor(Qt::black);
    bar.SetLineWeight(15);

    // Makes a field in the detail section that may grow, so that a long address or note takes more
    // lines instead of being cut off.
    const auto field = [&](const char* name, int left, int top, int width, int height, const Font& font) -> Field& {
        Field& f = c.AddField(QLatin1String(name), left, top, width, height);
        f.SetFont(font);
        f.SetCanGrow(true);
        return f;
    };
    field("Field1", 142, 0, 9354, 283, kName).SetDataField(QStringLiteral("Name"));
    // Two blocks of three rows. The left one ends at 1276 + 3259 = 4535, leaving 142 before the
    // right one at 4677, which ends at 5669 + 3827 = 9496, level with the grey bar (142 + 9354).
    // Control names do not follow the captions ("Telephone:" is in lblDOB), so find a control
    // through its row here.
    const struct {
        const char* caption;
        const char* captionName;
        const char* valueName;
        const char* column;
        int left;
        int captionWidth;
        int valueLeft;
        int valueWidth;
        int top;
        int height;
    } rows[] = {
        {"Telephone:", "lblDOB", "Field4", "TelHome", 142, 1134, 1276, 3259, 425, 284},
        {"Mobile:", "Field9", "Field5", "Mobile", 142, 1134, 1276, 3259, 709, 283},
        {"Address:", "Field12", "Field3", "Address", 142, 1134, 1276, 3259, 992, 284},
        {"E-mail:", "Field10", "Field7", "Email", 4677, 992, 5669, 3827, 425, 284},
        {"Web Site:", "Field11", "Field8", "Website", 4677, 992, 5669, 3827, 709, 283},
        {"Notes:", "Field14", "Field13", "Notes", 4677, 992, 5669, 3827, 992, 284},
    };
    for (const auto& r : rows) {
        // The caption is fixed text, while the value beside it is bound to its column.
        field(r.captionName, r.left, r.top, r.captionWidth, r.height, kCaption).SetText(QLatin1String(r.caption));
        field(r.valueName, r.valueLeft, r.top, r.valueWidth, r.height, kValue).SetDataField(QLatin1String(r.column));
    }

    AddPageFooter(360);
}

RAILKEEP_REPORT_LAYOUT(rptContacts)

}  // namespace RailkeepReportorium
