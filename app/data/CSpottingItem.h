#pragma once

#include "data/EntityRecord.h"

#include <QString>

struct SpottingItemState {
    qint32 ID = 0;
    qint32 SpottingID = 0;
    qint32 ItemID = 0;
    QString SpotTime;
    QString Notes;
};

// One row of SpottingItems: an item seen at a spotting occasion (itself an
// item of a spotting group), with the time as "hh:mm" and notes. The set-wise
// deletes and the counts act on the table at once, whatever the record's state.
class CSpottingItem : public EntityRecord<SpottingItemState> {
    Q_OBJECT
public:
    void SetSpottingID(qint32 v) { Write(m_state.SpottingID, v); }
    void SetItemID(qint32 v) { Write(m_state.ItemID, v); }
    void SetID(qint32 v) { Write(m_state.ID, v); }
    void SetSpotTime(const QString& v) { Write(m_state.SpotTime, v); }
    void SetNotes(const QString& v) { Write(m_state.Notes, v); }

    qint32 SpottingID() const { return m_state.SpottingID; }
    qint32 ID() const { return m_state.ID; }
    qint32 ItemID() const { return m_state.ItemID; }
    QString SpotTime() const { return m_state.SpotTime; }
    QString Notes() const { return m_state.Notes; }

    // Reads the row; a missing row or a Null ID raises, and the record stays new.
    void Load(qint32 id);

    // Removes that item from that occasion.
    void DeleteForSpottingItem(qint32 SpottingID, qint32 ItemID);
    // Removes every item from that occasion.
    void DeleteForSpotting(qint32 SpottingID);
    // Removes that item from every occasion.
    void DeleteForItem(qint32 ItemID);
    // The number of occasions at which the item lItemID was spotted.
    qint32 ItemSpottedCount(qint32 lItemID) const;
    // The number of items spotted at the occasion whose ID is lItemID.
    qint32 SpottedItemsCount(qint32 lItemID) const;

protected:
    void SaveRecord() override;
    void DeleteObject() override;
};
