/*
 * Keeps running money totals over the items of a valuation report and shows them in a shared
 * footer. The set has to be reset first, then CountItem comes before AddValuation for an item,
 * because the average is worked out inside AddValuation from the count at that moment. ShowIn
 * comes last and finds the fields by the names AddFooter gave them, so the two name lists must
 * agree.
 */
#include "reports/ValuationTotals.h"

#include "reports/ReportLayout.h"

#include "platform/core/Values.h"

namespace RailkeepReportorium {

using namespace platform::report;
using platform::Currency;

bool IsRangeUpper(const MoneyColumn& upper)
{
    // Rounded to a whole number, halves to even, an amount is 0 up to 0.5
    // either side of it.
    constexpr qint64 kHalf = 5000;
    // A raw 5000 (0.50) is not above kHalf and so no range, while 5100 (0.51) and -5100 are. An
    // empty upper amount gives false.
    return upper.IsPastTheRange() ||
           (upper.Amount() && (upper.Amount()->Raw() > kHalf || upper.Amount()->Raw() < -kHalf));
}

MoneyColumn RangeMidpoint(const MoneyColumn& lower, const MoneyColumn& upper)
{
    // Past this point both amounts are dereferenced, so neither may be empty. AddToTotals meets
    // this by calling only with a number below and a range above.
    if (lower.IsPastTheRange())
        return lower;
    if (upper.IsPastTheRange())
        return upper;
    return MoneyColumn::Read(QVariant::fromValue(Currency::Midpoint(*lower.Amount(), *upper.Amount())));
}

void ValuationTotals::AddValuation(const MoneyColumn& lower, const MoneyColumn& upper)
{
    // The upper amount is offered before the lower is looked at, so it can set the highest item
    // even when the lower is no number; the totals then stay as they were.
    m_highestItem.Offer(upper);
    if (lower.IsNumber()) {
        m_highestItem.Offer(lower);
        m_lowestItem.Offer(lower);
        AddToTotals(lower, upper);
    }
    UpdateItemAverage();
}

void ValuationTotals::AddToTotals(const MoneyColumn& lower, const MoneyColumn& upper)
{
    m_lowestTotal.Add(lower);
    // Without a range the one amount counts in all three totals. For 100 to 200 the lowest total
    // gains 100, the highest 200 and the average 150.
    if (!IsRangeUpper(upper)) {
        m_highestTotal.Add(lower);
        m_averageTotal.Add(lower);
        return;
    }
    m_highestTotal.Add(upper);
    m_averageTotal.Add(RangeMidpoint(lower, upper));
}

void ValuationTotals::UpdateItemAverage()
{
    const std::optional<Currency>& total = m_averageTotal.Value();
    if (!total) {
        m_itemAverage.Set(std::nullopt);
        return;
    }
    // The divisor is the count of items, valued or not: 100 for one and 100 to 200 for another
    // give 250 / 2 = 125.
    if (*total > Currency() && m_items > 0)
        m_itemAverage.Set(total->DividedBy(m_items));
}

QString ValuationTotals::ValueText(const QVariant& lowerColumn, const QVariant& upperColumn)
{
    // A figure past the money range is left blank.
    const MoneyColumn lower = MoneyColumn::Read(lowerColumn);
    const QString lowerText =
        lower.IsNumber() ? lower.Text() : (platform::IsNull(lowerColumn) ? QString() : lowerColumn.toString());
    const MoneyColumn upper = MoneyColumn::Read(upperColumn);
    if (IsRangeUpper(upper))
        return lowerText + QStringLiteral(" to ") + upper.Text();
    return lowerText;
}

Section& ValuationTotals::AddFooter(Report& report, int width, const QString& lowestItemCaption)
{
    Section& footer = report.AddSection(SectionType::GroupFooter, QStringLiteral("GroupFooter1"), 1500);
    ControlCollection& c = footer.Controls();
    Shape& box = c.AddShape(QStringLiteral("Shape2"), 0, 100, width, 1300);
    box.SetBackColor(QColor(0xE0, 0xE0, 0xE0));
    box.SetLineColor(QColor());

    const Font heading(QStringLiteral("Tahoma"), 10, true);
    const Font bold(QStringLiteral("Tahoma"), 8.5, true);
    const Font value(QStringLiteral("Tahoma"), 8.5);
    const int half = width / 2;
    const struct {
        const char* label;
        QString caption;
        const char* field;
        const char* design;
        int column;
        int row;
    } rows[] = {
        {"lbl1", QStringLiteral("Valuation Totals:"), nullptr, nullptr, 0, 0},
        {"lbl2", QStringLiteral("Lowest Valuation"), "txtLowestValue", "Lowest Value", 0, 1},
        {"lbl3", QStringLiteral("Average Valuation"), "txtAverageValue", "Average Value", 0, 2},
        {"Label6", QStringLiteral("Highest Valuation"), "txtHighestValue", "Maximum Value", 0, 3},
        {"Label9", QStringLiteral("Item Summary:"), nullptr, nullptr, 1, 0},
        {"Label7", lowestItemCaption, "txtLowestItem", "Lowest item", 1, 1},
        {"lblAverageItem", QStringLiteral("Item Average Value"), "txtAverageItem", "Lowest item", 1, 2},
        {"Label8", QStringLiteral("Highest Valued  Item"), "txtHighestItem", "Highest item", 1, 3},
    };
    for (const auto& r : rows) {
        // With a width of 10000, column 1 starts at 5142 and its value field at 7542, 2316 wide.
        // It ends at 9858, which leaves the same 142 on the right.
        const int left = r.column * half + 142;
        const int top = 200 + r.row * 300;
        if (!r.field) {
            Label& label = c.AddLabel(QLatin1String(r.label), left, top, half - 284, 300);
            label.SetCaption(r.caption);
            label.SetFont(heading);
            continue;
        }
        Label& label = c.AddLabel(QLatin1String(r.label), left, top, 2300, 260);
        label.SetCaption(r.caption);
        label.SetFont(bold);
        label.SetAlignment(Alignment::Right);
        Field& field = c.AddField(QLatin1String(r.field), left + 2400, top, half - 2400 - 284, 260);
        field.SetText(QLatin1String(r.design));
        field.SetFont(value);
        field.SetAlignment(Alignment::Right);
        field.SetShrinkToFit(true);
    }
    return footer;
}

void ValuationTotals::ShowIn(Report& report) const
{
    const struct {
        const char* field;
        QString text;
    } values[] = {{"txtLowestValue", LowestTotal().Text()},   {"txtAverageValue", AverageTotal().Text()},
                  {"txtHighestValue", HighestTotal().Text()}, {"txtLowestItem", LowestItem().Text()},
                  {"txtAverageItem", ItemAverage().Text()},   {"txtHighestItem", HighestItem().Text()}};
    for (const auto& v : values)
        report.Get<Field>(QLatin1String(v.field)).SetText(v.text);
}

ValuationTotals& ItemValuationTotals()
{
    // Built on the first call and kept until the program ends, so the values carry over to the
    // next report unless Reset is called.
    static ValuationTotals totals;
    return totals;
}

}  // namespace RailkeepReportorium
