/*
 * Checks that removing one collection deletes its rows, and the links that touch its items,
 * without reaching into a second collection. Two collections are filled alike, links are laid
 * within and across them, and the rows are counted by collection after the one call under test.
 */
#include "RecordTestSupport.h"

#include "data/ShellQueries.h"

namespace {

using ShellQueriesTest = recordtest::DatabaseTest;

// Removing a collection takes its own rows and the spotting links left
// dangling, and leaves every other collection whole.
TEST_F(ShellQueriesTest, RemovingACollectionLeavesTheOthersWhole)
{
    auto addCollection = [&](const QString& name) {
        Cn().Execute(
            QStringLiteral(
                "INSERT INTO Collections (CollectionName, CollectionType, DateAdded) VALUES (?, 4, '20240301')"),
            {name});
        // The highest ID is that of the row just added, so it must be read before anything else is
        // inserted into the table.
        return qint64(MaxId(QStringLiteral("Collections")));
    };
    auto addItem = [&](qint64 collection) {
        Cn().Execute(QStringLiteral("INSERT INTO Items (CollectionID, Title) VALUES (?, 'x')"), {collection});
        return qint64(MaxId(QStringLiteral("Items")));
    };
    const qint64 gone = addCollection(QStringLiteral("Gone"));
    const qint64 kept = addCollection(QStringLiteral("Kept"));
    for (qint64 c : {gone, kept})
        Cn().Execute(QStringLiteral("INSERT INTO Artists (Name, CollectionID) VALUES ('Hornby', ?)"), {c});
    const qint64 goneItem = addItem(gone);
    const qint64 keptItem = addItem(kept);
    const qint64 keptSighting = addItem(kept);
    // The three links cover both columns: the first names the removed item as ItemID, the next
    // names it as SpottingID, and the last joins two kept items. Only the last may survive, so a
    // removal that looked at one column alone would leave two.
    Cn().Execute(QStringLiteral("INSERT INTO SpottingItems (SpottingID, ItemID) VALUES (?, ?)"),
                 {keptSighting, goneItem});
    Cn().Execute(QStringLiteral("INSERT INTO SpottingItems (SpottingID, ItemID) VALUES (?, ?)"), {goneItem, keptItem});
    Cn().Execute(QStringLiteral("INSERT INTO SpottingItems (SpottingID, ItemID) VALUES (?, ?)"),
                 {keptSighting, keptItem});

    ShellQueries::RemoveCollectionRows(Cn(), gone);

    const QString goneId = QString::number(gone), keptId = QString::number(kept);
    EXPECT_EQ(Rows(QStringLiteral("Collections"), QStringLiteral("ID = ") + goneId), 0);
    EXPECT_EQ(Rows(QStringLiteral("Collections"), QStringLiteral("ID = ") + keptId), 1);
    for (const char* table : {"Items", "Artists"}) {
        EXPECT_EQ(Rows(QString::fromLatin1(table), QStringLiteral("CollectionID = ") + goneId), 0) << table;
        EXPECT_GT(Rows(QString::fromLatin1(table), QStringLiteral("CollectionID = ") + keptId), 0) << table;
    }
    // Counts the whole table, so it relies on the prepared database holding no links of its own.
    EXPECT_EQ(Rows(QStringLiteral("SpottingItems")), 1);
    EXPECT_EQ(Rows(QStringLiteral("SpottingItems"),
                   QStringLiteral("SpottingID = %1 AND ItemID = %2").arg(keptSighting).arg(keptItem)),
              1);
}

}  // namespace
