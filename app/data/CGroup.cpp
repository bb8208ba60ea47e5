#include "data/CGroup.h"

#include "data/ChildRecordSupport.h"
#include "platform/core/Values.h"

using ChildRecords::Required;

namespace {
const QString kTable = QStringLiteral("ContactGroups");
}

void CGroup::Load(qint32 GroupID)
{
    LoadRecord([&] {
        auto rs = Db().Query(QStringLiteral("SELECT * FROM ContactGroups WHERE ID = ?"), {GroupID});
        GroupState read = m_state;
        read.ID = Required(rs, QStringLiteral("ID")).toInt();
        read.Name = Required(rs, QStringLiteral("Name")).toString();
        read.Fixed = platform::ToBool(Required(rs, QStringLiteral("Fixed")));
        m_state = read;
    });
}

void CGroup::SaveRecord()
{
    auto row = IsNew() ? Db().NewRow(kTable) : Db().OpenRow(kTable, m_state.ID);
    row.Set(QStringLiteral("Name"), m_state.Name);
    row.Set(QStringLiteral("Fixed"), m_state.Fixed);
    const qint64 id = row.Update();
    if (IsNew())
        m_state.ID = static_cast<qint32>(id);
}

void CGroup::DeleteObject()
{
    Db().Execute(QStringLiteral("DELETE FROM ContactGroups WHERE ID = ?"), {m_state.ID});
}
