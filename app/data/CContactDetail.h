#pragma once

#include "data/EntityRecord.h"

#include <QString>
#include <QVariant>

struct ContactDetailState {
    qint32 GroupID = 0;
    QString GroupName;  // the group's name as read with the contact; never written
    qint32 ID = 0;
    QString Name;
    QString Address;
    QString TelHome;
    QString Mobile;
    QString Email;
    QString WebSite;
    bool Fixed = false;
    QString Notes;
};

// One contact of the address book, filed under one contact group by the
// number in GroupID. No property may be written outside an edit; no text
// length is checked here (the contact dialog limits its boxes).
class CContactDetail : public EntityRecord<ContactDetailState> {
    Q_OBJECT
public:
    QVariant EditingDetail() const { return QVariant(IsEditing()); }

    // As read: a contact whose group row is gone has an empty name here. It
    // keeps the value it was loaded with until the contact is loaded again.
    QString GroupName() const { return m_state.GroupName; }
    QString Notes() const { return m_state.Notes; }

    void SetGroupID(qint32 v) { Write(m_state.GroupID, v); }
    void SetID(qint32 v) { Write(m_state.ID, v); }
    void SetName(const QString& v) { Write(m_state.Name, v); }
    void SetNotes(const QString& v) { Write(m_state.Notes, v); }
    void SetAddress(const QString& v) { Write(m_state.Address, v); }
    void SetTelHome(const QString& v) { Write(m_state.TelHome, v); }
    void SetMobile(const QString& v) { Write(m_state.Mobile, v); }
    void SetEmail(const QString& v) { Write(m_state.Email, v); }
    void SetWebSite(const QString& v) { Write(m_state.WebSite, v); }
    void SetFixed(bool v) { Write(m_state.Fixed, v); }

    qint32 GroupID() const { return m_state.GroupID; }
    qint32 ID() const { return m_state.ID; }
    QString Name() const { return m_state.Name.trimmed(); }
    QString Address() const { return m_state.Address.trimmed(); }
    QString TelHome() const { return m_state.TelHome.trimmed(); }
    QString Mobile() const { return m_state.Mobile.trimmed(); }
    QString Email() const { return m_state.Email.trimmed(); }
    QString WebSite() const { return m_state.WebSite.trimmed(); }
    bool Fixed() const { return m_state.Fixed; }

    // Reads the contact with its group's name. A missing row raises the
    // database's no-current-row error, a Null GroupID or Fixed error 94; the
    // record then stays new.
    void Load(qint32 ID);

    // Deletes the contact's row at once, whatever the record's flags; they
    // stay as they are. A row already gone is no failure.
    void DeleteObject() override;

protected:
    void SaveRecord() override;
};
