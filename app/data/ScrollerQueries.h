#pragma once

#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"

#include <QHash>
#include <QList>
#include <QSet>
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
// While a PageValues of the connection lasts, an item of its page is served
// from the page's rows.
platform::db::Recordset ItemValues(platform::db::Connection& cn, const QStringList& columns, qlonglong itemId);

// The values of a page's items read together: while the scope lasts,
// ItemValues of one of its items on its connection reads the columns asked
// for of all the page's items with one statement (a few hundred items to a
// statement), at the first call and again when other columns are asked for,
// and answers from those rows; an item not found answers no row, as its own
// statement would. Nothing is kept after the scope. Scopes nest, the inner
// one serving while it lasts.
class PageValues {
public:
    PageValues(platform::db::Connection* cn, const QList<qint64>& itemIds);
    ~PageValues();
    PageValues(const PageValues&) = delete;
    PageValues& operator=(const PageValues&) = delete;

private:
    friend platform::db::Recordset ItemValues(platform::db::Connection&, const QStringList&, qlonglong);
    bool Serves(const platform::db::Connection& cn, qlonglong itemId) const;
    platform::db::Recordset Values(const QStringList& columns, qlonglong itemId);
    void Read(const QStringList& columns);

    platform::db::Connection* m_connection;
    QList<qint64> m_ids;
    QSet<qint64> m_page;
    PageValues* m_outer;
    bool m_read = false;
    QStringList m_columns;
    QStringList m_names;
    QHash<QString, int> m_index;
    QHash<qint64, QList<QVariant>> m_rows;
};

}  // namespace ScrollerQueries
