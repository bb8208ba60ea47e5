/*
 * Answers questions about collections with one fixed statement apiece on the caller's connection.
 * Lists come back as recordsets, single values as the QVariant that Scalar gives, so converting
 * them and handling Null is left to the caller.
 */
#include "data/CollectionQueries.h"

namespace CollectionQueries {

platform::db::Recordset AllByName(platform::db::Connection& cn)
{
    return cn.Query(QStringLiteral("SELECT ID, CollectionName FROM Collections ORDER BY CollectionName"));
}

platform::db::Recordset OfTypeByName(platform::db::Connection& cn, int collectionType)
{
    return cn.Query(
        QStringLiteral("SELECT ID, CollectionName FROM Collections WHERE CollectionType = ? ORDER BY CollectionName"),
        {collectionType});
}

QVariant TypeOf(platform::db::Connection& cn, qint32 collectionId)
{
    return cn.Scalar(QStringLiteral("SELECT CollectionType FROM Collections WHERE ID = ?"), {collectionId});
}

QVariant NameTakenCount(platform::db::Connection& cn, const QString& name)
{
    // The stored name is trimmed, the parameter is not.
    return cn.Scalar(QStringLiteral("SELECT Count(*) FROM Collections WHERE Trim(CollectionName) = ? COLLATE JETTEXT"),
                     {name});
}

// The ID is 64 bits wide, so a number beyond the qint32 range is looked up whole and not cut down
// to another collection's ID.
QVariant CountWithId(platform::db::Connection& cn, qlonglong collectionId)
{
    return cn.Scalar(QStringLiteral("SELECT count(*) FROM Collections WHERE ID = ?"), {collectionId});
}

QVariant ItemCount(platform::db::Connection& cn, qint32 collectionId)
{
    return cn.Scalar(QStringLiteral("SELECT Count(*) FROM Items WHERE CollectionID = ?"), {collectionId});
}

}  // namespace CollectionQueries
