/*
 * Lists the cost entries of one item and totals them, as the subreport of rptCosts, which sets the
 * data source for each item. Start clears the item's own count and sums, FormatDetail adds each
 * row both to these and to the grand totals shared with rptCosts, and FormatFooter prints the
 * item's totals or a line saying there are none. The grand totals are never cleared here, because
 * they must run on from item to item.
 */
#include "reports/rptCostsDetail.h"

#include "reports/LayoutRegistry.h"
#include "reports/ValuationTotals.h"

#include "platform/core/Values.h"

namespace RailkeepReportorium {

using namespace platform::report;
using platform::Currency;

namespace {

constexpr int kWidth = 9354;
const Font kText(QStringLiteral("Tahoma"), 8.5);
const Font kBold(QStringLiteral("Tahoma"), 8.5, true);

}  // namespace

// Gives both layouts the same object: rptCostsDetail adds to it, rptCosts resets it at its start
// and prints it at its end. Being static, it keeps its figures between runs until that reset.
CostGrandTotals& GrandCostTotals()
{
    static CostGrandTotals totals;
    return totals;
}

rptCostsDetail::rptCostsDetail() : ReportLayout(QStringLiteral("rptCostsDetail"), kWidth)
{
    AddEmptyPageHeader();
    // The rows of one item share a PennetID, so they form one group and get one footer.
    Section& group = AddSection(SectionType::GroupHeader, QStringLiteral("GroupHeader1"), 0);
    group.SetDataField(QStringLiteral("PennetID"));

    // The statement is a starting value: rptCosts puts its own in DataControl1 for each item
    // before the subreport runs.
    Section& detail = AddDetail(300, QStringLiteral("SELECT * FROM Report_Valuations"));
    ControlCollection& c = detail.Controls();
    const struct {
        const char* name;
        const char* column;
        int left;
        int width;
        bool money;
    } fields[] = {{"txtCreatedDate", "CreatedDate", 0, 1134, false},
                  {"txtDetails", "Details", 1134, 2126, false},
                  {"txtBudget", "Budget", 3260, 1134, true},
                  {"txtFollowUpDate", "FollowUpDate", 4535, 1134, false},
                  {"txtFollowUpDetails", "FollowUpDetails", 5669, 2268, false},
                  {"txtActual", "Actual", 7937, 1134, true}};
    for (const auto& f : fields) {
        Field& field = c.AddField(QLatin1String(f.name), f.left, 20, f.width, 260);
        field.SetDataField(QLatin1String(f.column));
        field.SetFont(kText);
        if (f.money) {
            field.SetOutputFormat(QStringLiteral("#,##0.00"));
            field.SetAlignment(Alignment::Right);
            field.SetShrinkToFit(true);
        } else {
            field.SetCanGrow(true);
        }
    }

    Section& footer = AddSection(SectionType::GroupFooter, QStringLiteral("GroupFooter1"), 700);
    ControlCollection& f = footer.Controls();
    Label& none = f.AddLabel(QStringLiteral("lblNoCost"), 100, 60, kWidth - 200, 260);
    none.SetCaption(QStringLiteral("(No cost schedule details for this item)"));
    none.SetFont(kBold);
    none.SetAlignment(Alignment::Center);
    // The lines span exactly the totals below them: 2693 to 4394 and 7370 to 9071. Those right
    // edges are also the ends of the Budget (3260 + 1134) and Actual (7937 + 1134) columns, so
    // totals line up with their figures while having more room to the left.
    f.AddLine(QStringLiteral("Line1"), 2693, 20, 4394, 20);
    f.AddLine(QStringLiteral("Line2"), 7370, 20, 9071, 20);
    Field& budget = f.AddField(QStringLiteral("txtBudgetTotal"), 2693, 60, 1701, 260);
    Field& actual = f.AddField(QStringLiteral("txtActualTotal"), 7370, 60, 1701, 260);
    Label& balance = f.AddLabel(QStringLiteral("lbl3"), 5669, 360, 1650, 260);
    balance.SetCaption(QStringLiteral("Balance:"));
    balance.SetFont(kBold);
    balance.SetAlignment(Alignment::Right);
    Field& difference = f.AddField(QStringLiteral("txtDifference"), 7370, 360, 1701, 260);
    for (Field* value : {&budget, &actual, &difference}) {
        value->SetFont(kText);
        value->SetAlignment(Alignment::Right);
        value->SetShrinkToFit(true);
    }

    AddEmptyPageFooter();

    connect(this, &Report::ReportStart, this, &rptCostsDetail::Start);
    connect(&detail, &Section::Format, this, &rptCostsDetail::FormatDetail);
    connect(&footer, &Section::Format, this, &rptCostsDetail::FormatFooter);
}

void rptCostsDetail::Start()
{
    // Needed at every start because the layout can be run again for the next item; otherwise its
    // totals would include the previous item's costs.
    m_count = 0;
    m_budget = MoneySum();
    m_actual = MoneySum();
}

void rptCostsDetail::FormatDetail()
{
    // An entry without a created date is printed and added, but not counted.
    if (!platform::StoredText(FieldValue(QStringLiteral("CreatedDate"))).isEmpty())
        ++m_count;
    // Changes the printed text alone; the count above reads the column value and does not depend
    // on this format.
    for (const char* name : {"txtCreatedDate", "txtFollowUpDate"}) {
        Field& date = Get<Field>(QLatin1String(name));
        date.SetText(StoredDateText(date.Text()));
    }
    // The sums come from the column values, never from their printed text.
    // A figure past the money range is left blank, and so are the sums.
    CostGrandTotals& grand = GrandCostTotals();
    // Pairs each column with its field and its two sums. The sums are held by reference, so Add
    // changes the members and the shared totals themselves, not copies.
    const struct {
        const char* column;
        const char* field;
        MoneySum& own;
        MoneySum& grand;
    } amounts[] = {{"Budget", "txtBudget", m_budget, grand.budget}, {"Actual", "txtActual", m_actual, grand.actual}};
    for (const auto& a : amounts) {
        const MoneyColumn amount = MoneyColumn::Read(FieldValue(QLatin1String(a.column)));
        // A value that is no number, such as an empty one, adds to neither sum, and its field
        // keeps the text it was bound to.
        if (!amount.IsNumber())
            continue;
        Get<Field>(QLatin1String(a.field)).SetText(amount.Text());
        // With budgets of 100 and 50 for one item and 30 for the next, m_budget ends at 150 and
        // then 30, while the grand budget reaches 180.
        a.own.Add(amount);
        a.grand.Add(amount);
    }
}

void rptCostsDetail::FormatFooter()
{
    // Counts dated entries, so an item without any gets the text in lblNoCost in place of its
    // totals.
    const bool any = m_count >= 1;
    Get(QStringLiteral("lblNoCost")).SetVisible(!any);
    // Both states are set each time, since a control hidden for one item would otherwise stay
    // hidden for the next. The names mix label, fields and lines, so the untyped Get is used;
    // visibility is common to them all.
    for (const char* name : {"lbl3", "txtBudgetTotal", "txtActualTotal", "txtDifference", "Line1", "Line2"})
        Get(QLatin1String(name)).SetVisible(any);
    Get<Field>(QStringLiteral("txtBudgetTotal")).SetText(m_budget.Text());
    Get<Field>(QStringLiteral("txtActualTotal")).SetText(m_actual.Text());
    Get<Field>(QStringLiteral("txtDifference")).SetText(Difference(m_budget, m_actual).Text());
}

RAILKEEP_REPORT_LAYOUT(rptCostsDetail)

}  // namespace RailkeepReportorium
