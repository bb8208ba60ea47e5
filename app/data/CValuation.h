#pragma once

#include "data/ChildRecordSupport.h"
#include "data/HeldMoney.h"
#include "platform/core/Currency.h"

#include <QString>

struct ValuationState {
    qint32 ID = 0;
    qint32 PennetID = 0;
    qint32 VarianceReference = 0;
    QString ValuationDate;
    qint32 ValuationType = 0;
    QString ValuationNotes;
    bool ValuationPresent = false;
    HeldMoney Amount;
    HeldMoney AmountUpper;
    bool Percentage = false;
    bool IsRange = false;
    qint32 Variance = 0;
};

// One row of ValuationHistory: a fixed amount or a range, dated and typed,
// possibly the item's present valuation. The date is held as a stored date
// filled with blanks to 15 characters, so that text order is date order.
// Either amount may be a number past the money range that the row holds
// (HeldMoney): the valuation loads, the amount reads as Overflow, and its
// column keeps the stored number until an amount is written.
class CValuation : public FixedWidthRecord<ValuationState> {
    Q_OBJECT
public:
    static constexpr int kDateWidth = 15;

    void SetAmountUpper(HeldMoney curAmountUpper) { Write(m_state.AmountUpper, curAmountUpper); }
    // Overflow when the row holds a number past the money range.
    platform::Currency AmountUpper() const { return m_state.AmountUpper.Amount(); }
    const HeldMoney& AmountUpperHeld() const { return m_state.AmountUpper; }
    void SetPennetID(qint32 lngPennetID) { Write(m_state.PennetID, lngPennetID); }
    qint32 PennetID() const { return m_state.PennetID; }
    void SetIsRange(bool blnIsRange) { Write(m_state.IsRange, blnIsRange); }
    bool IsRange() const { return m_state.IsRange; }
    void SetPercentage(bool blnPercentage) { Write(m_state.Percentage, blnPercentage); }
    bool Percentage() const { return m_state.Percentage; }
    void SetValuationNotes(const QString& v) { Write(m_state.ValuationNotes, v); }
    QString ValuationNotes() const { return m_state.ValuationNotes; }

    void SetVariance(qint32 v) { Write(m_state.Variance, v); }
    void SetAmount(HeldMoney v) { Write(m_state.Amount, v); }
    void SetValuationPresent(bool v) { Write(m_state.ValuationPresent, v); }
    void SetValuationType(qint32 v) { Write(m_state.ValuationType, v); }
    void SetValuationDate(const QString& v) { WriteFixed(m_state.ValuationDate, v, LengthLimit::AsSource(kDateWidth)); }
    void SetVarianceReference(qint32 v) { Write(m_state.VarianceReference, v); }
    void SetID(qint32 v) { Write(m_state.ID, v); }

    qint32 Variance() const { return m_state.Variance; }
    // Overflow when the row holds a number past the money range.
    platform::Currency Amount() const { return m_state.Amount.Amount(); }
    const HeldMoney& AmountHeld() const { return m_state.Amount; }
    bool ValuationPresent() const { return m_state.ValuationPresent; }
    qint32 ValuationType() const { return m_state.ValuationType; }
    QString ValuationDate() const { return m_state.ValuationDate.trimmed(); }
    qint32 VarianceReference() const { return m_state.VarianceReference; }
    qint32 ID() const { return m_state.ID; }

    // Reads the row; a missing row or a Null where the record takes none
    // raises, and the record stays new. An amount past the money range does
    // not: it is held as such.
    void Load(qint32 ValuationID);

protected:
    void SaveRecord() override;
    void DeleteObject() override;
};
