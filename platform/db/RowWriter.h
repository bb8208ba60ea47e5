#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace platform::db {

class Connection;

// Writes one row of a table: an existing row found by its ID, or a new one.
// Only the columns that were set are written. Column and table names are
// checked against the schema before they reach a statement.
class RowWriter {
public:
    // True when OpenRow found the row (always true for a new row).
    bool Exists() const { return m_exists; }
    bool IsNew() const { return m_isNew; }
    qint64 Id() const { return m_id; }
    const QString& Table() const { return m_table; }

    // The value as read (or as set since).
    QVariant Value(const QString& column) const;
    void Set(const QString& column, const QVariant& value);

    // Inserts or updates; returns the row's ID. Updating a row that is no
    // longer there raises an error instead of reporting success.
    qint64 Update();

private:
    friend class Connection;
    RowWriter(Connection& connection, QString table, qint64 id, bool isNew);
    QString CheckedColumn(const QString& column) const;

    Connection* m_connection;
    QString m_table;
    qint64 m_id = 0;
    bool m_isNew = false;
    bool m_exists = false;
    QHash<QString, QVariant> m_values;  // folded column -> value
    QStringList m_setOrder;  // declared names of the columns set
    QHash<QString, QVariant> m_setValues;  // declared name -> value
    QHash<QString, QString> m_declared;  // folded -> declared column name
};

}  // namespace platform::db
