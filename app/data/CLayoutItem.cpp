#include "data/CLayoutItem.h"

#include "data/ChildRecordSupport.h"

using ChildRecords::Required;

namespace {
const QString kTable = QStringLiteral("LayoutItems");
}

void CLayoutItem::Load(qint32 id)
{
    LoadRecord([&] {
        auto rs = Db().Query(QStringLiteral("SELECT * FROM LayoutItems WHERE ID = ?"), {id});
        LayoutItemState read = m_state;
        read.ID = Required(rs, QStringLiteral("ID")).toInt();
        read.LayoutID = Required(rs, QStringLiteral("LayoutID")).toInt();
        read.ItemID = Required(rs, QStringLiteral("ItemID")).toInt();
        m_state = read;
    });
}

void CLayoutItem::SaveRecord()
{
    auto row = IsNew() ? Db().NewRow(kTable) : Db().OpenRow(kTable, m_state.ID);
    row.Set(QStringLiteral("LayoutID"), m_state.LayoutID);
    row.Set(QStringLiteral("ItemID"), m_state.ItemID);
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

qint32 CLayoutItem::LayoutItemsCount(qint32 lItemID) const
{
    return ChildRecords::CountOf(QStringLiteral("SELECT COUNT(ID) As Counted FROM LayoutItems WHERE LayoutID = ?"),
                                 {lItemID});
}
