/*
 * Writes collections, captions and items straight to the test's database, so the tests don't
 * depend on the screens they check to prepare their data. A collection is added first, because its
 * returned id ties the captions and items to it.
 */
#pragma once

// Rows the collection screens' tests start from, on a private program folder.
#include "app/shell/ShellFixture.h"

#include "platform/db/Connection.h"

namespace testsupport {

class CollectionsFixture : public ShellFixture {
protected:
    qint32 AddCollection(const QString& name, int type, const QString& date = QStringLiteral("20260102"),
                         const QString& thumb = QString())
    {
        auto row = Db().NewRow(QStringLiteral("Collections"));
        row.Set(QStringLiteral("CollectionName"), name);
        row.Set(QStringLiteral("DateAdded"), date);
        row.Set(QStringLiteral("CollectionType"), type);
        // Without a thumbnail the column is left unset instead of storing an empty text.
        if (!thumb.isEmpty())
            row.Set(QStringLiteral("ThumbPath"), thumb);
        return static_cast<qint32>(row.Update());
    }
    void AddCaption(qint32 collection, const QString& field, const QString& caption)
    {
        Db().Execute(QStringLiteral("INSERT INTO Captions (FieldName, Caption, CollectionID) VALUES (?, ?, ?)"),
                     {field, caption, collection});
    }
    qint64 AddItem(qint32 collection, const QString& title)
    {
        auto row = Db().NewRow(QStringLiteral("Items"));
        row.Set(QStringLiteral("CollectionID"), collection);
        row.Set(QStringLiteral("Title"), title);
        return row.Update();
    }
    // Expects a query whose first value is a number, such as a COUNT; a null would read as 0.
    int Count(const QString& sql, const QVariantList& params = {}) { return Db().Scalar(sql, params).toInt(); }
};

}  // namespace testsupport
