#pragma once

#include <QByteArray>
#include <QCryptographicHash>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>

namespace platform::db {
class Connection;
}

// What one import changed, kept so that the collector can take it back: the
// rows it added (every row of a table above the largest ID the table had
// before; IDs are never reused) and the rows it changed, as they were.
// Undoing takes the added rows out and puts the changed ones back, in one
// transaction, and only while nothing else has touched what the import
// wrote: the rows it added and changed, the rows of every table that hold
// one of its items (photographs, clips, documents, valuations, costs, layout
// and spotting entries), and the items that use a name it added to a
// look-up list. Otherwise WhatChanged says what did, and Apply refuses.
//
//   ImportUndo undo;
//   undo.NoteTable(db, "Items");             // before the import writes
//   undo.NoteChangedRow(db, "Items", id);     // before a row is changed
//   ... the import ...
//   undo.Seal(db);                             // after the import, in its transaction
//   if (const QStringList changed = undo.WhatChanged(db); changed.isEmpty()) undo.Apply(db);
class ImportUndo {
public:
    // A column that holds an item's ID, and what a row of its table is to the collector.
    struct ItemReference {
        QString table;
        QString column;
        QString what;  // "a document"
    };
    // Every column of the catalogue that holds an item's ID.
    static const QList<ItemReference>& ItemReferences();

    bool IsEmpty() const { return m_tables.isEmpty(); }
    void NoteTable(platform::db::Connection& db, const QString& table);
    // Keeps the row as it is now, the first time it is noted.
    void NoteChangedRow(platform::db::Connection& db, const QString& table, qint64 id);
    void Seal(platform::db::Connection& db);
    // One sentence for each kind of change made since the import; empty
    // while the import can still be taken back.
    QStringList WhatChanged(platform::db::Connection& db) const;
    bool StillApplies(platform::db::Connection& db) const;
    // Raises platform::ComError when something has changed since the import
    // (its text says what) or a statement fails; the catalogue then stays as
    // it was.
    void Apply(platform::db::Connection& db) const;

    int AddedRows(const QString& table) const { return m_added.value(table); }

private:
    // What is watched: a sentence for when it changes, and how to read it.
    struct Watch {
        QString changed;
        std::function<void(platform::db::Connection&, QCryptographicHash&)> read;
    };
    QList<Watch> Watches() const;
    QList<QByteArray> Fingerprints(platform::db::Connection& db) const;

    QHash<QString, qint64> m_before;  // table -> largest ID before the import
    QStringList m_tables;  // in the order noted: children after their items
    struct ChangedRow {
        QString table;
        qint64 id = 0;
        QVariantMap values;
    };
    QList<ChangedRow> m_changed;
    QHash<QString, int> m_added;
    QList<QByteArray> m_sealed;
};
