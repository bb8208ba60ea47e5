#include "data/EntityRecord.h"

#include "data/modDatabase.h"
#include "platform/core/ComError.h"

namespace RecordErrors {

void RaiseNotAllowed()
{
    throw platform::ComError(platform::errors::ObjectDoesNotSupportAction, QStringLiteral("RailkeepApp"),
                             QStringLiteral("Object doesn't support this action"));
}

void RaiseLengthError(const QString& source, const QString& description)
{
    // Without a description of its own the error carries the default text for
    // an application-defined number.
    throw platform::ComError(platform::errors::StringTooLong, source,
                             description.isEmpty() ? QStringLiteral("Application-defined or object-defined error")
                                                   : description);
}

}  // namespace RecordErrors

platform::db::Connection& Db()
{
    auto* connection = modDatabase::SharedConnection();
    if (!connection || !connection->IsOpen())
        throw platform::ComError(platform::db::errors::kObjectClosed, QStringLiteral("ADODB.Connection"),
                                 QStringLiteral("Operation is not allowed when the object is closed."));
    return *connection;
}

CEntityRecord::CEntityRecord()
{
    connect(&mobjValid, &BrokenRules::BrokenRule, this, [this] { emit Valid(false); });
    connect(&mobjValid, &BrokenRules::NoBrokenRules, this, [this] { emit Valid(true); });
}

CEntityRecord::~CEntityRecord() = default;

void CEntityRecord::RequireEdit() const
{
    if (!m_editing)
        RecordErrors::RaiseNotAllowed();
}

void CEntityRecord::BeginEdit()
{
    if (m_editing)
        RecordErrors::RaiseNotAllowed();
    SaveState();
    m_editing = true;
}

void CEntityRecord::CancelEdit()
{
    RequireEdit();
    m_editing = false;
    m_deleted = false;
    m_dirty = false;
    RestoreState();
}

void CEntityRecord::Delete()
{
    RequireEdit();
    m_deleted = true;
    m_dirty = true;
}

void CEntityRecord::ApplyEdit()
{
    RequireEdit();
    if (m_deleted) {
        if (!m_new) {
            platform::db::Transaction transaction(Db());
            DeleteObject();
            transaction.Commit();
            m_new = true;
        }
        // A record that was never stored has nothing to delete and nothing is written.
        m_deleted = false;
    } else if (m_dirty || m_new) {
        if (!IsValid())
            RecordErrors::RaiseNotAllowed();
        SaveRecord();
        SaveState();
        m_new = false;
    }
    m_dirty = false;
    m_editing = false;
}

void CEntityRecord::LoadRecord(const std::function<void()>& fetch)
{
    if (m_editing || !m_new)
        RecordErrors::RaiseNotAllowed();
    fetch();
    m_new = false;
}
