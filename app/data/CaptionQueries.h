#pragma once

#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"

#include <QString>
#include <QVariant>
#include <QVariantList>

// The statements the caption windows run on the Captions table, and the
// row copies that give a new collection its captions and settings.
namespace CaptionQueries {

// ID, FieldName and Caption of a collection's captions, by field name.
platform::db::Recordset RowsByField(platform::db::Connection& cn, qint32 collectionId);
// FieldName and Caption of a collection's captions, by caption.
platform::db::Recordset FieldsByCaption(platform::db::Connection& cn, qint32 collectionId);
// The FieldName of the caption `caption` of a collection (no row when none).
platform::db::Recordset FieldOfCaption(platform::db::Connection& cn, const QString& caption, qint32 collectionId);
// How many caption rows of the collection bear `caption` (trimmed, any letter
// case); a row renamed in letter case alone finds itself.
QVariant CaptionTakenCount(platform::db::Connection& cn, qint32 collectionId, const QString& caption);
// Stores a new caption text on one caption row.
void Rename(platform::db::Connection& cn, qint32 rowId, const QString& caption);
// The first settings row shared by all collections (CollectionID 0), or Null.
QVariant FirstSharedSettingsRow(platform::db::Connection& cn);
// Copies the rows of a table that `where` picks into new rows under newId:
// every column but the first, CollectionID replaced, in stored order.
void CopyRows(platform::db::Connection& cn, const QString& table, const QString& where, const QVariantList& whereParams,
              qint32 newId);

}  // namespace CaptionQueries
