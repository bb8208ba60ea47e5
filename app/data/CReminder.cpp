/*
 * Moves one reminder between its fields and its Reminders row, with a single column table serving
 * both directions. IsNew decides whether a save adds a row or opens the one with the record's ID.
 */
#include "data/CReminder.h"

#include "data/RecordColumns.h"

namespace {

const QString kTable = QStringLiteral("Reminders");

// The Reminders columns in the order the row is written.
const ColumnTable<ReminderState>& Columns()
{
    using namespace ColumnRead;
    using S = ReminderState;
    static const ColumnTable<ReminderState> table{
        ReadOnlyColumn("ID", &S::ID, RequiredNumber),
        Column("ReminderDate", &S::ReminderDate, RequiredText),
        Column("Reminder", &S::Reminder, RequiredText),
        Column("Actioned", &S::Actioned, RequiredFlag),
    };
    return table;
}

}  // namespace

void CReminder::Load(qint32 ReminderID)
{
    LoadRecord([&] {
        auto rs = Db().Query(QStringLiteral("SELECT * FROM Reminders WHERE ID = ?"), {ReminderID});
        // The fields are replaced together at the end, so a column that fails to read changes none
        // of them.
        ReminderState read = m_state;
        LoadColumns(Columns(), rs, read);
        m_state = read;
    });
}

void CReminder::SaveRecord()
{
    auto row = IsNew() ? Db().NewRow(kTable) : Db().OpenRow(kTable, m_state.ID);
    SaveColumns(Columns(), m_state, row);
    const qint64 id = row.Update();
    // Only a new record takes its ID from the update; an existing one keeps the ID its row was
    // opened with.
    if (IsNew())
        m_state.ID = static_cast<qint32>(id);
}

void CReminder::DeleteObject() { Db().Execute(QStringLiteral("DELETE FROM Reminders WHERE ID = ?"), {m_state.ID}); }
