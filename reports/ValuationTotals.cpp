#include "reports/ValuationTotals.h"

#include "reports/ReportLayout.h"

#include "platform/core/Values.h"

#include <cmath>

namespace RailkeepReportorium {

using namespace platform::report;
using platform::Currency;

std::optional<Currency> MoneyValue(const QVariant& value)
{
    if (platform::IsNull(value))
        return std::nullopt;
    if (value.metaType() == QMetaType::fromType<Currency>())
        return value.value<Currency>();
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return platform::ToCurrency(value);
    default:
        break;
    }
    return Currency::FromString(value.toString().trimmed());
}

bool IsRangeUpper(const std::optional<Currency>& upper) { return upper && std::nearbyint(upper->ToDouble()) != 0.0; }

std::optional<Currency> RangeMidpoint(Currency lower, Currency upper)
{
    const std::optional<Currency> sum = Currency::Sum(lower, upper);
    if (!sum)
        return std::nullopt;
    return Currency::FromDouble(sum->ToDouble() / 2.0);
}

void ValuationTotals::AddValuation(const std::optional<Currency>& lower, const std::optional<Currency>& upper)
{
    NoteExtremes(lower, upper);
    if (lower)
        AddToTotals(*lower, upper);
    UpdateItemAverage();
}

void ValuationTotals::NoteExtremes(const std::optional<Currency>& lower, const std::optional<Currency>& upper)
{
    if (upper && *upper > m_highestItem)
        m_highestItem = *upper;
    if (!lower)
        return;
    if (*lower > m_highestItem)
        m_highestItem = *lower;
    if (!m_hasLowest || *lower < m_lowestItem) {
        m_lowestItem = *lower;
        m_hasLowest = true;
    }
}

void ValuationTotals::AddToTotals(Currency lower, const std::optional<Currency>& upper)
{
    m_lowestTotal.Add(lower);
    if (!IsRangeUpper(upper)) {
        m_highestTotal.Add(lower);
        m_averageTotal.Add(lower);
        return;
    }
    m_highestTotal.Add(*upper);
    if (const std::optional<Currency> middle = RangeMidpoint(lower, *upper)) {
        m_averageTotal.Add(*middle);
    } else {
        m_averageTotal.Set(std::nullopt);
        MarkSumPastTheRange();
    }
}

void ValuationTotals::UpdateItemAverage()
{
    const std::optional<Currency>& total = m_averageTotal.Value();
    if (!total) {
        m_itemAverage.Set(std::nullopt);
        return;
    }
    if (*total > Currency() && m_items > 0)
        m_itemAverage.Set(Currency::FromDouble(total->ToDouble() / m_items));
}

QString ValuationTotals::ValueText(const QVariant& lowerColumn, const QVariant& upperColumn)
{
    const std::optional<Currency> lower = MoneyValue(lowerColumn);
    const QString lowerText =
        lower ? ReportLayout::MoneyText(*lower) : (platform::IsNull(lowerColumn) ? QString() : lowerColumn.toString());
    const std::optional<Currency> upper = MoneyValue(upperColumn);
    if (IsRangeUpper(upper))
        return lowerText + QStringLiteral(" to ") + ReportLayout::MoneyText(*upper);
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
    MoneySum lowestItem;
    lowestItem.Set(LowestItem());
    MoneySum highestItem;
    highestItem.Set(HighestItem());
    const struct {
        const char* field;
        const MoneySum& amount;
    } values[] = {{"txtLowestValue", LowestTotal()},   {"txtAverageValue", AverageTotal()},
                  {"txtHighestValue", HighestTotal()}, {"txtLowestItem", lowestItem},
                  {"txtAverageItem", ItemAverage()},   {"txtHighestItem", highestItem}};
    for (const auto& v : values)
        report.Get<Field>(QLatin1String(v.field)).SetText(v.amount.Text());
}

ValuationTotals& ItemValuationTotals()
{
    static ValuationTotals totals;
    return totals;
}

}  // namespace RailkeepReportorium
