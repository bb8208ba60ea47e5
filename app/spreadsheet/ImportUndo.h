#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariantMap>

namespace platform::db {
class Connection;
}

// What one import changed, kept so that the collector can take it back: the
// rows it added (every row of a table above the largest ID the table had
// before; IDs are never reused) and the rows it changed, as they were.
// Undoing takes the added rows out and puts the changed ones back, in one
// transaction, and only while those rows are as the import left them: once
// the collector edits one of them, adds a row to one of those tables or
// deletes one, the import can no longer be taken back.
//
//   ImportUndo undo;
//   undo.NoteTable(db, "Items");             // before the import writes
//   undo.NoteChangedRow(db, "Items", id);     // before a row is changed
//   ... the import ...
//   undo.Seal(db);                             // after the import, in its transaction
//   if (undo.StillApplies(db)) undo.Apply(db);
class ImportUndo {
public:
    bool IsEmpty() const { return m_tables.isEmpty(); }
    void NoteTable(platform::db::Connection& db, const QString& table);
    // Keeps the row as it is now, the first time it is noted.
    void NoteChangedRow(platform::db::Connection& db, const QString& table, qint64 id);
    void Seal(platform::db::Connection& db);
    bool StillApplies(platform::db::Connection& db) const;
    // Raises platform::ComError when a statement fails; the catalogue then stays as it was.
    void Apply(platform::db::Connection& db) const;

    int AddedRows(const QString& table) const { return m_added.value(table); }

private:
    QByteArray Fingerprint(platform::db::Connection& db) const;

    QHash<QString, qint64> m_before;  // table -> largest ID before the import
    QStringList m_tables;  // in the order noted: children after their items
    struct ChangedRow {
        QString table;
        qint64 id = 0;
        QVariantMap values;
    };
    QList<ChangedRow> m_changed;
    QHash<QString, int> m_added;
    QByteArray m_sealed;
};
