#pragma once

#include "platform/core/ComError.h"

#include <QHash>
#include <QString>
#include <vector>

namespace platform {

// An ordered collection whose members may carry a key. Keys are compared
// without regard to letter case; a duplicate key is refused with error 457.
// Positions count from 1 and follow insertion order.
template <typename T>
class KeyedList {
public:
    struct Entry {
        QString key;
        T value;
    };

    int Count() const { return static_cast<int>(m_entries.size()); }
    bool IsEmpty() const { return m_entries.empty(); }

    // Adds a member at the end. An empty key adds the member without a key.
    void Add(const T& value, const QString& key = QString())
    {
        if (!key.isEmpty()) {
            const QString folded = Fold(key);
            if (m_index.contains(folded))
                throw ComError(errors::KeyAlreadyAssociated, QStringLiteral("KeyedList"),
                               QStringLiteral("This key is already associated with an element of this collection"));
            m_index.insert(folded, m_entries.size());
        }
        m_entries.push_back(Entry{key, value});
    }

    bool Contains(const QString& key) const { return !key.isEmpty() && m_index.contains(Fold(key)); }

    // The member under a key, or a default-constructed value when absent.
    T Item(const QString& key) const
    {
        auto it = m_index.constFind(Fold(key));
        return it == m_index.constEnd() ? T{} : m_entries[*it].value;
    }

    // The member at a position counted from 1; error 9 outside the list.
    const T& At(int position) const
    {
        CheckPosition(position);
        return m_entries[static_cast<size_t>(position - 1)].value;
    }
    T& At(int position)
    {
        CheckPosition(position);
        return m_entries[static_cast<size_t>(position - 1)].value;
    }
    const QString& KeyAt(int position) const
    {
        CheckPosition(position);
        return m_entries[static_cast<size_t>(position - 1)].key;
    }

    // Removes the member under a key; nothing happens when it is absent.
    bool Remove(const QString& key)
    {
        auto it = m_index.constFind(Fold(key));
        if (it == m_index.constEnd())
            return false;
        RemoveAtIndex(*it);
        return true;
    }
    void RemoveAt(int position)
    {
        CheckPosition(position);
        RemoveAtIndex(static_cast<size_t>(position - 1));
    }

    void Clear()
    {
        m_entries.clear();
        m_index.clear();
    }

    auto begin() { return m_entries.begin(); }
    auto end() { return m_entries.end(); }
    auto begin() const { return m_entries.begin(); }
    auto end() const { return m_entries.end(); }

private:
    static QString Fold(const QString& key) { return key.toCaseFolded(); }

    void CheckPosition(int position) const
    {
        if (position < 1 || position > Count())
            throw ComError(9, QStringLiteral("KeyedList"), QStringLiteral("Subscript out of range"));
    }

    void RemoveAtIndex(size_t index)
    {
        m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(index));
        m_index.clear();
        for (size_t i = 0; i < m_entries.size(); ++i)
            if (!m_entries[i].key.isEmpty())
                m_index.insert(Fold(m_entries[i].key), i);
    }

    std::vector<Entry> m_entries;
    QHash<QString, size_t> m_index;
};

}  // namespace platform
