#pragma once

// The entity list pattern: an ordered list of records of one kind, each under
// a text key (compared without regard to letter case, unique in the list).
//
// A list derives from EntityList<Record> and gives KeyFor (the key under which
// Add stores a member, e.g. "C" followed by the ID). Its loads call LoadIds
// with the SELECT of the wanted IDs and a function that loads one new record;
// every ID found is loaded and added in query order, appending to what the
// list holds. Lists whose rows may be removed together make RemoveAll public
// with `using EntityList::RemoveAll;`.
//
//   Count()            number of members
//   Item(pos | key)    the member at a 1-based position or under a key, or
//                      nullptr; never raises
//   NewEnum()          the members in list order
//   Remove(pos | key)  removes a member; never raises
//   Add(child)         adds under KeyFor(child); error 457 on a duplicate key
//   RemoveAll()        BeginEdit, Delete, ApplyEdit on every member in order,
//                      then empties the list; the first error stops it

#include "data/EntityRecord.h"
#include "platform/core/KeyedList.h"
#include "platform/db/Connection.h"

#include <QList>
#include <QString>
#include <QVariantList>
#include <functional>
#include <memory>

template <typename Record>
class EntityList {
public:
    using Ptr = std::shared_ptr<Record>;

    virtual ~EntityList() = default;

    qint32 Count() const { return m_members.Count(); }

    Ptr Item(int position) const
    {
        if (position < 1 || position > m_members.Count())
            return nullptr;
        return m_members.At(position);
    }
    Ptr Item(const QString& key) const { return m_members.Item(key); }

    QList<Ptr> NewEnum() const
    {
        QList<Ptr> members;
        for (const auto& entry : m_members)
            members.append(entry.value);
        return members;
    }

    void Remove(int position)
    {
        if (position >= 1 && position <= m_members.Count())
            m_members.RemoveAt(position);
    }
    void Remove(const QString& key) { m_members.Remove(key); }

    void Add(const Ptr& child) { AddUnder(child, KeyFor(*child)); }

protected:
    virtual QString KeyFor(const Record& child) const = 0;

    void AddUnder(const Ptr& child, const QString& key) { m_members.Add(child, key); }

    // Fills the list with the records whose IDs the statement gives, each
    // loaded in turn. The statement runs first, so that a failing one leaves
    // the list as it was; a member that fails to load leaves the members read
    // before it.
    void FillFromIds(const QString& sql, const QVariantList& params)
    {
        auto ids = Db().Query(sql, params);
        QList<qint32> found;
        for (; !ids.Eof(); ids.MoveNext())
            found.append(ids.Field(0).toInt());
        ids.Close();
        while (Count() > 0)
            Remove(1);
        for (qint32 id : found) {
            auto record = std::make_shared<Record>();
            record->Load(id);
            Add(record);
        }
    }

    // On a failure the list and its members are as stored again (the rows of
    // the members deleted before it go back with the caller's transaction);
    // so they are too when a transaction around the call rolls back later.
    void RemoveAll()
    {
        const platform::KeyedList<Ptr> before = m_members;
        QList<Ptr> deleted;
        for (const auto& entry : before) {
            const Ptr member = entry.value;
            bool begun = false;
            try {
                member->BeginEdit();
                begun = true;
                member->Delete();
                member->ApplyEdit();
            } catch (const std::exception&) {
                // The edit this call began ends; one the caller holds stays.
                if (begun && member->IsEditing())
                    member->CancelEdit();
                if (!RecordTransaction::IsOpen()) {
                    // No transaction brings the deleted rows back: the list
                    // keeps only the members still stored.
                    platform::KeyedList<Ptr> kept;
                    for (const auto& e : before)
                        if (!deleted.contains(e.value))
                            kept.Add(e.value, e.key);
                    m_members = kept;
                }
                throw;
            }
            deleted.append(member);
        }
        m_members = platform::KeyedList<Ptr>();
        RecordTransaction::OnRollback([this, before, deleted] {
            for (const Ptr& member : deleted)
                member->RestoreAsStored();
            m_members = before;
        });
    }

    // Loads and adds one new record for every ID that `sql` selects (first
    // column), in query order. `keyFor` replaces KeyFor when given.
    void LoadIds(const QString& sql, const QVariantList& params, const std::function<void(Record&, qint32)>& load,
                 const std::function<QString(const Record&)>& keyFor = nullptr)
    {
        auto ids = Db().Query(sql, params);
        QList<qint32> found;
        for (; !ids.Eof(); ids.MoveNext())
            found.append(ids.Field(0).toInt());
        ids.Close();
        for (qint32 id : found) {
            auto record = std::make_shared<Record>();
            load(*record, id);
            AddUnder(record, keyFor ? keyFor(*record) : KeyFor(*record));
        }
    }

private:
    platform::KeyedList<Ptr> m_members;
};
