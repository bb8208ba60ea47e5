/*
 * Walks a result that is already in memory: the rows, column names and name index sit in a shared
 * data block, and the object adds a row position starting at 0. Closed sets and positions past the
 * last row turn into ComError exceptions. Copies share the block but move independently.
 */
#include "platform/db/Recordset.h"

#include "platform/core/ComError.h"
#include "platform/db/Connection.h"

namespace platform::db {

namespace {
[[noreturn]] void ThrowClosed()
{
    throw ComError(errors::kObjectClosed, QStringLiteral("ADODB.Recordset"),
                   QStringLiteral("Operation is not allowed when the object is closed."));
}
}  // namespace

bool Recordset::Eof() const
{
    if (!m_data)
        ThrowClosed();
    // An empty result is at its end from the start; with two rows, positions 0 and 1 are readable
    // and 2 is the end.
    return m_row >= m_data->rows.size();
}

void Recordset::MoveNext()
{
    // Stepping off the last row is allowed and makes Eof true; a further step throws, so the
    // position never passes the row count.
    if (Eof())
        throw ComError(errors::kNoCurrentRecord, QStringLiteral("ADODB.Recordset"),
                       QStringLiteral("Either BOF or EOF is True, or the current record has been deleted. "
                                      "Requested operation requires a current record."));
    ++m_row;
}

int Recordset::RecordCount() const
{
    if (!m_data)
        ThrowClosed();
    return static_cast<int>(m_data->rows.size());
}

int Recordset::FieldCount() const
{
    if (!m_data)
        ThrowClosed();
    return static_cast<int>(m_data->names.size());
}

QString Recordset::FieldName(int index) const
{
    if (!m_data)
        ThrowClosed();
    // An index outside the columns gives an empty name, not an error.
    return m_data->names.value(index);
}

// A closed set answers false here, where the other lookups throw.
bool Recordset::HasField(const QString& name) const { return m_data && m_data->index.contains(name.toCaseFolded()); }

const QList<QVariant>& Recordset::CurrentRow() const
{
    if (Eof())
        throw ComError(errors::kNoCurrentRecord, QStringLiteral("ADODB.Field"),
                       QStringLiteral("Either BOF or EOF is True, or the current record has been deleted. "
                                      "Requested operation requires a current record."));
    return m_data->rows[m_row];
}

QVariant Recordset::Field(const QString& name) const
{
    if (!m_data)
        ThrowClosed();
    auto it = m_data->index.constFind(name.toCaseFolded());
    if (it == m_data->index.constEnd())
        throw ComError(
            errors::kItemNotFound, QStringLiteral("ADODB.Fields"),
            QStringLiteral("Item cannot be found in the collection corresponding to the requested name or ordinal."));
    // The name is resolved before the row, so an unknown field is reported as such even past the
    // end.
    return CurrentRow()[*it];
}

QVariant Recordset::Field(int index) const
{
    if (!m_data)
        ThrowClosed();
    // Access by position also reaches a later column whose name repeats an earlier one, which the
    // name index leaves out.
    if (index < 0 || index >= m_data->names.size())
        throw ComError(
            errors::kItemNotFound, QStringLiteral("ADODB.Fields"),
            QStringLiteral("Item cannot be found in the collection corresponding to the requested name or ordinal."));
    return CurrentRow()[index];
}

}  // namespace platform::db
