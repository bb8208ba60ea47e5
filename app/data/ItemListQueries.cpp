/*
 * Builds and runs the statements that list a collection's items in a chosen order, and reads
 * library rows and captions. An order code picks a row of kOrders, and ListStatement joins that
 * row's pieces with the filter, the collection and the direction. The functions that run the list
 * all go through it, so they return the same columns for the same code. Long ID lists take another
 * path: ForEachIdRun cuts them into runs, and ForEachLibraryRow runs one statement for each.
 */
#include "data/ItemListQueries.h"

#include <algorithm>

namespace ItemListQueries {

namespace {

// The pieces of one list statement. Each piece ends in a blank where more text follows, because
// ListStatement joins them without adding any.
struct Order {
    const char* head;
    const char* orderBy;
    // Puts items with equal values in title order; null where the order is already by ID or by
    // title.
    const char* tieBreak;
    // True when the head joins a second table. ID and CollectionID then exist in both tables and
    // must be written with the Items prefix.
    bool joined;
    const char* column;  // the row's column the abbreviation reads
};

// Codes 0 to 14; any other code orders by title (14).
const Order kOrders[] = {
    {"SELECT ID,Title FROM Items ", " ORDER BY ID ", nullptr, false, "ID"},
    {"SELECT ID,Title, AlarmCode FROM Items ", " ORDER BY AlarmCode ", ", Title ", false, "AlarmCode"},
    {"SELECT ID,Title, Archived FROM Items ", " ORDER BY Archived ", ", Title ", false, "Archived"},
    {"SELECT Items.ID, Items.Title, Artists.Name FROM Items LEFT JOIN Artists ON Items.Artist = Artists.ID And "
     "Items.CollectionID = Artists.CollectionID ",
     " ORDER BY Artists.Name ", ", Items.Title ", true, "Name"},
    {"SELECT Items.ID,Items.Title, Category.Category FROM Items LEFT JOIN Category ON Items.Category = Category.ID And "
     "Items.CollectionID = Category.CollectionID ",
     " ORDER BY Category.Category ", ", Items.Title ", true, "Category"},
    {"SELECT ID,Title, DimensionsDepth FROM Items ", " ORDER BY CCur(DimensionsDepth) ", ", Title ", false,
     "DimensionsDepth"},
    {"SELECT ID,Title, DimensionsHeight FROM Items ", " ORDER BY CCur(DimensionsHeight) ", ", Title ", false,
     "DimensionsHeight"},
    {"SELECT ID,Title, DimensionsWidth FROM Items ", " ORDER BY CCur(DimensionsWidth) ", ", Title ", false,
     "DimensionsWidth"},
    {"SELECT ID,Title, InventoryNumber FROM Items ", " ORDER BY InventoryNumber ", ", Title ", false,
     "InventoryNumber"},
    {"SELECT Items.ID,Items.Title, Location.Location FROM Items LEFT JOIN Location On Items.Location = Location.ID And "
     "Items.CollectionID = Location.CollectionID ",
     " ORDER BY Location.Location ", ", Items.Title ", true, "Location"},
    {"SELECT Items.ID,Items.Title, Medium.Medium FROM Items LEFT JOIN Medium ON Items.Medium = Medium.ID And "
     "Items.CollectionID = Medium.CollectionID ",
     " ORDER BY Medium.Medium ", ", Items.Title ", true, "Medium"},
    {"SELECT ID,Title, OriginalDate FROM Items ", " ORDER BY OriginalDate ", ", Title ", false, "OriginalDate"},
    {"SELECT ID,Title, OriginalDateAnnual FROM Items ", " ORDER BY OriginalDateAnnual ", ", Title ", false,
     "OriginalDateAnnual"},
    {"SELECT Items.ID,Items.Title, SubCategory.SubCategory FROM Items LEFT JOIN SubCategory On Items.SubCategory = "
     "Subcategory.ID And Items.CollectionID = SubCategory.CollectionID ",
     " ORDER BY SubCategory.SubCategory ", ", Items.Title ", true, "SubCategory"},
    {"SELECT ID,Title FROM Items ", " ORDER BY Title ", nullptr, false, "Title"},
};

// The bound 14 is the last index of kOrders, so a new order needs a change here as well as a new
// row.
const Order& OrderFor(int code) { return kOrders[(code >= 0 && code <= 14) ? code : 14]; }

}  // namespace

// Code 1, direction "DESC", no filter and collection 5 give: SELECT ID,Title, AlarmCode FROM Items
// WHERE CollectionID = 5 ORDER BY AlarmCode DESC, Title DESC. The collection's number is written
// into the text, so the only values to bind are the filter's own.
QString ListStatement(int orderCode, const QString& direction, const QString& filterClause, long collectionId)
{
    const Order& o = OrderFor(orderCode);
    const QString collectionColumn = o.joined ? QStringLiteral("Items.CollectionID") : QStringLiteral("CollectionID");
    QString sql = QString::fromLatin1(o.head);
    // A filter brings its own WHERE, and the collection is added with AND. AND binds tighter than
    // OR, so a filter with alternatives must put them in brackets to stay within the collection.
    if (filterClause.isEmpty())
        sql += QStringLiteral("WHERE %1 = %2").arg(collectionColumn).arg(collectionId);
    else
        sql += filterClause + QStringLiteral(" AND %1 = %2").arg(collectionColumn).arg(collectionId);
    // The direction is repeated after the tie-break, since in SQL it applies only to the column it
    // follows.
    sql += QString::fromLatin1(o.orderBy) + direction;
    if (o.tieBreak)
        sql += QString::fromLatin1(o.tieBreak) + direction;
    return sql;
}

// The positions must stay in step with kOrders: entry i here is ordered by row i + 1 there. Row 0,
// the order by ID, has no field name, and OriginalDateApprox is ordered by the OriginalDateAnnual
// column.
const QStringList& OrderFields()
{
    static const QStringList fields = {QStringLiteral("AlarmCode"),       QStringLiteral("Archived"),
                                       QStringLiteral("Artist"),          QStringLiteral("Category"),
                                       QStringLiteral("DimensionsDepth"), QStringLiteral("DimensionsHeight"),
                                       QStringLiteral("DimensionsWidth"), QStringLiteral("InventoryNumber"),
                                       QStringLiteral("Location"),        QStringLiteral("Medium"),
                                       QStringLiteral("OriginalDate"),    QStringLiteral("OriginalDateApprox"),
                                       QStringLiteral("SubCategory"),     QStringLiteral("Title")};
    return fields;
}

int OrderCodeForField(const QString& fieldName)
{
    const QStringList& fields = OrderFields();
    // The last entry, Title, is left out because the fall-through already gives its code.
    // "location" matches at index 8 and gives 9; a name with blanks around it matches nothing and
    // gives 14.
    for (int i = 0; i < fields.size() - 1; ++i)
        if (fieldName.compare(fields[i], Qt::CaseInsensitive) == 0)
            return i + 1;
    return 14;
}

// The name is the one the result carries, without its table: code 3 selects Artists.Name and gives
// "Name".
QString AbbreviationColumn(int orderCode) { return QString::fromLatin1(OrderFor(orderCode).column); }

platform::db::Recordset OrderedItems(platform::db::Connection& cn, int orderCode, const QString& direction,
                                     const QString& filterClause, const QVariantList& filterParams, long collectionId)
{
    return cn.Query(ListStatement(orderCode, direction, filterClause, collectionId), filterParams);
}

void ForEachOrderedItem(platform::db::Connection& cn, int orderCode, const QString& direction,
                        const QString& filterClause, const QVariantList& filterParams, long collectionId,
                        const std::function<void(const platform::db::Connection::RowView&)>& row)
{
    cn.ForEachRow(ListStatement(orderCode, direction, filterClause, collectionId), filterParams, row);
}

void ForOrderedItem(platform::db::Connection& cn, int orderCode, long collectionId, qint32 itemId,
                    const std::function<void(const platform::db::Connection::RowView&)>& row)
{
    // The item test goes in as the filter, hence the WHERE. With at most one item to list the
    // direction does not matter and stays empty.
    const QString clause =
        OrderFor(orderCode).joined ? QStringLiteral("WHERE Items.ID = ?") : QStringLiteral("WHERE ID = ?");
    cn.ForEachRow(ListStatement(orderCode, QString(), clause, collectionId), {itemId}, row);
}

platform::db::Recordset LibraryRow(platform::db::Connection& cn, int itemId)
{
    // One statement for every item, prepared once.
    return cn.Query(QStringLiteral("SELECT * FROM ItemLibrary WHERE Items.ID = ?;"), {itemId});
}

// 600 IDs make two runs: 512 with 512 marks, then 88 with 128 marks, 40 of them spare. An empty
// list calls nothing. An ID given twice is not dropped, so it may fall into two runs and be read
// in both.
void ForEachIdRun(const QList<qint64>& ids,
                  const std::function<void(const QString& marks, const QVariantList& values)>& run)
{
    constexpr qsizetype kRun = kIdsPerStatement;
    for (qsizetype from = 0; from < ids.size(); from += kRun) {
        const qsizetype count = std::min(kRun, ids.size() - from);
        // Doubling from 8 ends at 512 at the latest, as a run holds no more IDs than that and 512
        // is itself a power of two. Another run size should also be one, or the marks could exceed
        // it.
        qsizetype marks = 8;
        while (marks < count)
            marks *= 2;
        QVariantList values;
        values.reserve(marks);
        for (qsizetype i = from; i < from + count; ++i)
            values.append(ids[i]);
        // There must be exactly one value for each mark, so the list is filled up to the rounded
        // count.
        while (values.size() < marks)
            values.append(QVariant());
        run(QStringList(marks, QStringLiteral("?")).join(QStringLiteral(", ")), values);
    }
}

// Rows come run by run, so a caller that needs the order of itemIds must match them by the ID
// column.
void ForEachLibraryRow(platform::db::Connection& cn, const QList<qint64>& itemIds,
                       const std::function<void(const platform::db::Connection::RowView&)>& row)
{
    ForEachIdRun(itemIds, [&](const QString& marks, const QVariantList& values) {
        cn.ForEachRow(QStringLiteral("SELECT ID, [Items.Title], Category, OriginalDate, Path FROM ItemLibrary "
                                     "WHERE ID IN (") +
                          marks + QStringLiteral(")"),
                      values, row);
    });
}

platform::db::Recordset CaptionsByField(platform::db::Connection& cn, qint64 collectionId)
{
    return cn.Query(QStringLiteral("SELECT * FROM Captions Where CollectionID = ? ORDER BY FIELDNAME"),
                    {static_cast<qlonglong>(collectionId)});
}

}  // namespace ItemListQueries
