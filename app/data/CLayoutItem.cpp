/*
 * Loads, saves and deletes single LayoutItems rows, and clears or counts the links of a whole
 * layout. Load and SaveRecord share one column table, so a field added there is both read and
 * written. The deletes by layout go straight to the database and leave the record's own fields
 * untouched.
 */
#include "data/CLayoutItem.h"

#include "data/ChildRecordSupport.h"
#include "data/RecordColumns.h"

namespace {

const QString kTable = QStringLiteral("LayoutItems");

// The LayoutItems columns in the order the row is written.
const ColumnTable<LayoutItemState>& Columns()
{
    using ColumnRead::RequiredNumber;
    static const ColumnTable<LayoutItemState> table{
        ReadOnlyColumn("ID", &LayoutItemState::ID, RequiredNumber),
        Column("LayoutID", &LayoutItemState::LayoutID, RequiredNumber),
        Column("ItemID", &LayoutItemState::ItemID, RequiredNumber),
    };
    return table;
}

}  // namespace

void CLayoutItem::Load(qint32 id)
{
    LoadRecord([&] {
        auto rs = Db().Query(QStringLiteral("SELECT * FROM LayoutItems WHERE ID = ?"), {id});
        // Columns are read into a copy, so a failure halfway can't leave the record with a mixture
        // of old and new values.
        LayoutItemState read = m_state;
        LoadColumns(Columns(), rs, read);
        m_state = read;
    });
}

void CLayoutItem::SaveRecord()
{
    auto row = IsNew() ? Db().NewRow(kTable) : Db().OpenRow(kTable, m_state.ID);
    SaveColumns(Columns(), m_state, row);
    // The ID is assigned only once Update has returned; if it throws, the record keeps the ID it
    // had.
    m_state.ID = static_cast<qint32>(row.Update());
}

void CLayoutItem::DeleteObject() { Db().Execute(QStringLiteral("DELETE FROM LayoutItems WHERE ID = ?"), {m_state.ID}); }

void CLayoutItem::DeleteForLayoutItem(qint32 LayoutID, qint32 ItemID)
{
    Db().Execute(QStringLiteral("DELETE FROM LayoutItems WHERE LayoutID = ? And ItemID = ?"), {LayoutID, ItemID});
}

void CLayoutItem::DeleteForLayout(qint32 LayoutID)
{
    Db().Execute(QStringLiteral("DELETE FROM LayoutItems WHERE LayoutID = ?"), {LayoutID});
}

// The argument is matched against LayoutID. The inner join drops links whose item is gone: three
// links with one item deleted count as 2.
qint32 CLayoutItem::LayoutItemsCount(qint32 lItemID) const
{
    // Only the models that still exist: a removed collection's items leave
    // their link rows behind.
    return ChildRecords::CountOf(QStringLiteral("SELECT COUNT(l.ID) As Counted FROM LayoutItems AS l INNER JOIN "
                                                "Items AS i ON i.ID = l.ItemID WHERE l.LayoutID = ?"),
                                 {lItemID});
}
