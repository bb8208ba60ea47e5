/*
 * Builds two look-up statements, writing table and column names into the text because a ? mark can
 * stand only for a value, and binding the IDs.
 */
#include "data/ItemFormQueries.h"

namespace ItemFormQueries {

platform::db::Recordset LookupRows(platform::db::Connection& cn, const QString& table, const QString& column,
                                   const QVariant& collectionId)
{
    return cn.Query(QStringLiteral("SELECT ID, [%1] FROM [%2] WHERE CollectionID = ? ORDER BY [%1]").arg(column, table),
                    {collectionId});
}

platform::db::Recordset LookupValue(platform::db::Connection& cn, const QString& table, const QString& idColumn,
                                    const QString& valueColumn, qint32 id, qint32 collectionId)
{
    // The values follow the order of the marks: id first, then collectionId.
    return cn.Query(
        QStringLiteral("SELECT [%1] FROM [%2] WHERE [%3] = ? AND CollectionID = ?").arg(valueColumn, table, idColumn),
        {id, collectionId});
}

}  // namespace ItemFormQueries
