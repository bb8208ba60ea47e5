#pragma once

// An amount of a money column as a record holds it.
//
// A catalogue restored or brought in from elsewhere may hold a number past
// the money range in a money column (a valuation of 1e20, a cost beyond the
// largest amount). Such a number is no amount: it cannot be shown as money
// nor added up. The record still loads, so that its item opens and the
// collector can give it an amount or remove it. It keeps on which side of
// the range the number lies, and the column is written back only once the
// collector has given an amount: opening and saving the record leaves the
// stored number as it was.
//
//   HeldMoney held = HeldMoney::Read(rs.Field("Amount"));   // never raises Overflow
//   if (held.IsPastTheRange()) ...show HeldMoney::Words()...
//   else ...show held.Amount()...

#include "platform/core/Currency.h"

#include <QString>
#include <QVariant>

class HeldMoney {
public:
    constexpr HeldMoney() = default;
    // An amount of money (implicit: every amount is held as itself).
    constexpr HeldMoney(platform::Currency amount) : m_amount(amount) { }
    // A stored number past the range: above it (sign > 0) or below it.
    static constexpr HeldMoney PastTheRange(int sign)
    {
        HeldMoney held;
        held.m_past = sign < 0 ? -1 : 1;
        return held;
    }
    // A money column's value as the catalogue gives it while past-the-range
    // numbers read as numbers (platform::db::MoneyPastTheRangeAsNumber): money
    // as itself, a number the money range cannot hold as past it. Null is the
    // caller's to rule on; a text reads as the money reading reads it.
    static HeldMoney Read(const QVariant& value);

    bool IsPastTheRange() const { return m_past != 0; }
    // +1 above the range, -1 below it, 0 within it.
    int Past() const { return m_past; }
    // The amount. Past the range: Overflow (6), never a figure that is none.
    platform::Currency Amount() const;

    friend bool operator==(const HeldMoney&, const HeldMoney&) = default;

    // What a window shows in place of an amount past the range, and what it
    // says of it where there is room to explain.
    static QString Words();
    static QString Explained(int past);

private:
    platform::Currency m_amount;
    int m_past = 0;
};
