#pragma once

// Sums of money that a report prints, and what a run tells the collector when
// one of them passes the money range.
//
// A report adds amounts row by row (the valuation totals, the totals of a
// schedule of costs). An amount past the range of money cannot be printed as
// a sum: a sum that skipped the amount it could not add would be a wrong
// figure that looks right. So a sum that passes the range has no value from
// then on: its field is left blank, and the run is marked, so that the
// collector is told once, when the run has ended (RunAndTell).

#include "platform/core/Currency.h"

#include <QString>
#include <optional>

namespace platform::report {
class Report;
}

namespace RailkeepReportorium {

class MoneySum {
public:
    // Adds (or takes away) an amount; once past the range the sum stays past it.
    void Add(platform::Currency amount);
    void Subtract(platform::Currency amount);
    // Makes the sum the amount (or past the range, for an empty one).
    void Set(const std::optional<platform::Currency>& amount);

    // Nothing once the sum has passed the range.
    const std::optional<platform::Currency>& Value() const { return m_value; }
    bool PastTheRange() const { return !m_value.has_value(); }
    // The sum in the "Currency" format, or the empty text past the range.
    QString Text() const;

private:
    // Keeps the next value, and marks the run when there is none.
    void Keep(const std::optional<platform::Currency>& next);

    std::optional<platform::Currency> m_value = platform::Currency();
};

// The difference of two sums: past the range when either is, or when it is.
MoneySum Difference(const MoneySum& a, const MoneySum& b);

// Marks the run in progress: a sum of it passed the range. Every layout whose
// sum passes calls it (MoneySum does itself).
void MarkSumPastTheRange();

// Runs a report the collector waits for (the catalogue's SetSQL, the custom
// inventory designer), and when a sum of it passed the money range, tells
// the collector so in a box once the pages are made: those totals are left
// blank, every other value is printed. Failures of the run reach the caller.
void RunAndTell(platform::report::Report& report);

// The text of that box.
QString SumPastTheRangeText();

}  // namespace RailkeepReportorium
