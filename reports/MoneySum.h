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
#include <QVariant>
#include <optional>

namespace platform::report {
class Report;
}

namespace RailkeepReportorium {

// What a money column of a row holds, as a report counts it: an amount; no
// amount (Null, the empty text, a text that is no number such as "(none)");
// or a number past the money range, which a catalogue restored or brought in
// from elsewhere may hold. Such a number is no figure a report can print or
// add up: its field and every figure that would hold it are left blank, and
// reading it marks the run, so that the collector is told (RunAndTell).
class MoneyColumn {
public:
    static MoneyColumn Read(const QVariant& value);
    // A stored figure past the range, above it (sign > 0) or below it.
    static MoneyColumn PastTheRange(int sign);
    // A sum of amounts that passes the range above (marks the run's sums).
    static MoneyColumn SumPastTheRange();

    // The amount; nothing for no amount and past the range.
    const std::optional<platform::Currency>& Amount() const { return m_amount; }
    bool IsPastTheRange() const { return m_past != 0; }
    // +1 above the range, -1 below it, 0 within it or for no amount.
    int Past() const { return m_past; }
    // An amount, or a number past the range.
    bool IsNumber() const { return m_amount || m_past != 0; }
    // The amount in the "Currency" format; empty past the range and for no amount.
    QString Text() const;

private:
    std::optional<platform::Currency> m_amount;
    int m_past = 0;
};

// The lowest or the highest of the amounts of a run, any of which may lie
// past the money range (below all amounts or above them): a figure past the
// range is printed blank.
class MoneyExtreme {
public:
    enum class Kind { Lowest, Highest };
    // The highest starts at 0; the lowest has no value until an amount comes.
    explicit MoneyExtreme(Kind kind) : m_kind(kind), m_set(kind == Kind::Highest) { }

    void Offer(const MoneyColumn& amount);
    bool IsSet() const { return m_set; }
    // 0 when no amount came; nothing past the range.
    std::optional<platform::Currency> Value() const;
    // The value in the "Currency" format, or the empty text past the range.
    QString Text() const;

private:
    Kind m_kind;
    bool m_set;
    int m_past = 0;
    platform::Currency m_amount;
};

class MoneySum {
public:
    // Adds (or takes away) an amount; once past the range the sum stays past it.
    void Add(platform::Currency amount);
    void Subtract(platform::Currency amount);
    // Adds a column's amount; one past the range puts the sum past it, and no
    // amount adds nothing.
    void Add(const MoneyColumn& amount);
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
// Marks the run in progress: a stored amount of it is past the range
// (MoneyColumn::Read does itself).
void MarkAmountPastTheRange();

// Runs a report the collector waits for (the catalogue's SetSQL, the custom
// inventory designer), with its progress shown and a Cancel
// (platform/report/RunProgress.h), and when a sum of it passed the money
// range, or a stored amount lies past it, tells the collector so in one box
// once the pages are made: those figures are left blank, every other value
// is printed. A photograph that could not be printed is told the same way
// (PicturesNotPrinted.h). A cancelled run tells nothing and leaves no pages
// (Report::WasCancelled). Failures of the run reach the caller.
void RunAndTell(platform::report::Report& report);

// The text of that box: for sums past the range only, and for an amount past it.
QString SumPastTheRangeText();
QString AmountPastTheRangeText();

}  // namespace RailkeepReportorium
