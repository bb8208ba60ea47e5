/*
 * Runs the statements that list and store a collection's scroller fields, and reads the values of
 * those fields for an item. ItemValues first asks the thread's innermost PageValues; when that
 * scope has the same connection and the item on its page, one read of the whole page answers for
 * each of its items, otherwise the item gets its own statement. The scopes form a chain through a
 * thread-local pointer, so they must end in the reverse order of their creation, on the thread
 * that made them.
 */
#include "data/ScrollerQueries.h"

#include "data/ItemListQueries.h"

#include <memory>

namespace ScrollerQueries {

platform::db::Recordset FieldNames(platform::db::Connection& cn, qint32 collectionId)
{
    return cn.Query(QStringLiteral("SELECT FieldName FROM HTMLFields WHERE CollectionID = ?"), {collectionId});
}

platform::db::Recordset ChosenFields(platform::db::Connection& cn, qint32 collectionId)
{
    // The inner join leaves out a chosen field that has no caption in this collection.
    return cn.Query(QStringLiteral("SELECT c.FieldName, c.Caption FROM Captions AS c INNER JOIN HTMLFields AS h "
                                   "ON h.CollectionID = c.CollectionID AND h.FieldName = c.FieldName "
                                   "WHERE c.CollectionID = ? ORDER BY h.OrderBy, c.Caption"),
                    {collectionId});
}

platform::db::Recordset OtherFields(platform::db::Connection& cn, qint32 collectionId)
{
    return cn.Query(
        QStringLiteral("SELECT FieldName, Caption FROM Captions WHERE CollectionID = ? AND FieldName NOT IN "
                       "(SELECT FieldName FROM HTMLFields WHERE CollectionID = ?) ORDER BY Caption"),
        {collectionId, collectionId});
}

void ClearFields(platform::db::Connection& cn, qint32 collectionId)
{
    cn.Execute(QStringLiteral("DELETE * FROM HTMLFields WHERE CollectionID = ?"), {collectionId});
}

void AddField(platform::db::Connection& cn, const QString& fieldName, qint32 collectionId, int order)
{
    cn.Execute(QStringLiteral("INSERT INTO HTMLFields (FieldName, CollectionID, OrderBy) VALUES (?, ?, ?)"),
               {fieldName, collectionId, order});
}

platform::db::Recordset Links(platform::db::Connection& cn, qlonglong collectionId)
{
    return cn.Query(
        QStringLiteral(
            "SELECT CurrentCollection, CollectionID, FieldName, Caption FROM HTMLLinks WHERE CurrentCollection = ?"),
        {collectionId});
}

namespace {

// The page scope of this thread, if any.
thread_local PageValues* t_pageValues = nullptr;

// The name the item's ID is read under beside the columns asked for.
const QString kRowId = QStringLiteral("CollectSystemRowID");

}  // namespace

// Only links the scope in and remembers the one it covers; no row is read until Values is first
// called. The IDs are kept as a list for building the statements and as a set for the lookup in
// Serves.
PageValues::PageValues(platform::db::Connection* cn, const QList<qint64>& itemIds)
    : m_connection(cn), m_ids(itemIds), m_page(itemIds.cbegin(), itemIds.cend()), m_outer(t_pageValues)
{
    t_pageValues = this;
}

PageValues::~PageValues() { t_pageValues = m_outer; }

bool PageValues::Serves(const platform::db::Connection& cn, qlonglong itemId) const
{
    return m_connection == &cn && m_page.contains(itemId);
}

void PageValues::Read(const QStringList& columns)
{
    // Cleared first and set again at the very end, so a read that throws halfway is not taken for
    // a complete one and the next call starts over.
    m_read = false;
    m_rows.clear();
    m_rows.reserve(m_ids.size());
    QStringList names;
    ItemListQueries::ForEachIdRun(m_ids, [&](const QString& marks, const QVariantList& values) {
        names = m_connection->ForEachRow(
            QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) + QStringLiteral(", ID AS ") + kRowId +
                QStringLiteral(" FROM ItemsMain WHERE ID IN (") + marks + QStringLiteral(")"),
            values, [this](const platform::db::Connection::RowView& row) {
                // The ID was added as the last column. With two columns asked for, FieldCount is
                // 3, fields 0 and 1 are kept and field 2 becomes the key.
                const int count = row.FieldCount() - 1;
                QList<QVariant> fields;
                fields.reserve(count);
                for (int i = 0; i < count; ++i)
                    fields.append(row.Field(i));
                m_rows.insert(row.Field(count).toLongLong(), std::move(fields));
            });
    });
    // The columns as the item's own statement names them: the ID read
    // beside them is not one.
    if (!names.isEmpty())
        names.removeLast();
    m_names = names;
    // The loop below prefers a position already in the index, so entries left from earlier columns
    // would win over the new ones.
    m_index.clear();
    // A name given twice finds its first column.
    for (int i = 0; i < m_names.size(); ++i)
        m_index.insert(m_names[i].toCaseFolded(), m_index.value(m_names[i].toCaseFolded(), i));
    m_columns = columns;
    m_read = true;
}

platform::db::Recordset PageValues::Values(const QStringList& columns, qlonglong itemId)
{
    // The comparison includes the order, so the same columns in another order are read again.
    if (!m_read || columns != m_columns)
        Read(columns);
    auto data = std::make_shared<platform::db::Recordset::Data>();
    data->names = m_names;
    data->index = m_index;
    if (const auto found = m_rows.constFind(itemId); found != m_rows.constEnd())
        data->rows.append(*found);
    return platform::db::Recordset(std::move(data));
}

platform::db::Recordset ItemValues(platform::db::Connection& cn, const QStringList& columns, qlonglong itemId)
{
    // Only the innermost scope is asked. If it does not serve the item, an outer one that could is
    // not consulted.
    if (t_pageValues && t_pageValues->Serves(cn, itemId))
        return t_pageValues->Values(columns, itemId);
    return cn.Query(QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) +
                        QStringLiteral(" FROM ItemsMain WHERE ID = ?"),
                    {itemId});
}

}  // namespace ScrollerQueries
