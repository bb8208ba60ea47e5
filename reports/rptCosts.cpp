/*
 * Prints each item with its schedule of costs and closes with the totals of all items. For every
 * detail record FormatDetail points the subreport at that item's CostSchedule rows; while it runs,
 * rptCostsDetail adds the amounts to the shared GrandCostTotals, which FormatFooter then prints.
 * The order matters: the totals are cleared when the report starts, filled by the subreports and
 * read in the group footer.
 */
#include "reports/rptCosts.h"

#include "reports/LayoutRegistry.h"
#include "reports/LibrarySettings.h"
#include "reports/rptCostsDetail.h"

namespace RailkeepReportorium {

using namespace platform::report;

namespace {

constexpr int kWidth = 9638;
constexpr int kSubLeft = 142;  // the subreport's columns start here

const Font kBold(QStringLiteral("Tahoma"), 8.5, true);
const Font kText(QStringLiteral("Tahoma"), 8.5);

}  // namespace

rptCosts::rptCosts() : ReportLayout(QStringLiteral("rptCosts"), kWidth)
{
    AddTitleHeader(570, 142);
    // The header has no height and prints nothing; it opens the group on CollectionID that
    // GroupFooter1 closes, which is what brings the totals after the items.
    Section& group = AddSection(SectionType::GroupHeader, QStringLiteral("GroupHeader1"), 0);
    group.SetDataField(QStringLiteral("CollectionID"));

    Section& detail = AddDetail(1600);
    ControlCollection& c = detail.Controls();
    Shape& band = c.AddShape(QStringLiteral("Shape1"), 0, 0, kWidth, 400);
    band.SetBackColor(QColor(0xE0, 0xE0, 0xE0));
    band.SetLineColor(QColor());
    const Font heading(QStringLiteral("Tahoma"), 10, true);
    Field& title = c.AddField(QStringLiteral("txtTitle"), 85, 60, kWidth - 2400, 300);
    title.SetDataField(QStringLiteral("Title"));
    title.SetFont(heading);
    // Only carries the formatted date for the handler.
    Field& date = c.AddField(QStringLiteral("txtOriginalDate"), kWidth - 2200, 60, 2115, 300);
    date.SetDataField(QStringLiteral("OriginalDate"));
    date.SetFont(heading);
    date.SetAlignment(Alignment::Right);
    date.SetVisible(false);

    // The headings over the subreport's columns.
    const struct {
        const char* name;
        const char* caption;
        int left;
        int width;
        Alignment alignment;
    } headings[] = {{"Label1", "Created Date", 0, 1134, Alignment::Center},
                    {"Label2", "Details", 1134, 2126, Alignment::Left},
                    {"Label3", "Budget Cost", 3260, 1134, Alignment::Right},
                    {"Label4", "Follow Up Date", 4535, 1134, Alignment::Center},
                    {"Label5", "Follow Up Details", 5669, 2268, Alignment::Left},
                    {"Label6", "Actual Cost", 7937, 1134, Alignment::Right}};
    for (const auto& h : headings) {
        // The centred date headings take two lines, about the same middle,
        // rather than run into the heading beside them.
        const int inset = h.alignment == Alignment::Center ? 85 : 0;
        Label& label = c.AddLabel(QLatin1String(h.name), kSubLeft + h.left + inset, 480, h.width - 2 * inset, 480);
        label.SetCaption(QLatin1String(h.caption));
        label.SetFont(kBold);
        label.SetAlignment(h.alignment);
    }
    c.AddLine(QStringLiteral("Line1"), 0, 1000, kWidth, 1000);
    // As wide as rptCostsDetail itself; growing lets a long schedule push the section down beyond
    // the 500 given here.
    c.AddSubReport(QStringLiteral("SubReport1"), kSubLeft, 1060, 9354, 500).SetCanGrow(true);

    Section& footer = AddSection(SectionType::GroupFooter, QStringLiteral("GroupFooter1"), 900);
    ControlCollection& f = footer.Controls();
    Shape& box = f.AddShape(QStringLiteral("Shape2"), 0, 100, kWidth, 700);
    box.SetBackColor(QColor(0xE0, 0xE0, 0xE0));
    box.SetLineColor(QColor());
    const struct {
        const char* label;
        const char* caption;
        const char* field;
        int left;
        int top;
    } totals[] = {{"Label8", "Total Budget Costs:", "txtBudgetSummary", 0, 180},
                  {"Label9", "Total Actual Costs:", "txtActualSummary", 4819, 180},
                  {"Label10", "Total Balance:", "txtDifferenceSummary", 4819, 480}};
    // Each value starts 50 after its label ends (100 + 2300, then 2450). The second pair begins at
    // 4819, half the report's width, and its value ends at 9469, inside the 9638 available.
    for (const auto& t : totals) {
        Label& label = f.AddLabel(QLatin1String(t.label), t.left + 100, t.top, 2300, 260);
        label.SetCaption(QLatin1String(t.caption));
        label.SetFont(kBold);
        label.SetAlignment(Alignment::Right);
        Field& value = f.AddField(QLatin1String(t.field), t.left + 2450, t.top, 2200, 260);
        value.SetFont(kText);
        value.SetAlignment(Alignment::Right);
        value.SetShrinkToFit(true);
    }

    AddPageFooter(300, QStringLiteral("Label11"));

    // The first name must be that of the control added above, the second that of the layout to put
    // in it. FormatDetail uses the held report without a null check, so this has to be in place
    // before a run.
    HoldSubReport(QStringLiteral("SubReport1"), QStringLiteral("rptCostsDetail"), SubReportLife::KeptToNextRun);
    // The totals are a static object that outlives the report; without this reset a second run
    // would add to the figures of the first.
    connect(this, &Report::ReportStart, this, [] { GrandCostTotals() = CostGrandTotals(); });
    connect(&detail, &Section::Format, this, &rptCosts::FormatDetail);
    connect(&footer, &Section::Format, this, &rptCosts::FormatFooter);
}

void rptCosts::FormatDetail()
{
    // Not guarded: a subreport that cannot take its source ends the run.
    const qlonglong id = FieldValue(QStringLiteral("ID")).toLongLong();
    // Replaces the source set in rptCostsDetail's constructor with this item's rows, highest
    // CreatedDate first. It has to happen while the item's section is being formatted, before its
    // subreport is run.
    Get<SubReport>(QStringLiteral("SubReport1"))
        .Report()
        ->Get<DataControl>(QStringLiteral("DataControl1"))
        .SetSource(QStringLiteral("SELECT *, 'No costschedule' As NoCosts FROM  CostSchedule WHERE PennetID = ") +
                   QString::number(id) + QStringLiteral(" Order By CreatedDate DESC"));
    // The hidden field serves as a workplace: its bound text is replaced by the formatted date,
    // which the next block can copy. In the reverse order a spotting group would be headed by the
    // stored form of the date.
    Guarded([this] {
        Field& date = Get<Field>(QStringLiteral("txtOriginalDate"));
        date.SetText(StoredDateText(date.Text()));
    });
    // Spotting groups head each item with its date.
    Guarded([this] {
        if (Library().functionType == 2)
            Get<Field>(QStringLiteral("txtTitle")).SetText(Get<Field>(QStringLiteral("txtOriginalDate")).Text());
    });
}

void rptCosts::FormatFooter()
{
    // These are the running sums over all items, not those of the last one. Budget goes first into
    // Difference, as in rptCostsDetail, so that the overall balance and the item balances carry
    // the same sign.
    const CostGrandTotals& grand = GrandCostTotals();
    Get<Field>(QStringLiteral("txtBudgetSummary")).SetText(grand.budget.Text());
    Get<Field>(QStringLiteral("txtActualSummary")).SetText(grand.actual.Text());
    Get<Field>(QStringLiteral("txtDifferenceSummary")).SetText(Difference(grand.budget, grand.actual).Text());
}

RAILKEEP_REPORT_LAYOUT(rptCosts)

}  // namespace RailkeepReportorium
