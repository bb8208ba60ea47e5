#pragma once

#include "platform/db/Connection.h"

#include <QString>

namespace testsupport {

// Writes a collection as the catalogue holds one: its row, its settings
// copied from the defaults (collection 0) and the captions of the caption set
// `captionsOf`. Returns its ID.
inline qint64 AddCollectionRows(platform::db::Connection& db, const QString& name, int type, int captionsOf)
{
    auto row = db.NewRow(QStringLiteral("Collections"));
    row.Set(QStringLiteral("CollectionName"), name);
    row.Set(QStringLiteral("DateAdded"), QStringLiteral("20260101"));
    row.Set(QStringLiteral("CollectionType"), type);
    const qint64 id = row.Update();
    db.Execute(QStringLiteral(
                   "INSERT INTO [System] (CollectionID, HTMLScroller, NoItems, ThumbnailX, ThumbnailY, DefaultWidth, "
                   "ShowThumbnails, BoldTitle, SubTitleField, Scheme, PageColor, SectionColor, SectionApplyColor, "
                   "ScrollerColor, FormColor, S_BackColor, S_ItemBackColor, S_TextColor, S_BorderColor) "
                   "SELECT ?, HTMLScroller, NoItems, ThumbnailX, ThumbnailY, DefaultWidth, ShowThumbnails, BoldTitle, "
                   "SubTitleField, Scheme, PageColor, SectionColor, SectionApplyColor, ScrollerColor, FormColor, "
                   "S_BackColor, S_ItemBackColor, S_TextColor, S_BorderColor FROM [System] WHERE CollectionID = 0"),
               {id});
    db.Execute(QStringLiteral("INSERT INTO Captions (FieldName, Caption, CollectionID) "
                              "SELECT FieldName, Caption, ? FROM Captions WHERE CollectionID = ?"),
               {id, captionsOf});
    return id;
}

}  // namespace testsupport
