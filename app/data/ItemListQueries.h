#pragma once

#include "platform/db/Connection.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>

// The statements behind the item list: the ordered list of a collection's
// items, one item's library row for the scroller, and the captions the order
// box offers.
namespace ItemListQueries {

// The statement that lists the collection's items (ID, title and the column
// the order reads) in the order `orderCode` names (0 to 14; any other code
// orders by title), in `direction`, within `filterClause` when one is given.
QString ListStatement(int orderCode, const QString& direction, const QString& filterClause, long collectionId);

// The fields an item list can be ordered by, in the order of their codes
// (code = position + 1).
const QStringList& OrderFields();

// The order code of a field (1 to 13, without regard to letter case); any
// other field orders by title (14).
int OrderCodeForField(const QString& fieldName);

// The result column whose value abbreviates an item in the page names.
QString AbbreviationColumn(int orderCode);

// Runs the list statement with the filter's parameters.
platform::db::Recordset OrderedItems(platform::db::Connection& cn, int orderCode, const QString& direction,
                                     const QString& filterClause, const QVariantList& filterParams, long collectionId);

// Runs the list statement and hands each row to `row` as it is read: a large
// collection's list is never held whole.
void ForEachOrderedItem(platform::db::Connection& cn, int orderCode, const QString& direction,
                        const QString& filterClause, const QVariantList& filterParams, long collectionId,
                        const std::function<void(const platform::db::Connection::RowView&)>& row);

// Runs the list statement for one item of the collection alone.
void ForOrderedItem(platform::db::Connection& cn, int orderCode, long collectionId, qint32 itemId,
                    const std::function<void(const platform::db::Connection::RowView&)>& row);

// The library row of one item (picture path, category, titles and dates).
platform::db::Recordset LibraryRow(platform::db::Connection& cn, int itemId);

// The library rows of the items, a few hundred to a statement, each handed
// to `row` as it is read, in no set order: ID, Items.Title, Category,
// OriginalDate and Path, in that order, read as LibraryRow's are. An ID
// without an item gives no row.
void ForEachLibraryRow(platform::db::Connection& cn, const QList<qint64>& itemIds,
                       const std::function<void(const platform::db::Connection::RowView&)>& row);

// The most IDs one statement reads, well within the engine's limit of bound
// values.
constexpr int kIdsPerStatement = 512;

// Splits the IDs into runs for statements that read "IN (marks)": each
// run's marks ("?, ?, ...") and the values they are bound to. A run's marks
// are rounded up to a power of two, so that a few texts serve every run
// (each is prepared once); the spare marks are bound to Null, which matches
// nothing.
void ForEachIdRun(const QList<qint64>& ids,
                  const std::function<void(const QString& marks, const QVariantList& values)>& run);

// Every caption row of the collection, by field name.
platform::db::Recordset CaptionsByField(platform::db::Connection& cn, qint64 collectionId);

}  // namespace ItemListQueries
