/*
 * Collects changes to one table row and writes them as a single parameterised statement.
 * Construction checks the table, learns its column names and, for an existing row, reads the
 * current values; Set then records changes in memory and Update sends them through the connection.
 * Values travel as bound parameters, while names are put into the SQL text in their schema
 * spelling. The connection is held by pointer and has to outlive the writer.
 */
#include "platform/db/RowWriter.h"

#include "platform/core/ComError.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlCipherApi.h"

namespace platform::db {

namespace {
QString Bracketed(const QString& name) { return QLatin1Char('[') + name + QLatin1Char(']'); }
}  // namespace

// An unknown table throws, but a missing row does not: the writer is still built with m_exists
// false, so the caller can ask Exists before Update raises the error.
RowWriter::RowWriter(Connection& connection, QString table, qint64 id, bool isNew)
    : m_connection(&connection), m_id(id), m_isNew(isNew)
{
    const auto columns = connection.TableColumns(table);
    if (columns.isEmpty())
        throw ComError(
            errors::kEngine, kEngineSource,
            QStringLiteral("The Microsoft Jet database engine cannot find the input table or query '%1'.").arg(table));
    // The table's own spelling, as the schema declares it.
    m_table =
        connection
            .Scalar(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND lower(name) = lower(?)"),
                    {table})
            .toString();
    for (const auto& c : columns)
        m_declared.insert(c.name.toCaseFolded(), c.name);
    // A new row has nothing to read, so Value gives an invalid QVariant for a column until it is
    // set.
    if (isNew) {
        m_exists = true;
        return;
    }
    Recordset rs = connection.Query(QStringLiteral("SELECT * FROM %1 WHERE [ID] = ?").arg(Bracketed(m_table)), {id});
    if (rs.Eof())
        return;
    m_exists = true;
    for (int i = 0; i < rs.FieldCount(); ++i)
        m_values.insert(rs.FieldName(i).toCaseFolded(), rs.Field(i));
}

// Maps any letter case to the declared spelling, so "NAME" and "name" lead to the same key in
// m_setValues and the same text in the SQL.
QString RowWriter::CheckedColumn(const QString& column) const
{
    auto it = m_declared.constFind(column.toCaseFolded());
    if (it == m_declared.constEnd())
        throw ComError(
            errors::kItemNotFound, QStringLiteral("ADODB.Fields"),
            QStringLiteral("Item cannot be found in the collection corresponding to the requested name or ordinal."));
    return *it;
}

QVariant RowWriter::Value(const QString& column) const
{
    const QString name = CheckedColumn(column);
    return m_values.value(name.toCaseFolded());
}

void RowWriter::Set(const QString& column, const QVariant& value)
{
    const QString name = CheckedColumn(column);
    // Setting a column twice keeps its first place in the order and its last value, so a statement
    // names each column once.
    if (!m_setValues.contains(name))
        m_setOrder.append(name);
    m_setValues.insert(name, value);
    // Keeps Value in step with what was set, even before Update has run.
    m_values.insert(name.toCaseFolded(), value);
}

qint64 RowWriter::Update()
{
    if (!m_isNew && !m_exists)
        throw ComError(
            errors::kRowNotFound, kEngineSource,
            QStringLiteral(
                "Row cannot be located for updating. Some values may have been changed since it was last read."));
    QVariantList params;
    if (m_isNew) {
        QStringList names, marks;
        // Names, marks and parameters grow in one loop because the marks are bound by position.
        for (const QString& c : m_setOrder) {
            names.append(Bracketed(c));
            marks.append(QStringLiteral("?"));
            params.append(m_setValues.value(c));
        }
        // With nothing set, a column list would be empty, which SQLite does not accept, hence
        // DEFAULT VALUES. The multi-argument arg() fills all places in one pass, so a percent sign
        // in a name is not taken for a place marker.
        const QString sql = names.isEmpty() ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(Bracketed(m_table))
                                            : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                                  .arg(Bracketed(m_table), names.join(QStringLiteral(", ")),
                                                       marks.join(QStringLiteral(", ")));
        m_connection->Execute(sql, params);
        // Has to be read before another insert on this connection changes it. From here on the
        // object stands for an existing row, so the next Update issues an UPDATE with this ID.
        m_id = Api().last_insert_rowid(m_connection->Handle());
        m_isNew = false;
        m_exists = true;
    } else {
        if (!m_setOrder.isEmpty()) {
            QStringList sets;
            for (const QString& c : m_setOrder) {
                sets.append(Bracketed(c) + QStringLiteral(" = ?"));
                params.append(m_setValues.value(c));
            }
            // The ID goes last to match the final mark: for columns A and B the text is SET [A] =
            // ?, [B] = ? WHERE [ID] = ?, with the parameters A, B, ID.
            params.append(m_id);
            const qint64 changed = m_connection->Execute(QStringLiteral("UPDATE %1 SET %2 WHERE [ID] = ?")
                                                             .arg(Bracketed(m_table), sets.join(QStringLiteral(", "))),
                                                         params);
            // SQLite counts a matched row even when its values stay the same, so zero means that
            // no row has this ID.
            if (changed == 0) {
                m_exists = false;
                throw ComError(errors::kRowNotFound, kEngineSource,
                               QStringLiteral("Row cannot be located for updating. Some values may have been changed "
                                              "since it was last read."));
            }
        } else if (!m_connection
                        ->Scalar(QStringLiteral("SELECT 1 FROM %1 WHERE [ID] = ?").arg(Bracketed(m_table)), {m_id})
                        .isValid()) {
            m_exists = false;
            throw ComError(
                errors::kRowNotFound, kEngineSource,
                QStringLiteral(
                    "Row cannot be located for updating. Some values may have been changed since it was last read."));
        }
    }
    // Reached only after success: when a statement throws, the pending columns stay recorded.
    // m_values is kept, so Value still returns what was written.
    m_setOrder.clear();
    m_setValues.clear();
    return m_id;
}

}  // namespace platform::db
