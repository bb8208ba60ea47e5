/*
 * Prints a block per item and fills the history inside it through a subreport. The constructor
 * lays out the block and ties rptPennetValuations to SubReport1; for each item FormatDetail then
 * reads the ID of the current row and gives the subreport's DataControl1 a new statement. The
 * subreport itself is held across items, so its source has to be set again for each one before its
 * lines are printed.
 */
#include "reports/rptValuationHistory.h"

#include "reports/LayoutRegistry.h"

namespace RailkeepReportorium {

using namespace platform::report;

namespace {

constexpr int kWidth = 9638;

const Font kCaption(QStringLiteral("Tahoma"), 8.5, true);
const Font kText(QStringLiteral("Tahoma"), 8.5);
const Font kSmall(QStringLiteral("Arial"), 8);

}  // namespace

rptValuationHistory::rptValuationHistory() : ReportLayout(QStringLiteral("rptValuationHistory"), kWidth)
{
    AddTitleHeader(390, 0);

    Section& detail = AddDetail(2775, QStringLiteral("SELECT * FROM Report_ValuationDetails\n\n"));
    ControlCollection& c = detail.Controls();
    // The band ends at 142 + 9354 = 9496, the right edge that Line2, the last heading and
    // SubReport1 share.
    Shape& band = c.AddShape(QStringLiteral("Shape1"), 142, 142, 9354, 440);
    band.SetBackColor(QColor(0xE0, 0xE0, 0xE0));
    band.SetLineColor(QColor());
    Field& title = c.AddField(QStringLiteral("txtTitle"), 227, 172, 9184, 380);
    title.SetDataField(QStringLiteral("Title"));
    title.SetFont(Font(QStringLiteral("Trebuchet MS"), 14.5, true));

    Field& numberCaption = c.AddField(QStringLiteral("lblInventoryNumber"), 142, 709, 3968, 260);
    numberCaption.SetText(QStringLiteral("Inventory Number:"));
    numberCaption.SetFont(kCaption);
    Field& notesCaption = c.AddField(QStringLiteral("lblNotes"), 4252, 709, 5244, 260);
    notesCaption.SetText(QStringLiteral("Notes:"));
    notesCaption.SetFont(kCaption);
    c.AddLine(QStringLiteral("Line1"), 142, 992, 4110, 992);
    c.AddLine(QStringLiteral("Line2"), 4252, 992, 9496, 992);
    Field& number = c.AddField(QStringLiteral("txtInventoryNumber"), 142, 1134, 3968, 260);
    number.SetDataField(QStringLiteral("InventoryNumber"));
    number.SetFont(kText);
    Field& notes = c.AddField(QStringLiteral("txtNotes"), 4252, 1134, 5244, 400);
    notes.SetDataField(QStringLiteral("GeneralNotes"));
    notes.SetFont(kSmall);
    notes.SetCanGrow(true);

    // These stand over the columns of rptPennetValuations, but their left edges count from this
    // report's edge. The subreport starts at 142, so the heading at 283 stands over 283 - 142 =
    // 141 inside it; moving a column there means moving its heading here.
    const struct {
        const char* name;
        const char* caption;
        int left;
        int width;
        Alignment alignment;
    } headings[] = {{"lblVHDate", "Date", 283, 1700, Alignment::Left},
                    {"lblVHType", "Type", 2126, 3000, Alignment::Left},
                    {"lblVHAmount", "Amount", 5811, 2693, Alignment::Right},
                    {"Label3", "Current", 8646, 850, Alignment::Center}};
    for (const auto& h : headings) {
        Label& label = c.AddLabel(QLatin1String(h.name), h.left, 1559, h.width, 260);
        label.SetCaption(QLatin1String(h.caption));
        label.SetFont(kCaption);
        label.SetAlignment(h.alignment);
    }
    // The height of 500 is a start; a long history makes the subreport grow.
    c.AddSubReport(QStringLiteral("SubReport1"), 142, 1843, 9354, 500).SetCanGrow(true);
    // Given no text and no data field here, it takes up the space from 2409 to 2669 under the
    // history.
    Field& blank = c.AddField(QStringLiteral("txtBlank"), 142, 2409, 3000, 260);
    blank.SetFont(kSmall);

    AddPageFooter();

    // FormatDetail goes straight through Report() to the data control, so the subreport has to be
    // in place before the first detail is formatted.
    HoldSubReport(QStringLiteral("SubReport1"), QStringLiteral("rptPennetValuations"), SubReportLife::KeptToNextRun);
    connect(&detail, &Section::Format, this, &rptValuationHistory::FormatDetail);
}

void rptValuationHistory::FormatDetail()
{
    Guarded([this] {
        // Going through a number means that only digits and a sign can enter the statement. An ID
        // of 17 gives "WHERE ID = 17 Order By ValuationDate DESC", so the latest date comes first.
        const qlonglong id = FieldValue(QStringLiteral("ID")).toLongLong();
        Get<SubReport>(QStringLiteral("SubReport1"))
            .Report()
            ->Get<DataControl>(QStringLiteral("DataControl1"))
            .SetSource(QStringLiteral("SELECT * FROM Report_Valuations WHERE ID = ") + QString::number(id) +
                       QStringLiteral(" Order By ValuationDate DESC"));
    });
}

RAILKEEP_REPORT_LAYOUT(rptValuationHistory)

}  // namespace RailkeepReportorium
