#pragma once

// An amount of a money column as a record holds it.
//
// A catalogue restored or brought in from elsewhere may hold what is no
// amount in a money column: a number past the money range (a valuation of
// 1e20, a cost beyond the largest amount), or a text that is no number ("abc",
// "1,234.50" with a grouping mark, the empty text). Such a value cannot be
// shown as money nor added up. The record still loads, so that its item opens
// and the collector can give it an amount or remove it. It keeps what the
// column held (the side of the range, or the text), and the column is written
// back only once the collector has given an amount: opening and saving the
// record leaves the stored value as it was.
//
//   HeldMoney held = HeldMoney::Read(rs.Field("Amount"));   // never raises Overflow
//   if (!held.IsAmount()) ...show held.Words(), explained by held.Explained()...
//   else ...show held.Amount()...

#include "platform/core/Currency.h"

#include <QString>
#include <QVariant>

#include <optional>

class HeldMoney {
public:
    HeldMoney() = default;
    // An amount of money (implicit: every amount is held as itself).
    HeldMoney(platform::Currency amount) : m_amount(amount) { }
    // A stored number past the range: above it (sign > 0) or below it.
    static HeldMoney PastTheRange(int sign)
    {
        HeldMoney held;
        held.m_past = sign < 0 ? -1 : 1;
        return held;
    }
    // A stored text that is no number.
    static HeldMoney NotANumber(const QString& stored)
    {
        HeldMoney held;
        held.m_text = stored;
        return held;
    }
    // A money column's value as the catalogue gives it while past-the-range
    // numbers read as numbers (platform::db::MoneyPastTheRangeAsNumber): money
    // as itself, a number the money range cannot hold as past it, a text that
    // is no number as itself. Null is the caller's to rule on.
    static HeldMoney Read(const QVariant& value);

    bool IsAmount() const { return m_past == 0 && !m_text; }
    bool IsPastTheRange() const { return m_past != 0; }
    // +1 above the range, -1 below it, 0 within it (or no number).
    int Past() const { return m_past; }
    // The amount. Past the range: Overflow (6); a text that is no number:
    // Type mismatch (13); never a figure that is none.
    platform::Currency Amount() const;

    friend bool operator==(const HeldMoney&, const HeldMoney&) = default;

    // What a window shows in place of what is no amount ("Out of range",
    // "Not an amount"), and what it says of it where there is room to explain.
    QString Words() const;
    QString Explained() const;

private:
    platform::Currency m_amount;
    int m_past = 0;
    std::optional<QString> m_text;
};
