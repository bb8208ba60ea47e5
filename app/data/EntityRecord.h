#pragma once

// The entity record pattern: one object per catalogue row.
//
// A record derives from EntityRecord<State>, where State is a plain struct with
// one field per column (ID first). The base keeps the state and its saved
// copy, the flags (IsNew, IsDirty, IsDeleted, editing), the BrokenRules object
// (`mobjValid`) and the `Valid` signal, and runs the edit life cycle:
//
//   fresh --Load--> loaded --BeginEdit--> editing --ApplyEdit--> loaded
//   fresh --BeginEdit--> new in edit --ApplyEdit--> inserted (loaded)
//   editing --Delete--> marked --ApplyEdit--> row deleted, record new again
//   any edit --CancelEdit--> values of BeginEdit restored
//
// Error 445 (RaiseNotAllowed) answers a write outside an edit, BeginEdit during
// an edit, CancelEdit/Delete/ApplyEdit outside one, ApplyEdit of an invalid
// record and Load of a record that is in edit or was loaded or saved before.
//
// A record supplies:
//   - one table of its columns (RecordColumns.h), which both its load and its
//     save go through, so that a column is named once.
//   - FetchRecord steps inside its own public Load(...): call
//     LoadRecord([&] { ...LoadColumns(Columns(), rs, m_state)... }); the base
//     checks the state before and clears the new flag after.
//   - SaveRecord(): write the row (OpenRow/NewRow on Db(), then SaveColumns)
//     and, for a new row, take its ID into m_state.
//   - DeleteObject(): its DELETE statements and child-list RemoveAll calls; the
//     base runs it inside one transaction, so a failure part-way leaves every
//     row in place.
//   - accessors: reads return m_state fields (trimmed where the record says);
//     writes go through Write(m_state.Field, value), or WriteText with a
//     LengthLimit for a text with a maximum length. A property that may be
//     written outside an edit calls WriteAnyTime instead.
//
// Example:
//   struct ThingState { qint32 ID = 0; QString Name; };
//   class CThing : public EntityRecord<ThingState> {
//   public:
//       void Load(qint32 id) { LoadRecord([&] { ...FetchRecord... }); }
//       QString Name() const { return m_state.Name.trimmed(); }
//       void SetName(const QString& v) { WriteText(m_state.Name, v, LengthLimit::AsSource(50)); }
//   protected:
//       void SaveRecord() override;
//       void DeleteObject() override;
//   };

#include "data/BrokenRules.h"
#include "platform/db/Connection.h"

#include <QObject>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

// Errors raised by the records.
namespace RecordErrors {
// Error 445: the record's state does not allow the call.
[[noreturn]] void RaiseNotAllowed();
// Error 0x800403E9: a text longer than its property allows.
[[noreturn]] void RaiseLengthError(const QString& source, const QString& description);
inline const QString kStringValueTooLongSource = QStringLiteral("String Value too long");
inline const QString kStringValueTooLongDescription = QStringLiteral("String value too long");
}  // namespace RecordErrors

// The maximum length of a text property and the error it raises beyond it.
struct LengthLimit {
    int maxLength;
    QString source;
    QString description;

    // The usual form: "String Value too long" as the source, no description.
    static LengthLimit AsSource(int maxLength)
    {
        return {maxLength, RecordErrors::kStringValueTooLongSource, QString()};
    }
    // "String value too long" as the description, with an optional source.
    static LengthLimit AsDescription(int maxLength, const QString& source = QString())
    {
        return {maxLength, source, RecordErrors::kStringValueTooLongDescription};
    }
    void Check(const QString& value) const
    {
        if (value.size() > maxLength)
            RecordErrors::RaiseLengthError(source, description);
    }
};

// The connection the records use on this thread: the shared one, or error
// 3704 when it is not open; on a thread where a RecordConnection lives, its
// connection.
platform::db::Connection& Db();

// Lets the records on the thread that makes it read and write through a
// connection of that thread's own, until it goes: long work on a worker
// thread (an import) writes through the records as the windows do, while
// the user-interface thread keeps the shared connection. A connection is
// never used by two threads at once.
//
//   const auto db = platform::db::OpenDatabaseFile(modDatabase::SharedConnection()->Keyed());   // on the worker
//   const RecordConnection records(*db);
//   CItem item;   // reads and saves through *db
class RecordConnection {
public:
    explicit RecordConnection(platform::db::Connection& connection);
    ~RecordConnection();
    RecordConnection(const RecordConnection&) = delete;
    RecordConnection& operator=(const RecordConnection&) = delete;

private:
    platform::db::Connection* m_before;
};

// A transaction on the shared connection that also keeps the records in
// memory in step with it: what a record or list changed about itself while
// the transaction was open (a member deleted, a list emptied) is undone when
// the transaction rolls back, so that after a failure the records and their
// child lists are as stored. Nested scopes hand their undo steps to the scope
// around them on Commit.
class RecordTransaction {
public:
    RecordTransaction();
    ~RecordTransaction();
    RecordTransaction(const RecordTransaction&) = delete;
    RecordTransaction& operator=(const RecordTransaction&) = delete;

    void Commit();

    // Registers an undo step with the innermost open scope; does nothing
    // when none is open (the change is then final).
    static void OnRollback(std::function<void()> undo);
    // True while a scope is open.
    static bool IsOpen();

private:
    std::optional<platform::db::Transaction> m_transaction;
    RecordTransaction* m_outer = nullptr;
    std::vector<std::function<void()>> m_undo;
    bool m_done = false;
};

class CEntityRecord : public QObject {
    Q_OBJECT
public:
    ~CEntityRecord() override;

    void ApplyEdit();
    void BeginEdit();
    void CancelEdit();
    void Delete();
    bool IsDeleted() const { return m_deleted; }
    bool IsDirty() const { return m_dirty; }
    bool IsNew() const { return m_new; }
    bool IsValid() const { return mobjValid.Count() == 0; }
    bool IsEditing() const { return m_editing; }

    BrokenRules& ValidRules() { return mobjValid; }

signals:
    void Valid(bool IsValid);

protected:
    CEntityRecord();

    // Runs `fetch` as the record's load: error 445 when in edit or not new;
    // the new flag is cleared afterwards, also when no row was found.
    void LoadRecord(const std::function<void()>& fetch);

    virtual void SaveRecord() = 0;
    virtual void DeleteObject() = 0;
    virtual void SaveState() = 0;  // state record -> saved copy
    virtual void RestoreState() = 0;  // saved copy -> state record

    void RequireEdit() const;
    void MarkDirty() { m_dirty = true; }

public:
    // The record's row is in the table again after its deletion was rolled
    // back: the record is a stored one, out of edit, with its stored values.
    void RestoreAsStored();
    // Takes back a Delete whose ApplyEdit failed: the record stays in its
    // edit with its values, no longer marked, as dirty as before the Delete.
    void Undelete();

protected:
    template <typename T, typename V>
    void Write(T& field, V&& value)
    {
        RequireEdit();
        field = std::forward<V>(value);
        m_dirty = true;
    }
    // A property that the record allows to be written outside an edit.
    template <typename T, typename V>
    void WriteAnyTime(T& field, V&& value)
    {
        field = std::forward<V>(value);
        m_dirty = true;
    }
    void WriteText(QString& field, const QString& value, const LengthLimit& limit)
    {
        RequireEdit();
        limit.Check(value);
        field = value;
        m_dirty = true;
    }

    BrokenRules mobjValid;

private:
    bool m_new = true;
    bool m_deleted = false;
    bool m_dirty = false;
    bool m_editing = false;
    bool m_dirtyBeforeDelete = false;
};

template <typename State>
class EntityRecord : public CEntityRecord {
protected:
    void SaveState() override { m_saved = m_state; }
    void RestoreState() override { m_state = m_saved; }

    State m_state{};
    State m_saved{};
};
