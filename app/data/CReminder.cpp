#include "data/CReminder.h"

#include "data/ChildRecordSupport.h"
#include "platform/core/Values.h"

using ChildRecords::Required;

namespace {
const QString kTable = QStringLiteral("Reminders");
}

void CReminder::Load(qint32 ReminderID)
{
    LoadRecord([&] {
        auto rs = Db().Query(QStringLiteral("SELECT * FROM Reminders WHERE ID = ?"), {ReminderID});
        ReminderState read = m_state;
        read.ID = Required(rs, QStringLiteral("ID")).toInt();
        read.ReminderDate = Required(rs, QStringLiteral("ReminderDate")).toString();
        read.Reminder = Required(rs, QStringLiteral("Reminder")).toString();
        read.Actioned = platform::ToBool(Required(rs, QStringLiteral("Actioned")));
        m_state = read;
    });
}

void CReminder::SaveRecord()
{
    auto row = IsNew() ? Db().NewRow(kTable) : Db().OpenRow(kTable, m_state.ID);
    row.Set(QStringLiteral("ReminderDate"), m_state.ReminderDate);
    row.Set(QStringLiteral("Reminder"), m_state.Reminder);
    row.Set(QStringLiteral("Actioned"), m_state.Actioned);
    const qint64 id = row.Update();
    if (IsNew())
        m_state.ID = static_cast<qint32>(id);
}

void CReminder::DeleteObject()
{
    Db().Execute(QStringLiteral("DELETE FROM Reminders WHERE ID = ?"), {m_state.ID});
}
