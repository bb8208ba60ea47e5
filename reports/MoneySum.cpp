/*
 * Reads the money columns of report rows and keeps sums and extremes of them that go blank, never
 * wrong, once a figure leaves the money range. A column read by MoneyColumn::Read can go to
 * MoneySum::Add or MoneyExtreme::Offer, and Text gives the words to print, empty when no amount
 * can stand. Passing the range also sets one mark shared by the whole process, which keeps the
 * graver of two causes. RunAndTell clears that mark before the run and takes it afterwards to
 * choose the box, so layouts must do their sums inside its run to be told of.
 */
#include "reports/MoneySum.h"

#include "reports/PicturesNotPrinted.h"
#include "reports/ReportLayout.h"

#include "platform/core/ComError.h"
#include "platform/core/Values.h"
#include "platform/report/Report.h"
#include "platform/report/RunProgress.h"
#include "platform/ui/Prompt.h"

#include <cmath>
#include <utility>

namespace RailkeepReportorium {

using platform::Currency;

namespace {

// What of the run in progress passed the range: nothing, a sum, or a stored
// amount (which says more than a sum does).
enum class Passed { Nothing, Sum, Amount };
// Not tied to a report: a reading done outside RunAndTell sets it too, and the next RunAndTell
// clears it before running.
Passed g_passed = Passed::Nothing;

// Types not listed here, such as a bool or a text, go through the text reading in
// MoneyColumn::Read.
bool IsNumberType(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

// The largest amount of money, as a whole number: a number text beyond it
// that the money reading refuses lies past the range.
constexpr double kLargestWholeAmount = 922337203685477.0;

}  // namespace

MoneyColumn MoneyColumn::Read(const QVariant& value)
{
    MoneyColumn column;
    if (platform::IsNull(value))
        return column;
    if (value.metaType() == QMetaType::fromType<Currency>()) {
        column.m_amount = value.value<Currency>();
        return column;
    }
    if (IsNumberType(value)) {
        try {
            column.m_amount = platform::ToCurrency(value);
        } catch (const platform::ComError& e) {
            // Only an overflow means a figure past the range; any other failure goes on to the
            // caller.
            if (e.Number() != platform::errors::Overflow)
                throw;
            return PastTheRange(value.toDouble() < 0 ? -1 : 1);
        }
        return column;
    }
    const QString text = value.toString().trimmed();
    column.m_amount = Currency::FromString(text);
    bool number = false;
    const double d = text.toDouble(&number);
    // The size tells a number too large from words: "1000000000000000" reads as 1e15, above the
    // limit, so it is past the range if the money reading refuses it, while "(none)" is no number
    // and stays no amount.
    if (!column.m_amount && number && std::abs(d) >= kLargestWholeAmount)
        return PastTheRange(d < 0 ? -1 : 1);
    return column;
}

MoneyColumn MoneyColumn::PastTheRange(int sign)
{
    // Marked at creation, so code that later meets such a column need not mark the run again. A
    // sign of 0 counts as above.
    MarkAmountPastTheRange();
    MoneyColumn column;
    column.m_past = sign < 0 ? -1 : 1;
    return column;
}

MoneyColumn MoneyColumn::SumPastTheRange()
{
    MarkSumPastTheRange();
    MoneyColumn column;
    column.m_past = 1;
    return column;
}

QString MoneyColumn::Text() const { return m_amount ? ReportLayout::MoneyText(*m_amount) : QString(); }

void MoneyExtreme::Offer(const MoneyColumn& amount)
{
    // No amount must not count as 0, or a blank row would become the lowest.
    if (!amount.IsNumber())
        return;
    const int past = amount.Past();
    // A figure past the range has no amount, so 0 stands in; the comparisons below use amounts
    // only when both sides are within the range.
    const Currency value = amount.Amount().value_or(Currency());
    // Past the range below comes before every amount, past it above after.
    const bool before = past != m_past ? past < m_past : (past == 0 && value < m_amount);
    const bool after = past != m_past ? past > m_past : (past == 0 && value > m_amount);
    // The first offer to a Lowest is taken whatever it is: 50 is kept, then 20 replaces it. A
    // Highest starts as set at 0, so a run of negative amounts leaves it at 0.
    if (m_set && !(m_kind == Kind::Lowest ? before : after))
        return;
    m_set = true;
    m_past = past;
    m_amount = value;
}

std::optional<Currency> MoneyExtreme::Value() const
{
    if (m_past != 0)
        return std::nullopt;
    return m_set ? m_amount : Currency();
}

QString MoneyExtreme::Text() const
{
    const std::optional<Currency> value = Value();
    return value ? ReportLayout::MoneyText(*value) : QString();
}

void MoneySum::Add(Currency amount)
{
    // An empty value stays empty, so later rows cannot bring back a sum that lacks an amount.
    if (m_value)
        Keep(Currency::Sum(*m_value, amount));
}

void MoneySum::Subtract(Currency amount)
{
    if (m_value)
        Keep(Currency::Difference(*m_value, amount));
}

// The value is dropped without Keep, because making the column has already marked the run.
void MoneySum::Add(const MoneyColumn& amount)
{
    if (amount.Amount())
        Add(*amount.Amount());
    else if (amount.IsPastTheRange())
        m_value.reset();
}

void MoneySum::Keep(const std::optional<Currency>& next)
{
    if (!next)
        MarkSumPastTheRange();
    m_value = next;
}

// Marks nothing, even for an empty amount: the caller passes on a state reached elsewhere.
void MoneySum::Set(const std::optional<Currency>& amount) { m_value = amount; }

QString MoneySum::Text() const { return m_value ? ReportLayout::MoneyText(*m_value) : QString(); }

MoneySum Difference(const MoneySum& a, const MoneySum& b)
{
    MoneySum difference;
    difference.Set(a.Value());
    // With 100 and 30 the result is 70. An empty `a` stays empty through Subtract, but an empty
    // `b` has no amount to subtract and must blank the result itself.
    if (b.Value())
        difference.Subtract(*b.Value());
    else
        difference.Set(std::nullopt);
    return difference;
}

void MarkSumPastTheRange()
{
    // Never replaces Amount, whichever of the two is met first.
    if (g_passed == Passed::Nothing)
        g_passed = Passed::Sum;
}

void MarkAmountPastTheRange() { g_passed = Passed::Amount; }

QString SumPastTheRangeText()
{
    return QStringLiteral("A total of this report is past the largest amount that can be added up (Overflow). "
                          "Those totals are left blank; every item's own amounts are printed in full.");
}

QString AmountPastTheRangeText()
{
    return QStringLiteral("An amount stored in this catalogue is past the largest amount of money (Overflow). "
                          "That amount is left blank, and so is every total that would hold it; every other "
                          "value is printed.");
}

void RunAndTell(platform::report::Report& report)
{
    g_passed = Passed::Nothing;
    ClearPicturesNotPrinted();
    // A run cancelled leaves no pages, and nothing to tell.
    const bool finished = platform::report::RunWithProgress(report);
    // Both notes are taken before the cancel test, so a cancelled run leaves none behind. If the
    // run raises, they stay until the next run clears them.
    const Passed passed = std::exchange(g_passed, Passed::Nothing);
    const QStringList pictures = TakePicturesNotPrinted();
    if (!finished)
        return;
    if (!pictures.isEmpty())
        platform::ui::ShowSystemBox(platform::ui::PromptIcon::Exclamation, QStringLiteral("RailkeepReportorium"),
                                    PicturesNotPrintedText(pictures));
    if (passed == Passed::Nothing)
        return;
    platform::ui::ShowSystemBox(platform::ui::PromptIcon::Exclamation, QStringLiteral("RailkeepReportorium"),
                                passed == Passed::Amount ? AmountPastTheRangeText() : SumPastTheRangeText());
}

}  // namespace RailkeepReportorium
