/*
 * Prints a line per valuation and closes with the lowest, average and highest value. Start clears
 * the running figures, FormatDetail feeds each row into them as it writes the line, and
 * FormatFooter prints them, so they depend on that order. They are cleared at the start of a run
 * and not between groups, so a run has to be confined to one ID for them to describe that item.
 */
#include "reports/rptPennetValuations.h"

#include "reports/LayoutRegistry.h"
#include "reports/ValuationTotals.h"

#include "platform/core/Values.h"

namespace RailkeepReportorium {

using namespace platform::report;
using platform::Currency;

namespace {

const Font kTahoma(QStringLiteral("Tahoma"), 8.5);
const Font kTahomaBold(QStringLiteral("Tahoma"), 8.5, true);
const Font kArial(QStringLiteral("Arial"), 8);

}  // namespace

rptPennetValuations::rptPennetValuations() : ReportLayout(QStringLiteral("rptPennetValuations"), 9354)
{
    AddEmptyPageHeader();

    // Has no height of its own; it groups the rows by ID, which gives the footer a group to close.
    Section& group = AddSection(SectionType::GroupHeader, QStringLiteral("GroupHeader1"), 0);
    group.SetDataField(QStringLiteral("ID"));

    Section& detail = AddDetail(315, QStringLiteral("SELECT * FROM Report_Valuations\n"));
    auto& c = detail.Controls();
    Field& date = c.AddField(QStringLiteral("txtValuationDate"), 142, 0, 1701, 283);
    date.SetDataField(QStringLiteral("ValuationDate"));
    date.SetFont(kTahoma);
    Field& amount = c.AddField(QStringLiteral("txtAmount"), 3543, 0, 1134, 283);
    amount.SetDataField(QStringLiteral("Amount"));
    amount.SetOutputFormat(QStringLiteral("#,##0.00"));
    amount.SetVisible(false);
    Field& name = c.AddField(QStringLiteral("txtName"), 1984, 0, 3260, 283);
    name.SetDataField(QStringLiteral("Name"));
    name.SetFont(kTahoma);
    Field& upper = c.AddField(QStringLiteral("txtAmountUpper"), 5100, 0, 1134, 283);
    upper.SetDataField(QStringLiteral("AmountUpper"));
    upper.SetOutputFormat(QStringLiteral("#,##0.00"));
    upper.SetVisible(false);
    Label& to = c.AddLabel(QStringLiteral("txtTo"), 4677, 0, 340, 283);
    to.SetCaption(QStringLiteral("to"));
    to.SetVisible(false);
    // The figure that is printed. It has no column, as FormatDetail composes it from Amount and
    // AmountUpper, whose own fields stay hidden; shrinking to fit leaves room for a range, which
    // holds two amounts.
    Field& value = c.AddField(QStringLiteral("txtValue"), 5386, 0, 2976, 283);
    value.SetFont(kArial);
    value.SetAlignment(Alignment::Right);
    value.SetShrinkToFit(true);
    CheckBox& current = c.AddCheckBox(QStringLiteral("chkCurrentValuation"), 8787, 0, 284, 283);
    current.SetDataField(QStringLiteral("ValuationPresent"));
    current.SetFont(kArial);

    Section& footer = AddSection(SectionType::GroupFooter, QStringLiteral("GroupFooter1"), 1125);
    auto& f = footer.Controls();
    // Overlaps the summary heading below it, so FormatFooter shows either this notice or the
    // summary.
    Field& none = f.AddField(QStringLiteral("txtNoItems"), 0, 0, 9354, 283);
    none.SetText(QStringLiteral("(This Item has no valuation history details)"));
    none.SetFont(Font(QStringLiteral("Tahoma"), 8.5, true));
    none.SetAlignment(Alignment::Center);
    Label& heading = f.AddLabel(QStringLiteral("lbl1"), 0, 142, 3000, 283);
    heading.SetCaption(QStringLiteral("Valuation Summary"));
    heading.SetFont(kTahomaBold);
    f.AddLine(QStringLiteral("Line1"), 0, 425, 9354, 425);
    const struct {
        const char* label;
        const char* caption;
        const char* value;
        int left;
    } totals[] = {{"lbl2", "Lowest Value:", "txtLowestItem", 0},
                  {"lbl3", "Average Value:", "txtAverageItem", 3118},
                  {"lbl4", "Highest Value:", "txtHighestItem", 6236}};
    // The width is split into three columns of 9354 / 3 = 3118. In each, the label takes 1500 and
    // the value runs from 1559 to 3059.
    for (const auto& t : totals) {
        Label& label = f.AddLabel(QLatin1String(t.label), t.left, 567, 1500, 283);
        label.SetCaption(QLatin1String(t.caption));
        label.SetFont(kTahomaBold);
        label.SetAlignment(Alignment::Right);
        Field& v = f.AddField(QLatin1String(t.value), t.left + 1559, 567, 1500, 283);
        v.SetFont(kTahoma);
        v.SetShrinkToFit(true);
    }

    AddEmptyPageFooter();

    connect(this, &Report::ReportStart, this, &rptPennetValuations::Start);
    connect(&detail, &Section::Format, this, &rptPennetValuations::FormatDetail);
    connect(&footer, &Section::Format, this, &rptPennetValuations::FormatFooter);
}

// The parent gives this report a new source for every item, so the figures are reset here at each
// run and not just once in the constructor.
void rptPennetValuations::Start()
{
    m_count = 0;
    m_lowest = MoneyExtreme(MoneyExtreme::Kind::Lowest);
    m_highest = MoneyExtreme(MoneyExtreme::Kind::Highest);
    m_total = MoneySum();
    m_average = MoneySum();
    // Hidden until FormatDetail meets a row, so a run without rows leaves it hidden.
    GetSection(QStringLiteral("GroupFooter1")).SetVisible(false);
}

void rptPennetValuations::FormatDetail()
{
    Field& name = Get<Field>(QStringLiteral("txtName"));
    if (platform::IsNull(FieldValue(QStringLiteral("Name")))) {
        name.SetText(QStringLiteral("(not specified)"));
        name.Font().SetItalic(true);
    } else {
        // The same field serves every row, so the italics have to be taken back, or one unnamed
        // row would slant the names after it.
        name.Font().SetItalic(false);
    }
    GetSection(QStringLiteral("GroupFooter1")).SetVisible(true);

    const QString storedText = platform::StoredText(FieldValue(QStringLiteral("ValuationDate")));
    // Only dated rows are counted. The count divides the total for the average and decides in
    // FormatFooter whether the summary is shown.
    if (!storedText.isEmpty())
        ++m_count;
    Get<Field>(QStringLiteral("txtValuationDate")).SetText(StoredDateText(storedText));

    // Computed from the column values themselves, never from their printed
    // text; a figure past the money range is left blank.
    const MoneyColumn amount = MoneyColumn::Read(FieldValue(QStringLiteral("Amount")));
    const MoneyColumn upper = MoneyColumn::Read(FieldValue(QStringLiteral("AmountUpper")));
    const bool range = IsRangeUpper(upper);
    // The upper figure can set the highest value but not the lowest. A range of 100 to 200 offers
    // both figures to the highest, 100 to the lowest and its midpoint 150 to the total.
    m_highest.Offer(upper);
    if (amount.IsNumber()) {
        m_highest.Offer(amount);
        m_lowest.Offer(amount);
        m_total.Add(range ? RangeMidpoint(amount, upper) : amount);
    }
    // A row with an amount but no date is not counted: no division by zero.
    if (!m_total.Value())
        m_average.Set(std::nullopt);
    else if (*m_total.Value() > Currency() && m_count > 0)
        m_average.Set(m_total.Value()->DividedBy(m_count));

    // Stays empty when the row has no amount, even if it has an upper figure.
    QString value;
    if (amount.IsNumber()) {
        value = amount.Text();
        if (range)
            value += QStringLiteral(" to ") + upper.Text();
    }
    Get<Field>(QStringLiteral("txtValue")).SetText(value);
}

void rptPennetValuations::FormatFooter()
{
    // With no dated row the notice takes the place of the summary, even if undated rows carried
    // amounts.
    const bool any = m_count >= 1;
    // The list mixes labels, fields and a line, so the controls are fetched without naming a type;
    // visibility is common to them all.
    for (const char* name :
         {"lbl1", "lbl2", "lbl3", "lbl4", "txtLowestItem", "txtAverageItem", "txtHighestItem", "Line1"})
        Get(QLatin1String(name)).SetVisible(any);
    Get(QStringLiteral("txtNoItems")).SetVisible(!any);
    Get<Field>(QStringLiteral("txtLowestItem")).SetText(m_lowest.Text());
    Get<Field>(QStringLiteral("txtAverageItem")).SetText(m_average.Text());
    Get<Field>(QStringLiteral("txtHighestItem")).SetText(m_highest.Text());
}

RAILKEEP_REPORT_LAYOUT(rptPennetValuations)

}  // namespace RailkeepReportorium
