#pragma once

#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"

#include <QString>
#include <QVariant>

// The statements the item form and the new-item window run on the look-up
// tables of a collection (categories, artists, media, locations and the like).
namespace ItemFormQueries {

// ID and `column` of every row of a look-up table of the collection, by `column`.
// Table and column are names the program itself gives, never outside input.
platform::db::Recordset LookupRows(platform::db::Connection& cn, const QString& table, const QString& column,
                                   const QVariant& collectionId);
// `valueColumn` of the row of `table` whose `idColumn` is id, in the collection.
platform::db::Recordset LookupValue(platform::db::Connection& cn, const QString& table, const QString& idColumn,
                                    const QString& valueColumn, qint32 id, qint32 collectionId);

}  // namespace ItemFormQueries
