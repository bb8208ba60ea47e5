#pragma once

#include "data/EntityRecord.h"

struct LayoutItemState {
    qint32 ID = 0;
    qint32 LayoutID = 0;
    qint32 ItemID = 0;
};

// One row of LayoutItems: an item placed in a layout (itself an item of the
// layouts collection). The set-wise deletes and the count act on the table at
// once, whatever the record's own state.
class CLayoutItem : public EntityRecord<LayoutItemState> {
    Q_OBJECT
public:
    void SetLayoutID(qint32 v) { Write(m_state.LayoutID, v); }
    void SetItemID(qint32 v) { Write(m_state.ItemID, v); }
    void SetID(qint32 v) { Write(m_state.ID, v); }

    qint32 LayoutID() const { return m_state.LayoutID; }
    qint32 ID() const { return m_state.ID; }
    qint32 ItemID() const { return m_state.ItemID; }

    // Reads the row; a missing row or a Null ID raises, and the record stays new.
    void Load(qint32 id);

    // Removes that item from that layout.
    void DeleteForLayoutItem(qint32 LayoutID, qint32 ItemID);
    // Removes every item from that layout.
    void DeleteForLayout(qint32 LayoutID);
    // The number of items in the layout whose ID is lItemID.
    qint32 LayoutItemsCount(qint32 lItemID) const;

protected:
    void SaveRecord() override;
    void DeleteObject() override;
};
