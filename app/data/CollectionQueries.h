#pragma once

#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"

#include <QString>
#include <QVariant>

// The statements the collection windows run on the Collections table.
namespace CollectionQueries {

// ID and CollectionName of every collection, by name.
platform::db::Recordset AllByName(platform::db::Connection& cn);
// ID and CollectionName of the collections of one type, by name.
platform::db::Recordset OfTypeByName(platform::db::Connection& cn, int collectionType);
// The stored type of a collection, or Null when there is no such collection.
QVariant TypeOf(platform::db::Connection& cn, qint32 collectionId);
// How many collections bear `name` (trimmed, any letter case); a collection
// renamed in letter case alone finds itself.
QVariant NameTakenCount(platform::db::Connection& cn, const QString& name);
// How many collections have the ID (0 or 1).
QVariant CountWithId(platform::db::Connection& cn, qlonglong collectionId);
// How many items the collection holds.
QVariant ItemCount(platform::db::Connection& cn, qint32 collectionId);

}  // namespace CollectionQueries
