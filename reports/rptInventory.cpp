/*
 * Prints a fixed inventory sheet: each item gets a block with its details in two halves, its notes
 * and its current valuation, and a summary of valuations closes the report. The constructor places
 * and binds the controls, Start() clears the shared totals and hides what a spotting run does not
 * use, and FormatDetail() rewrites the texts of each row while adding its amounts to the totals.
 * The footer then prints those totals, so the rows have to be formatted before it.
 */
#include "reports/rptInventory.h"

#include "reports/LayoutRegistry.h"
#include "reports/LibrarySettings.h"
#include "reports/ValuationTotals.h"

namespace RailkeepReportorium {

using namespace platform::report;

namespace {

constexpr int kWidth = 9638;
constexpr int kRight = 4900;  // where the right half of a row starts
constexpr int kValueOffset = 1950;  // a value after its caption

const Font kText(QStringLiteral("Tahoma"), 8.5);
const Font kBold(QStringLiteral("Tahoma"), 8.5, true);
const Font kSmall(QStringLiteral("Arial"), 8);

// The width is 50 less than kValueOffset, which leaves a small gap between a caption and its
// value.
Field& Caption(ControlCollection& c, const char* name, const char* text, int left, int top, const Font& font = kText)
{
    Field& f = c.AddField(QLatin1String(name), left, top, kValueOffset - 50, 260);
    f.SetText(QLatin1String(text));
    f.SetFont(font);
    return f;
}

Field& Value(ControlCollection& c, const char* name, const char* column, int left, int top, int width,
             const Font& font = kText)
{
    Field& f = c.AddField(QLatin1String(name), left, top, width, 260);
    f.SetDataField(QLatin1String(column));
    f.SetFont(font);
    return f;
}

}  // namespace

rptInventory::rptInventory() : ReportLayout(QStringLiteral("rptInventory"), kWidth)
{
    AddTitleHeader(570, 142);
    // Empty partner of GroupFooter1; without a data field, it makes the whole run one group with a
    // single summary.
    Section& group = AddSection(SectionType::GroupHeader, QStringLiteral("GroupHeader1"), 0);
    Q_UNUSED(group);

    Section& detail = AddDetail(3950, QStringLiteral("SELECT * FROM Report_Summary\n\n"));
    ControlCollection& c = detail.Controls();
    Shape& band = c.AddShape(QStringLiteral("Shape1"), 0, 0, kWidth, 400);
    band.SetBackColor(QColor(0xE0, 0xE0, 0xE0));
    band.SetLineColor(QColor());
    Value(c, "txtTitle", "Title", 85, 60, kWidth - 170, Font(QStringLiteral("Tahoma"), 10, true)).SetHeight(300);

    // A left value starts at 142 + 1950 = 2092 and is 2708 wide, so it ends at 4800, 100 before
    // the right half. A right value starts at 6850 and is 2788 wide, ending exactly at kWidth.
    const int leftValueWidth = kRight - 142 - kValueOffset - 100;
    const int rightValueWidth = kWidth - kRight - kValueOffset;
    const struct {
        const char* leftCaption;
        const char* leftText;
        const char* leftValue;
        const char* leftColumn;
        const char* rightCaption;
        const char* rightText;
        const char* rightValue;
        const char* rightColumn;
    } rows[] = {
        {"lblOriginalDate", "OriginalDate:", "txtOriginalDate", "OriginalDate", "lblInventoryNumber",
         "Inventory Number:", "txtInventoryNumber", "InventoryNumber"},
        {"lblDimensionsHeight", "Dimensions Height:", "txtDimensionsHeight", "DimensionsHeight", "lblCategory",
         "Category:", "txtWorkType", "Category"},
        {"lblDimensionsWidth", "Dimensions Width:", "txtDimensionsWidth", "DimensionsWidth", "lblSubCategory",
         "Sub Category:", "txtSubCategory", "SubCategory"},
        {"lblDimensionsDepth", "Dimensions Depth:", "txtDimensionsDepth", "DimensionsDepth", "lblLocation",
         "Location:", "txtLocation", "Location"},
        {"lblDimensions", "DimensionsUnits:", "txtUnits", "DimensionsUnits", "lblAlarmCode",
         "AlarmCode:", "txtAlarmCode", "AlarmCode"},
    };
    // Five rows of 300 bring the top from 500 to 2000. With the steps below, the valuation line
    // lands at 3550 and ends at 3810, inside the detail height of 3950; another row would need a
    // higher section.
    int top = 500;
    for (const auto& r : rows) {
        Caption(c, r.leftCaption, r.leftText, 142, top);
        // The names are C strings, so qstrcmp compares their characters where == would compare
        // only the pointers.
        Value(c, r.leftValue, r.leftColumn, 142 + kValueOffset, top, leftValueWidth,
              qstrcmp(r.leftValue, "txtDimensionsHeight") == 0 ? kSmall : kText);
        Caption(c, r.rightCaption, r.rightText, kRight, top);
        Value(c, r.rightValue, r.rightColumn, kRight + kValueOffset, top, rightValueWidth);
        top += 300;
    }
    Get<Field>(QStringLiteral("txtUnits")).SetText(QStringLiteral("Units"));

    top += 50;
    Caption(c, "lblArtist", "Artist:", 142, top, kBold);
    Caption(c, "lblNotes", "Notes:", kRight, top, kBold);
    top += 300;
    c.AddField(QStringLiteral("txtName"), 142, top, kRight - 284, 260).SetDataField(QStringLiteral("Name"));
    Get<Field>(QStringLiteral("txtName")).SetFont(kText);
    Field& notes = Value(c, "txtNotes", "GeneralNotes", kRight, top, kWidth - kRight, kText);
    notes.SetHeight(780);
    notes.SetCanGrow(true);

    top += 900;
    Label& valuation = c.AddLabel(QStringLiteral("lblValuation"), 142, top, 3000, 260);
    valuation.SetCaption(QStringLiteral("Current Valuation"));
    valuation.SetFont(kBold);
    top += 300;
    // The amounts only carry the values for the code, under the shown text.
    Field& amount = Value(c, "txtAmount", "TrueAmount", 142, top, 1500);
    amount.SetOutputFormat(QStringLiteral("#,##0.00"));
    amount.SetVisible(false);
    Label& to = c.AddLabel(QStringLiteral("txtTo"), 1700, top, 300, 260);
    to.SetCaption(QStringLiteral("to"));
    to.SetVisible(false);
    Field& upper = Value(c, "txtAmountUpper", "AmountUpper", 2050, top, 1500);
    upper.SetOutputFormat(QStringLiteral("#,##0.00"));
    upper.SetVisible(false);
    // Lies over the hidden amounts at the same place. The binding gives it the first amount, and
    // FormatDetail() replaces that with a text made from both.
    Field& value = Value(c, "txtValue", "TrueAmount", 142, top, kRight - 284);
    value.SetOutputFormat(QStringLiteral("#,##0.00"));
    value.SetShrinkToFit(true);

    // Has to come before the connection below, which looks up GroupFooter1.
    ValuationTotals::AddFooter(*this, kWidth, QStringLiteral("Lowest Valued  Item"));
    AddPageFooter();

    connect(this, &Report::ReportStart, this, &rptInventory::Start);
    connect(&detail, &Section::Format, this, &rptInventory::FormatDetail);
    connect(&GetSection(QStringLiteral("GroupFooter1")), &Section::Format, this,
            [this] { ItemValuationTotals().ShowIn(*this); });
}

void rptInventory::Start()
{
    ItemValuationTotals().Reset();
    // A spotting inventory has no units and no valuations, whatever the
    // caller asked for. The units are never set by a caller, so another mode
    // shows them again rather than keep the last spotting run's state.
    const bool spotting = Library().functionType == 3;
    for (const char* name : {"lblDimensions", "txtUnits"})
        Get(QLatin1String(name)).SetVisible(!spotting);
    // These parts are only hidden here and never shown again, so in the other modes a caller's own
    // choice for them stands.
    if (spotting) {
        for (const char* name : {"lblValuation", "txtValue"})
            Get(QLatin1String(name)).SetVisible(false);
        GetSection(QStringLiteral("GroupFooter1")).SetVisible(false);
    }
}

// Replaces the bound texts of the current row with their display forms and adds the row to the
// totals. Date, units, totals and valuation text are guarded one by one, as none of them needs the
// result of another.
void rptInventory::FormatDetail()
{
    Guarded([this] {
        Field& date = Get<Field>(QStringLiteral("txtOriginalDate"));
        date.SetText(StoredDateText(date.Text()));
    });
    Guarded([this] {
        Get<Field>(QStringLiteral("txtUnits")).SetText(UnitsText(FieldValue(QStringLiteral("DimensionsUnits"))));
    });
    ValuationTotals& totals = ItemValuationTotals();
    // Counted outside the guarded block, so an item without a usable amount still counts as an
    // item.
    totals.CountItem();
    // The amounts come from the column values, never from their printed text.
    Guarded([this, &totals] {
        totals.AddValuation(MoneyColumn::Read(FieldValue(QStringLiteral("TrueAmount"))),
                            MoneyColumn::Read(FieldValue(QStringLiteral("AmountUpper"))));
    });
    // Uses the same two columns as the totals above, so the printed value and the summary rest on
    // the same figures.
    Guarded([this] {
        Get<Field>(QStringLiteral("txtValue"))
            .SetText(ValuationTotals::ValueText(FieldValue(QStringLiteral("TrueAmount")),
                                                FieldValue(QStringLiteral("AmountUpper"))));
    });
}

RAILKEEP_REPORT_LAYOUT(rptInventory)

}  // namespace RailkeepReportorium
