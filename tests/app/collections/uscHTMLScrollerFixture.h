/*
 * Gives a test one current collection and short ways to write and read the rows that belong to it.
 * OpenCollection has to be called first: it puts the new ID in the session, and the helpers for
 * items, lookups, fields, settings and captions take their CollectionID from there. Opening
 * another collection therefore moves them all on to that one. Photographs hang on an item instead,
 * so the result of AddItem goes into AddPhotograph, with a path from Picture.
 */
#pragma once

// A collection of its own for the item scroller and its settings dialog: its
// Collections and System rows (copied from the defaults), the captions of its
// type, and helpers for items, photographs and scroller fields.
#include "app/shell/ShellFixture.h"
#include "support/CollectionRows.h"

#include "data/CCollections.h"
#include "session/Session.h"
#include "shell/modMenus.h"

#include <QImage>

namespace testsupport {

class ScrollerFixture : public ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        // A fixed class keeps the default thumbnail bounds independent of the machine's screen;
        // tests that need another class set it themselves.
        Session::Current().ScreenClass = 1024;
    }
    void TearDown() override
    {
        // The count is kept outside the fixture, so it is put back to zero and does not reach the
        // next test.
        modGeneral::SetItemCount(0);
        ShellFixture::TearDown();
    }

    // Makes a collection current, with the captions of its type's default set.
    qint64 OpenCollection(const QString& name, int type)
    {
        // Type 1 borrows the default set of type 4; the other types use the set of their own
        // number.
        const qint64 id = testsupport::AddCollectionRows(Db(), name, type, type == 1 ? 4 : type);
        Session::Current().CurrentCollectionID = static_cast<long>(id);
        Session::Current().NoCollectionMark = false;
        Session::Current().CurrentCollectionType = type;
        // A new list is loaded after the rows are written, so that it can contain the collection
        // just added.
        Session::Current().CollectionList = std::make_shared<CCollections>();
        Session::Current().CollectionList->LoadAll(static_cast<qint16>(type));
        return id;
    }
    void SetSetting(const QString& column, const QVariant& value)
    {
        // A column name cannot be a bound parameter, so it goes into the text in brackets while
        // the value is bound. Without a System row for the collection the update changes nothing.
        Db().Execute(QStringLiteral("UPDATE [System] SET [%1] = ? WHERE CollectionID = ?").arg(column),
                     {value, static_cast<qlonglong>(Session::Current().CurrentCollectionID)});
    }
    QVariant Setting(const QString& column)
    {
        return Db().Scalar(QStringLiteral("SELECT [%1] FROM [System] WHERE CollectionID = ?").arg(column),
                           {static_cast<qlonglong>(Session::Current().CurrentCollectionID)});
    }
    // Gives the new item's ID. The keys of "more" are column names of Items.
    qint64 AddItem(const QString& title, const QVariantMap& more = {})
    {
        auto row = Db().NewRow(QStringLiteral("Items"));
        row.Set(QStringLiteral("CollectionID"), static_cast<qlonglong>(Session::Current().CurrentCollectionID));
        row.Set(QStringLiteral("Title"), title);
        for (auto it = more.begin(); it != more.end(); ++it)
            row.Set(it.key(), it.value());
        return row.Update();
    }
    qint64 AddLookup(const QString& table, const QString& text)
    {
        auto row = Db().NewRow(table);
        // A lookup table keeps its text in a column named like the table, such as Category in
        // Category.
        row.Set(table, text);
        row.Set(QStringLiteral("CollectionID"), static_cast<qlonglong>(Session::Current().CurrentCollectionID));
        return row.Update();
    }
    void AddField(const QString& field, int orderBy)
    {
        Db().Execute(QStringLiteral("INSERT INTO HTMLFields (FieldName, CollectionID, OrderBy) VALUES (?, ?, ?)"),
                     {field, static_cast<qlonglong>(Session::Current().CurrentCollectionID), orderBy});
    }
    QStringList StoredFields()
    {
        QStringList fields;
        auto rs = Db().Query(
            QStringLiteral("SELECT FieldName, OrderBy FROM HTMLFields WHERE CollectionID = ? ORDER BY OrderBy"),
            {static_cast<qlonglong>(Session::Current().CurrentCollectionID)});
        for (; !rs.Eof(); rs.MoveNext())
            fields << rs.Field(0).toString() + QLatin1Char('@') + rs.Field(1).toString();
        return fields;
    }
    QString Caption(const QString& field)
    {
        return Db()
            .Scalar(QStringLiteral("SELECT Caption FROM Captions WHERE FieldName = ? AND CollectionID = ?"),
                    {field, static_cast<qlonglong>(Session::Current().CurrentCollectionID)})
            .toString();
    }
    // A picture file of that size in the test's folder.
    QString Picture(const QString& name, int width, int height)
    {
        QImage image(width, height, QImage::Format_RGB32);
        // A new QImage has undefined pixels until it is filled. The file format follows from the
        // suffix of the name.
        image.fill(Qt::darkGreen);
        const QString path = folder.File(name);
        image.save(path);
        return path;
    }
    void AddPhotograph(qint64 item, const QString& title, const QString& path, bool isDefault)
    {
        auto row = Db().NewRow(QStringLiteral("Photographs"));
        // This column takes the ID of the item.
        row.Set(QStringLiteral("PennetID"), item);
        row.Set(QStringLiteral("Title"), title);
        row.Set(QStringLiteral("Path"), path);
        row.Set(QStringLiteral("DefaultPhoto"), isDefault);
        row.Update();
    }
};

}  // namespace testsupport
