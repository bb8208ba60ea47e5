/*
 * Prints one line per item and sums the item values for the closing footer. The constructor builds
 * the sections and connects three events: report start resets the totals that
 * ItemValuationTotals() hands out, each formatted detail line counts its item and adds its
 * amounts, and the format of GroupFooter1 writes the totals into this report. The totals are not a
 * member of the report, and rptValuation reaches them through the same function, so the reset has
 * to come before the first line and the footer after the last.
 */
#include "reports/rptQuickInventory.h"

#include "reports/LayoutRegistry.h"
#include "reports/ValuationTotals.h"

namespace RailkeepReportorium {

using namespace platform::report;

namespace {

constexpr int kWidth = 9638;

// The columns of the headings and of the item line: left edge and width.
constexpr int kTitleLeft = 142, kTitleWidth = 3400;
// The title ends at 142 + 3400 = 3542, so 108 stay free before this column; a wider title means
// moving the columns after it.
constexpr int kNumberLeft = 3650, kNumberWidth = 1900;
constexpr int kLocationLeft = 5650, kLocationWidth = 1800;
// The last column takes what is left up to the right edge: 9638 - 7500 = 2138.
constexpr int kValueLeft = 7500, kValueWidth = kWidth - kValueLeft;

const Font kHeading(QStringLiteral("Tahoma"), 10, true);
const Font kText(QStringLiteral("Tahoma"), 8.5);

}  // namespace

rptQuickInventory::rptQuickInventory() : ReportLayout(QStringLiteral("rptQuickInventory"), kWidth)
{
    Section& header = AddTitleHeader(1080, 142);
    ControlCollection& h = header.Controls();
    const struct {
        const char* name;
        const char* text;
        int left;
        int width;
    } headings[] = {{"lblTitle", "Title", kTitleLeft, kTitleWidth},
                    {"lblInventoryNumber", "Inventory Number", kNumberLeft, kNumberWidth},
                    {"lblLocation", "Location", kLocationLeft, kLocationWidth}};
    for (const auto& col : headings) {
        Field& f = h.AddField(QLatin1String(col.name), col.left, 650, col.width, 300);
        f.SetText(QLatin1String(col.text));
        f.SetFont(kHeading);
    }
    // Starting 700 further left and being 700 wider keeps the right edge at 6800 + 2838 = 9638.
    // txtValue below has the same box, so heading and amounts line up on the right.
    Label& valuation = h.AddLabel(QStringLiteral("lblValuation"), kValueLeft - 700, 650, kValueWidth + 700, 300);
    valuation.SetCaption(QStringLiteral("Current Valuation"));
    valuation.SetFont(kHeading);
    valuation.SetAlignment(Alignment::Right);
    h.AddLine(QStringLiteral("Line1"), 0, 990, kWidth, 990);

    AddSection(SectionType::GroupHeader, QStringLiteral("GroupHeader1"), 0);

    Section& detail = AddDetail(300);
    ControlCollection& c = detail.Controls();
    const struct {
        const char* name;
        const char* column;
        int left;
        int width;
    } fields[] = {{"txtTitle", "Title", kTitleLeft, kTitleWidth},
                  {"txtInventoryNumber", "InventoryNumber", kNumberLeft, kNumberWidth},
                  {"txtLocation", "Location", kLocationLeft, kLocationWidth}};
    for (const auto& f : fields) {
        Field& field = c.AddField(QLatin1String(f.name), f.left, 20, f.width, 260);
        field.SetDataField(QLatin1String(f.column));
        field.SetFont(kText);
    }
    // The amounts only carry the values for the code, under the shown text.
    Field& amount = c.AddField(QStringLiteral("txtAmount"), kValueLeft, 20, 900, 260);
    amount.SetDataField(QStringLiteral("TrueAmount"));
    amount.SetOutputFormat(QStringLiteral("#,##0.00"));
    amount.SetVisible(false);
    Label& to = c.AddLabel(QStringLiteral("txtTo"), kValueLeft + 900, 20, 250, 260);
    to.SetCaption(QStringLiteral("to"));
    to.SetVisible(false);
    Field& upper = c.AddField(QStringLiteral("txtAmountUpper"), kValueLeft + 1150, 20, 900, 260);
    upper.SetDataField(QStringLiteral("AmountUpper"));
    upper.SetOutputFormat(QStringLiteral("#,##0.00"));
    upper.SetVisible(false);
    // No data field is set, because FormatDetail writes this text for each item.
    Field& value = c.AddField(QStringLiteral("txtValue"), kValueLeft - 700, 20, kValueWidth + 700, 260);
    // A range puts two amounts on one line, so the text gets smaller when it does not fit the 2838
    // of width.
    value.SetShrinkToFit(true);
    value.SetFont(Font(QStringLiteral("Arial"), 8));
    value.SetAlignment(Alignment::Right);

    ValuationTotals::AddFooter(*this, kWidth, QStringLiteral("Lowest Valued Item"));
    AddPageFooter();

    // Without the reset a second run would add its items to the sums of the run before.
    connect(this, &Report::ReportStart, this, [] { ItemValuationTotals().Reset(); });
    connect(&detail, &Section::Format, this, &rptQuickInventory::FormatDetail);
    // The section is found by name, so this has to come after the calls that build the sections.
    connect(&GetSection(QStringLiteral("GroupFooter1")), &Section::Format, this,
            [this] { ItemValuationTotals().ShowIn(*this); });
}

// Each call adds to the running totals, so it has to run once per item.
void rptQuickInventory::FormatDetail()
{
    ValuationTotals& totals = ItemValuationTotals();
    // Counting comes before the amounts are read, so an item without a valuation counts too.
    totals.CountItem();
    // The amounts come from the column values, never from their printed text.
    Guarded([this, &totals] {
        totals.AddValuation(MoneyColumn::Read(FieldValue(QStringLiteral("TrueAmount"))),
                            MoneyColumn::Read(FieldValue(QStringLiteral("AmountUpper"))));
    });
    // The text is made from the same two columns as the totals, asked for by column name and not
    // through the hidden controls.
    Guarded([this] {
        Get<Field>(QStringLiteral("txtValue"))
            .SetText(ValuationTotals::ValueText(FieldValue(QStringLiteral("TrueAmount")),
                                                FieldValue(QStringLiteral("AmountUpper"))));
    });
}

RAILKEEP_REPORT_LAYOUT(rptQuickInventory)

}  // namespace RailkeepReportorium
