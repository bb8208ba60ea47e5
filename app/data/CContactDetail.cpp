/*
 * Moves one contact between its state struct and the ContactDetails table by way of a shared
 * column table. Loading fills the state from a query that joins the group's name. Saving writes
 * the columns that are not read-only into a new or reopened row, found by the ID in the state, and
 * deleting uses that same ID.
 */
#include "data/CContactDetail.h"

#include "data/RecordColumns.h"

namespace {

const QString kTable = QStringLiteral("ContactDetails");

// The ContactDetails columns in the order the row is written, with the
// group's name read from the joined row.
const ColumnTable<ContactDetailState>& Columns()
{
    using namespace ColumnRead;
    using S = ContactDetailState;
    static const ColumnTable<ContactDetailState> table{
        Column("GroupID", &S::GroupID, RequiredNumber),
        ReadOnlyColumn("GroupName", &S::GroupName, Text),
        ReadOnlyColumn("ID", &S::ID, RequiredNumber),
        Column("Name", &S::Name, Text),
        Column("Address", &S::Address, Text),
        Column("TelHome", &S::TelHome, Text),
        Column("Mobile", &S::Mobile, Text),
        Column("Email", &S::Email, Text),
        Column("WebSite", &S::WebSite, Text),
        Column("Fixed", &S::Fixed, RequiredFlag),
        Column("Notes", &S::Notes, Text),
    };
    return table;
}

}  // namespace

void CContactDetail::Load(qint32 ID)
{
    LoadRecord([&] {
        auto rs =
            Db().Query(QStringLiteral("SELECT ContactDetails.*, ContactGroups.Name As GroupName FROM CONTACTDETAILS "
                                      "LEFT JOIN ContactGroups ON ContactDetails.GroupID = ContactGroups.ID "
                                      "WHERE ContactDetails.ID = ?"),
                       {ID});
        // Reading into a copy means that an error in one column leaves m_state with none of the
        // other columns' values.
        ContactDetailState read = m_state;
        LoadColumns(Columns(), rs, read);
        m_state = read;
    });
}

void CContactDetail::SaveRecord()
{
    auto row = IsNew() ? Db().NewRow(kTable) : Db().OpenRow(kTable, m_state.ID);
    SaveColumns(Columns(), m_state, row);
    const qint64 id = row.Update();
    // Only an insert takes its ID from Update(); an existing contact keeps the ID its row was
    // opened by.
    if (IsNew())
        m_state.ID = static_cast<qint32>(id);
}

void CContactDetail::DeleteObject()
{
    Db().Execute(QStringLiteral("DELETE FROM ContactDetails WHERE ID = ?"), {m_state.ID});
}
