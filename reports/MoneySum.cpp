#include "reports/MoneySum.h"

#include "reports/ReportLayout.h"

#include "platform/report/Report.h"
#include "platform/ui/Prompt.h"

namespace RailkeepReportorium {

using platform::Currency;

namespace {

// Whether a sum of the run in progress passed the range.
bool g_pastTheRange = false;

}  // namespace

void MoneySum::Add(Currency amount)
{
    if (m_value)
        Keep(Currency::Sum(*m_value, amount));
}

void MoneySum::Subtract(Currency amount)
{
    if (m_value)
        Keep(Currency::Difference(*m_value, amount));
}

void MoneySum::Keep(const std::optional<Currency>& next)
{
    if (!next)
        MarkSumPastTheRange();
    m_value = next;
}

void MoneySum::Set(const std::optional<Currency>& amount) { m_value = amount; }

QString MoneySum::Text() const { return m_value ? ReportLayout::MoneyText(*m_value) : QString(); }

MoneySum Difference(const MoneySum& a, const MoneySum& b)
{
    MoneySum difference;
    difference.Set(a.Value());
    if (b.Value())
        difference.Subtract(*b.Value());
    else
        difference.Set(std::nullopt);
    return difference;
}

void MarkSumPastTheRange() { g_pastTheRange = true; }

QString SumPastTheRangeText()
{
    return QStringLiteral("A total of this report is past the largest amount that can be added up (Overflow). "
                          "Those totals are left blank; every item's own amounts are printed in full.");
}

void RunAndTell(platform::report::Report& report)
{
    g_pastTheRange = false;
    report.Run();
    if (!g_pastTheRange)
        return;
    g_pastTheRange = false;
    platform::ui::ShowSystemBox(platform::ui::PromptIcon::Exclamation, QStringLiteral("RailkeepReportorium"),
                                SumPastTheRangeText());
}

}  // namespace RailkeepReportorium
