/*
 * Keeps the links between a spotting and the items seen at it, one SpottingItems row each. Load,
 * SaveRecord and DeleteObject work on the record's own row, while the other deletes and both
 * counts take IDs and act on the table directly. The two counts look at the same links from
 * opposite ends.
 */
#include "data/CSpottingItem.h"

#include "data/RecordColumns.h"

namespace {

const QString kTable = QStringLiteral("SpottingItems");

// The SpottingItems columns in the order the row is written.
const ColumnTable<SpottingItemState>& Columns()
{
    using namespace ColumnRead;
    using S = SpottingItemState;
    static const ColumnTable<SpottingItemState> table{
        ReadOnlyColumn("ID", &S::ID, RequiredNumber),           Column("SpottingID", &S::SpottingID, RequiredNumber),
        Column("ItemID", &S::ItemID, RequiredNumber),           Column("SpotTime", &S::SpotTime, Text),
        Column("Notes", &S::Notes, Text, ColumnWrite::Trimmed),
    };
    return table;
}

}  // namespace

void CSpottingItem::Load(qint32 id)
{
    LoadRecord([&] {
        auto rs = Db().Query(QStringLiteral("SELECT * FROM SpottingItems WHERE ID = ?"), {id});
        // Reading into a copy keeps the record whole if a column raises partway through.
        SpottingItemState read = m_state;
        LoadColumns(Columns(), rs, read);
        m_state = read;
    });
}

void CSpottingItem::SaveRecord()
{
    auto row = IsNew() ? Db().NewRow(kTable) : Db().OpenRow(kTable, m_state.ID);
    SaveColumns(Columns(), m_state, row);
    // After a first save the record holds the ID of its new row, which later saves and
    // DeleteObject use to find it.
    m_state.ID = static_cast<qint32>(row.Update());
}

void CSpottingItem::DeleteObject()
{
    Db().Execute(QStringLiteral("DELETE FROM SpottingItems WHERE ID = ?"), {m_state.ID});
}

// Both IDs must match, so the item's links to other spottings stay.
void CSpottingItem::DeleteForSpottingItem(qint32 SpottingID, qint32 ItemID)
{
    Db().Execute(QStringLiteral("DELETE FROM SpottingItems WHERE SpottingID = ? And ItemID = ?"), {SpottingID, ItemID});
}

void CSpottingItem::DeleteForSpotting(qint32 SpottingID)
{
    Db().Execute(QStringLiteral("DELETE FROM SpottingItems WHERE SpottingID = ?"), {SpottingID});
}

// Clears the item from every spotting; rows where the same ID stands as SpottingID are not
// touched.
void CSpottingItem::DeleteForItem(qint32 ItemID)
{
    Db().Execute(QStringLiteral("DELETE FROM SpottingItems WHERE ItemID = ?"), {ItemID});
}

// Counts the spottings of one item. The join is on SpottingID because the spotting is itself a row
// of Items: an item linked to 4 spottings, one of them deleted, gives 3.
qint32 CSpottingItem::ItemSpottedCount(qint32 lItemID) const
{
    // Only the sightings whose occasion still exists: a removed collection's
    // items leave their link rows behind.
    return ChildRecords::CountOf(QStringLiteral("SELECT COUNT(s.ID) As Counted FROM SpottingItems AS s INNER JOIN "
                                                "Items AS i ON i.ID = s.SpottingID WHERE s.ItemID = ?"),
                                 {lItemID});
}

// The reverse of ItemSpottedCount: here the argument is the spotting's ID, and the join checks the
// linked items instead.
qint32 CSpottingItem::SpottedItemsCount(qint32 lItemID) const
{
    // Only the items that still exist.
    return ChildRecords::CountOf(QStringLiteral("SELECT COUNT(s.ID) As Counted FROM SpottingItems AS s INNER JOIN "
                                                "Items AS i ON i.ID = s.ItemID WHERE s.SpottingID = ?"),
                                 {lItemID});
}
