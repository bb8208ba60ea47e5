#include "data/CSpottingItem.h"

#include "data/ChildRecordSupport.h"
#include "platform/core/Values.h"

using ChildRecords::Required;

namespace {
const QString kTable = QStringLiteral("SpottingItems");
}

void CSpottingItem::Load(qint32 id)
{
    LoadRecord([&] {
        auto rs = Db().Query(QStringLiteral("SELECT * FROM SpottingItems WHERE ID = ?"), {id});
        SpottingItemState read = m_state;
        read.ID = Required(rs, QStringLiteral("ID")).toInt();
        read.SpottingID = Required(rs, QStringLiteral("SpottingID")).toInt();
        read.ItemID = Required(rs, QStringLiteral("ItemID")).toInt();
        read.SpotTime = platform::NullToEmpty(rs.Field(QStringLiteral("SpotTime"))).toString();
        read.Notes = platform::NullToEmpty(rs.Field(QStringLiteral("Notes"))).toString();
        m_state = read;
    });
}

void CSpottingItem::SaveRecord()
{
    auto row = IsNew() ? Db().NewRow(kTable) : Db().OpenRow(kTable, m_state.ID);
    row.Set(QStringLiteral("SpottingID"), m_state.SpottingID);
    row.Set(QStringLiteral("ItemID"), m_state.ItemID);
    row.Set(QStringLiteral("SpotTime"), m_state.SpotTime);
    row.Set(QStringLiteral("Notes"), m_state.Notes.trimmed());
    m_state.ID = static_cast<qint32>(row.Update());
}

void CSpottingItem::DeleteObject()
{
    Db().Execute(QStringLiteral("DELETE FROM SpottingItems WHERE ID = ?"), {m_state.ID});
}

void CSpottingItem::DeleteForSpottingItem(qint32 SpottingID, qint32 ItemID)
{
    Db().Execute(QStringLiteral("DELETE FROM SpottingItems WHERE SpottingID = ? And ItemID = ?"), {SpottingID, ItemID});
}

void CSpottingItem::DeleteForSpotting(qint32 SpottingID)
{
    Db().Execute(QStringLiteral("DELETE FROM SpottingItems WHERE SpottingID = ?"), {SpottingID});
}

void CSpottingItem::DeleteForItem(qint32 ItemID)
{
    Db().Execute(QStringLiteral("DELETE FROM SpottingItems WHERE ItemID = ?"), {ItemID});
}

qint32 CSpottingItem::ItemSpottedCount(qint32 lItemID) const
{
    return ChildRecords::CountOf(QStringLiteral("SELECT COUNT(ID) As Counted FROM SpottingItems WHERE ItemID = ?"),
                                 {lItemID});
}

qint32 CSpottingItem::SpottedItemsCount(qint32 lItemID) const
{
    return ChildRecords::CountOf(
        QStringLiteral("SELECT COUNT(ID) As Counted FROM SpottingItems WHERE SpottingID = ?"), {lItemID});
}
