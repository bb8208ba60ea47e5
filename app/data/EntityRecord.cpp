#include "data/EntityRecord.h"

#include "data/modDatabase.h"
#include "platform/core/ComError.h"
#include "platform/core/PassedOver.h"

#include <new>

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

namespace {
// Set while a RecordConnection lives on the thread.
thread_local platform::db::Connection* t_connection = nullptr;
}  // namespace

RecordConnection::RecordConnection(platform::db::Connection& connection) : m_before(t_connection)
{
    t_connection = &connection;
}

RecordConnection::~RecordConnection() { t_connection = m_before; }

platform::db::Connection& Db()
{
    auto* connection = t_connection ? t_connection : modDatabase::SharedConnection();
    if (!connection || !connection->IsOpen())
        throw platform::ComError(platform::db::errors::kObjectClosed, QStringLiteral("ADODB.Connection"),
                                 QStringLiteral("Operation is not allowed when the object is closed."));
    return *connection;
}

namespace {
// Each thread's records keep their own transactions.
thread_local RecordTransaction* t_innermost = nullptr;
}  // namespace

RecordTransaction::RecordTransaction() : m_outer(t_innermost)
{
    m_transaction.emplace(Db());
    t_innermost = this;
}

RecordTransaction::~RecordTransaction()
{
    t_innermost = m_outer;
    if (m_done)
        return;
    // The rows go back first, then the records, newest change first.
    m_transaction.reset();
    // An undo step copies values back into its record: it fails only for want
    // of memory, and the others still run; the trace is written once all
    // have run.
    int lackedMemory = 0;
    for (auto it = m_undo.rbegin(); it != m_undo.rend(); ++it) {
        try {
            (*it)();
        } catch (const std::bad_alloc&) {
            ++lackedMemory;
        }
    }
    if (lackedMemory > 0)
        platform::PassedOver(
            "RecordTransaction::~RecordTransaction",
            QStringLiteral("%1 record(s) could not be given back their values for want of memory.").arg(lackedMemory));
}

void RecordTransaction::Commit()
{
    m_transaction->Commit();
    m_done = true;
    t_innermost = m_outer;
    if (m_outer)
        for (auto& undo : m_undo)
            m_outer->m_undo.push_back(std::move(undo));
    m_undo.clear();
}

bool RecordTransaction::IsOpen() { return t_innermost != nullptr; }

void RecordTransaction::OnRollback(std::function<void()> undo)
{
    if (t_innermost)
        t_innermost->m_undo.push_back(std::move(undo));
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
    if (!m_deleted)
        m_dirtyBeforeDelete = m_dirty;
    m_deleted = true;
    m_dirty = true;
}

void CEntityRecord::Undelete()
{
    if (!m_deleted)
        return;
    m_deleted = false;
    m_dirty = m_dirtyBeforeDelete;
}

void CEntityRecord::RestoreAsStored()
{
    if (m_editing)
        RestoreState();
    m_new = false;
    m_deleted = false;
    m_dirty = false;
    m_editing = false;
}

void CEntityRecord::ApplyEdit()
{
    RequireEdit();
    if (m_deleted) {
        if (!m_new) {
            {
                // On a failure nothing was deleted: the record stays in its
                // edit, still marked, so that ApplyEdit can be tried again;
                // its child lists are as stored again.
                RecordTransaction transaction;
                DeleteObject();
                transaction.Commit();
            }
            m_new = true;
            // Should a transaction around this one roll back, the row is back.
            RecordTransaction::OnRollback([this] { RestoreAsStored(); });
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
