#pragma once

#include "data/EntityRecord.h"

#include <QString>
#include <QVariant>

struct ReminderState {
    qint32 ID = 0;
    QString ReminderDate;  // stored date, "YYYYMMDD"
    QString Reminder;
    bool Actioned = false;
};

// One reminder of the diary: a dated note and whether it has been dealt with.
// No property may be written outside an edit; no text length is checked.
class CReminder : public EntityRecord<ReminderState> {
    Q_OBJECT
public:
    QVariant EditingReminder() const { return QVariant(IsEditing()); }

    void SetReminderDate(const QString& v) { Write(m_state.ReminderDate, v); }
    void SetReminder(const QString& v) { Write(m_state.Reminder, v); }
    void SetID(qint32 v) { Write(m_state.ID, v); }
    void SetActioned(bool v) { Write(m_state.Actioned, v); }

    QString Reminder() const { return m_state.Reminder.trimmed(); }
    QString ReminderDate() const { return m_state.ReminderDate; }
    qint32 ID() const { return m_state.ID; }
    bool Actioned() const { return m_state.Actioned; }

    // Reads the row; a missing row or a Null column raises, and the record
    // stays new.
    void Load(qint32 ReminderID);

protected:
    void SaveRecord() override;
    void DeleteObject() override;
};
