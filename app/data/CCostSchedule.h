#pragma once

#include "data/EntityRecord.h"
#include "data/HeldMoney.h"
#include "platform/core/Currency.h"

#include <QString>

struct CostScheduleState {
    qint32 ID = 0;
    qint32 PennetID = 0;
    QString CreatedDate;
    QString AdditionalNotes;
    QString Details;
    HeldMoney Budget;
    QString FollowUpDetails;
    QString FollowUpDate;
    HeldMoney Actual;
};

// One entry of an item's schedule of costs (a CostSchedule row). Either
// amount may be a number past the money range that the row holds
// (HeldMoney): the entry loads, the amount reads as Overflow, and its column
// keeps the stored number until an amount is written.
class CCostSchedule : public EntityRecord<CostScheduleState> {
    Q_OBJECT
public:
    void SetPennetID(qint32 lngPennetID) { Write(m_state.PennetID, lngPennetID); }
    qint32 PennetID() const { return m_state.PennetID; }
    qint32 ID() const { return m_state.ID; }
    void SetID(qint32 v) { Write(m_state.ID, v); }

    // Reads the row; a missing row or a Null ID or PennetID raises, and the
    // record stays new. An amount past the money range does not: it is held
    // as such.
    void Load(qint32 CostScheduleID);

    void SetActual(HeldMoney curActual) { Write(m_state.Actual, curActual); }
    // Overflow when the row holds a number past the money range.
    platform::Currency Actual() const { return m_state.Actual.Amount(); }
    const HeldMoney& ActualHeld() const { return m_state.Actual; }
    void SetAdditionalNotes(const QString& strAdditionalNotes) { Write(m_state.AdditionalNotes, strAdditionalNotes); }
    QString AdditionalNotes() const { return m_state.AdditionalNotes; }
    QString CreatedDate() const { return m_state.CreatedDate; }
    void SetCreatedDate(const QString& strCreatedDate) { Write(m_state.CreatedDate, strCreatedDate); }
    void SetBudget(HeldMoney curBudget) { Write(m_state.Budget, curBudget); }
    // Overflow when the row holds a number past the money range.
    platform::Currency Budget() const { return m_state.Budget.Amount(); }
    const HeldMoney& BudgetHeld() const { return m_state.Budget; }
    void SetDetails(const QString& strDetails) { Write(m_state.Details, strDetails); }
    QString Details() const { return m_state.Details; }
    void SetFollowUpDate(const QString& strFollowUpDate) { Write(m_state.FollowUpDate, strFollowUpDate); }
    QString FollowUpDate() const { return m_state.FollowUpDate; }
    void SetFollowUpDetails(const QString& strFollowUpDetails) { Write(m_state.FollowUpDetails, strFollowUpDetails); }
    QString FollowUpDetails() const { return m_state.FollowUpDetails; }

protected:
    void SaveRecord() override;
    void DeleteObject() override;
};
