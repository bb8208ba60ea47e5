#pragma once

#include "data/EntityRecord.h"

#include <QString>
#include <QVariant>

struct GroupState {
    qint32 ID = 0;
    QString Name;
    bool Fixed = false;
};

// One contact group. No property may be written outside an edit; no text
// length is checked here.
class CGroup : public EntityRecord<GroupState> {
    Q_OBJECT
public:
    QVariant EditingGroup() const { return QVariant(IsEditing()); }

    void SetName(const QString& v) { Write(m_state.Name, v); }
    void SetID(qint32 v) { Write(m_state.ID, v); }
    void SetFixed(bool v) { Write(m_state.Fixed, v); }

    QString Name() const { return m_state.Name.trimmed(); }
    qint32 ID() const { return m_state.ID; }
    bool Fixed() const { return m_state.Fixed; }

    // A missing row raises the database's no-current-row error, a Null Name
    // or Fixed error 94; the record then stays new.
    void Load(qint32 GroupID);

protected:
    void SaveRecord() override;
    void DeleteObject() override;
};
