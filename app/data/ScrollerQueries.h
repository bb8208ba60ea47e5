#pragma once

#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"

#include <QString>
#include <QStringList>
#include <QVariant>

// The statements behind the item scroller: the fields a collection shows
// under each item's title, its links, and an item's values of those fields.
namespace ScrollerQueries {

// The FieldName of each field the collection's scroller shows.
platform::db::Recordset FieldNames(platform::db::Connection& cn, qint32 collectionId);
// FieldName and Caption of the fields the scroller shows, in their order
// (ties by caption).
platform::db::Recordset ChosenFields(platform::db::Connection& cn, qint32 collectionId);
// FieldName and Caption of the collection's other captioned fields, by caption.
platform::db::Recordset OtherFields(platform::db::Connection& cn, qint32 collectionId);
// Forgets every scroller field of the collection.
void ClearFields(platform::db::Connection& cn, qint32 collectionId);
// Adds one scroller field at place `order` (from 1).
void AddField(platform::db::Connection& cn, const QString& fieldName, qint32 collectionId, int order);
// CurrentCollection, CollectionID, FieldName and Caption of the links of a collection.
platform::db::Recordset Links(platform::db::Connection& cn, qlonglong collectionId);
// The given column expressions (already bracketed and checked) of one item.
platform::db::Recordset ItemValues(platform::db::Connection& cn, const QStringList& columns, qlonglong itemId);

}  // namespace ScrollerQueries
