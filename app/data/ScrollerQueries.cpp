#include "data/ScrollerQueries.h"

namespace ScrollerQueries {

platform::db::Recordset FieldNames(platform::db::Connection& cn, qint32 collectionId)
{
    return cn.Query(QStringLiteral("SELECT FieldName FROM HTMLFields WHERE CollectionID = ?"), {collectionId});
}

platform::db::Recordset ChosenFields(platform::db::Connection& cn, qint32 collectionId)
{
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

platform::db::Recordset ItemValues(platform::db::Connection& cn, const QStringList& columns, qlonglong itemId)
{
    return cn.Query(QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) +
                        QStringLiteral(" FROM ItemsMain WHERE ID = ?"),
                    {itemId});
}

}  // namespace ScrollerQueries
