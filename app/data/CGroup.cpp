/*
 * Reads, writes and deletes one ContactGroups row, with a single column table serving both load
 * and save. The ID in the state decides which row a save of an existing group or a delete reaches.
 */
#include "data/CGroup.h"

#include "data/RecordColumns.h"

namespace {

const QString kTable = QStringLiteral("ContactGroups");

// The ContactGroups columns in the order the row is written.
const ColumnTable<GroupState>& Columns()
{
    using namespace ColumnRead;
    static const ColumnTable<GroupState> table{
        ReadOnlyColumn("ID", &GroupState::ID, RequiredNumber),
        Column("Name", &GroupState::Name, RequiredText),
        Column("Fixed", &GroupState::Fixed, RequiredFlag),
    };
    return table;
}

}  // namespace

void CGroup::Load(qint32 GroupID)
{
    LoadRecord([&] {
        auto rs = Db().Query(QStringLiteral("SELECT * FROM ContactGroups WHERE ID = ?"), {GroupID});
        // The copy replaces m_state only after every column has been read, so a Null Name cannot
        // leave a half-filled group.
        GroupState read = m_state;
        LoadColumns(Columns(), rs, read);
        m_state = read;
    });
}

void CGroup::SaveRecord()
{
    auto row = IsNew() ? Db().NewRow(kTable) : Db().OpenRow(kTable, m_state.ID);
    SaveColumns(Columns(), m_state, row);
    const qint64 id = row.Update();
    // A new group learns its ID from the insert, so that later saves can open its row.
    if (IsNew())
        m_state.ID = static_cast<qint32>(id);
}

void CGroup::DeleteObject() { Db().Execute(QStringLiteral("DELETE FROM ContactGroups WHERE ID = ?"), {m_state.ID}); }
