/*
 * Prints a block per item that shows either its current valuation or a centred notice, and sums
 * the amounts for the closing totals. The constructor puts both versions into the same place of
 * the detail section; FormatDetail chooses between them for each item, writes the amount text and
 * feeds the totals. Those come from ItemValuationTotals(), as in rptQuickInventory: they are reset
 * at report start, filled by the detail lines and written out when GroupFooter1 is formatted, and
 * they depend on that order.
 */
#include "reports/rptValuation.h"

#include "reports/LayoutRegistry.h"
#include "reports/ValuationTotals.h"

namespace RailkeepReportorium {

using namespace platform::report;

namespace {

constexpr int kWidth = 9638;
constexpr int kRight = 5000;  // where the right half starts
// The left texts start at 142 and so end at 4642, which leaves 358 free before kRight.
constexpr int kHalf = 4500;  // width of the left half's texts

const Font kCaption(QStringLiteral("Tahoma"), 8.5, true);
const Font kValue(QStringLiteral("Arial"), 8);

}  // namespace

rptValuation::rptValuation() : ReportLayout(QStringLiteral("rptValuation"), kWidth)
{
    AddTitleHeader(570, 142);
    Section& group = AddSection(SectionType::GroupHeader, QStringLiteral("GroupHeader1"), 0);
    group.SetDataField(QStringLiteral("CollectionID"));

    Section& detail = AddDetail(2900, QStringLiteral("SELECT * FROM Report_ValuationDetails\n\n"));
    ControlCollection& c = detail.Controls();
    Shape& band = c.AddShape(QStringLiteral("Shape1"), 0, 0, kWidth, 440);
    band.SetBackColor(QColor(0xE0, 0xE0, 0xE0));
    // QColor() is Qt's invalid colour and not black, so the band has its grey fill but no line
    // colour of its own.
    band.SetLineColor(QColor());
    Field& title = c.AddField(QStringLiteral("txtTitle"), 85, 30, kWidth - 170, 380);
    title.SetDataField(QStringLiteral("Title"));
    title.SetFont(Font(QStringLiteral("Trebuchet MS"), 14.5, true));

    Field& notesCaption = c.AddField(QStringLiteral("lblNotes"), 142, 540, kHalf, 260);
    notesCaption.SetText(QStringLiteral("Notes:"));
    notesCaption.SetFont(kCaption);
    c.AddLine(QStringLiteral("Line2"), 142, 820, 142 + kHalf, 820);
    Field& notes = c.AddField(QStringLiteral("txtNotes"), 142, 870, kHalf, 600);
    notes.SetDataField(QStringLiteral("GeneralNotes"));
    notes.SetFont(kValue);
    // At their starting height the notes end at 870 + 600 = 1470, above the valuation rows that
    // begin at 1600; longer notes make the field grow.
    notes.SetCanGrow(true);

    Field& numberCaption = c.AddField(QStringLiteral("lblInventoryNumber"), kRight, 540, kWidth - kRight, 260);
    numberCaption.SetText(QStringLiteral("Inventory Number"));
    numberCaption.SetFont(kCaption);
    numberCaption.SetAlignment(Alignment::Right);
    c.AddLine(QStringLiteral("Line3"), kRight, 820, kWidth, 820);
    Field& number = c.AddField(QStringLiteral("txtInventoryNumber"), kRight, 870, kWidth - kRight, 260);
    number.SetDataField(QStringLiteral("InventoryNumber"));
    number.SetFont(Font(QStringLiteral("Tahoma"), 8.5));
    number.SetAlignment(Alignment::Right);

    // The valuation rows, or the notice in their place.
    const int dateRow = 1600, typeRow = 1900, amountRow = 2200;
    const struct {
        const char* label;
        const char* caption;
        const char* field;
        const char* column;
        int top;
    } rows[] = {{"lblValuationDate", "Valuation Date:", "txtValuationDate", "ValuationDate", dateRow},
                {"lblType", "Valuation Type:", "txtValuationType", "ValuationType", typeRow},
                {"lblValuation", "Amount:", "txtValue", nullptr, amountRow}};
    for (const auto& r : rows) {
        Label& label = c.AddLabel(QLatin1String(r.label), 142, r.top, 1500, 260);
        label.SetCaption(QLatin1String(r.caption));
        label.SetFont(kCaption);
        // The width is 5000 - 1750 - 100 = 3150, so the field ends at 4900, 100 short of the right
        // half.
        Field& field = c.AddField(QLatin1String(r.field), 1750, r.top, kRight - 1750 - 100, 260);
        // A null column marks the amount row. Its field stays unbound because FormatDetail writes
        // the text, and for the same row shrinking is switched on below.
        if (r.column)
            field.SetDataField(QLatin1String(r.column));
        field.SetFont(kValue);
        // The amount prints whole, however large.
        field.SetShrinkToFit(!r.column);
    }
    // The amounts only carry the values for the code.
    Field& lower = c.AddField(QStringLiteral("txtValuation"), 1750, amountRow, 1400, 260);
    lower.SetDataField(QStringLiteral("TrueAmount"));
    lower.SetOutputFormat(QStringLiteral("#,##0.00"));
    lower.SetAlignment(Alignment::Right);
    lower.SetVisible(false);
    Field& upper = c.AddField(QStringLiteral("txtAmountUpper"), 3250, amountRow, 1400, 260);
    upper.SetDataField(QStringLiteral("AmountUpper"));
    upper.SetOutputFormat(QStringLiteral("#,##0.00"));
    upper.SetAlignment(Alignment::Right);
    upper.SetVisible(false);

    Field& notesHeading = c.AddField(QStringLiteral("lblValuationNotes"), kRight, dateRow, kWidth - kRight, 260);
    notesHeading.SetText(QStringLiteral("Valuation Notes"));
    notesHeading.SetFont(Font(QStringLiteral("Arial"), 8.5, true));
    c.AddLine(QStringLiteral("Line1"), kRight, dateRow + 280, kWidth, dateRow + 280);
    Field& valuationNotes = c.AddField(QStringLiteral("txtValuationNotes"), kRight, typeRow, kWidth - kRight, 780);
    valuationNotes.SetDataField(QStringLiteral("ValuationNotes"));
    valuationNotes.SetFont(kValue);
    valuationNotes.SetCanGrow(true);

    // The notice lies across both halves on the date row, so it and the valuation controls must
    // not be visible together; FormatDetail switches them as opposites.
    Field& none = c.AddField(QStringLiteral("txtNoCurrentValue"), 0, dateRow, kWidth, 260);
    none.SetText(QStringLiteral("(This item has no current valuation defined)"));
    none.SetFont(kCaption);
    none.SetAlignment(Alignment::Center);

    ValuationTotals::AddFooter(*this, kWidth, QStringLiteral("Lowest Valued Item"));
    AddPageFooter();

    // The totals outlive a run, so without the reset the next run would start from the old sums.
    connect(this, &Report::ReportStart, this, [] { ItemValuationTotals().Reset(); });
    connect(&detail, &Section::Format, this, &rptValuation::FormatDetail);
    connect(&GetSection(QStringLiteral("GroupFooter1")), &Section::Format, this,
            [this] { ItemValuationTotals().ShowIn(*this); });
}

void rptValuation::FormatDetail()
{
    // This comes first because the test for a missing valuation below looks at the text as
    // converted here.
    Guarded([this] {
        Field& date = Get<Field>(QStringLiteral("txtValuationDate"));
        date.SetText(StoredDateText(date.Text()));
    });
    ValuationTotals& totals = ItemValuationTotals();
    // An item that shows the notice is counted as well.
    totals.CountItem();
    Guarded([this] {
        // The date alone decides: an item whose date text is empty or only blanks gets the notice,
        // whatever its amount columns hold.
        const bool none = Get<Field>(QStringLiteral("txtValuationDate")).Text().trimmed().isEmpty();
        Get(QStringLiteral("txtNoCurrentValue")).SetVisible(none);
        // The list mixes fields, labels and a line, so Get is called without a type. Line2 and
        // Line3 are absent because they belong to the item's notes and number, which stay visible.
        // A control added to the valuation rows has to be named here too, or it prints along with
        // the notice.
        for (const char* name : {"txtValue", "txtValuationDate", "txtValuationNotes", "txtValuationType", "Line1",
                                 "lblType", "lblValuation", "lblValuationDate", "lblValuationNotes"})
            Get(QLatin1String(name)).SetVisible(!none);
    });
    // The amounts come from the column values, never from their printed text.
    Guarded([this, &totals] {
        // The test above changes only what is visible, so this also runs for an item that shows
        // the notice.
        totals.AddValuation(MoneyColumn::Read(FieldValue(QStringLiteral("TrueAmount"))),
                            MoneyColumn::Read(FieldValue(QStringLiteral("AmountUpper"))));
    });
    // A range and a single amount share this one field, so both columns go into the text.
    Guarded([this] {
        Get<Field>(QStringLiteral("txtValue"))
            .SetText(ValuationTotals::ValueText(FieldValue(QStringLiteral("TrueAmount")),
                                                FieldValue(QStringLiteral("AmountUpper"))));
    });
}

RAILKEEP_REPORT_LAYOUT(rptValuation)

}  // namespace RailkeepReportorium
