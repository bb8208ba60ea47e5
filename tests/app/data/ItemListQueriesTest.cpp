/*
 * Checks the item list statements by running them against rows the tests insert with plain SQL.
 * The fixture adds collections, makers and items and hands back new ids, the query under test
 * returns a recordset, and Rows flattens it to strings so that order and value are compared in one
 * step. Two collections are filled where leaking between them matters.
 */
#include "RecordTestSupport.h"

#include "data/ItemListQueries.h"

#include <QStringList>

namespace {

class ItemListQueriesTest : public recordtest::DatabaseTest {
protected:
    qint64 AddCollection(const QString& name)
    {
        Cn().Execute(
            QStringLiteral(
                "INSERT INTO Collections (CollectionName, CollectionType, DateAdded) VALUES (?, 4, '20240301')"),
            {name});
        // The new id is read back as the table's highest, so it must be asked for straight after
        // the insert.
        return MaxId(QStringLiteral("Collections"));
    }
    qint64 AddArtist(qint64 collection, const QString& name)
    {
        Cn().Execute(QStringLiteral("INSERT INTO Artists (Name, CollectionID) VALUES (?, ?)"), {name, collection});
        return MaxId(QStringLiteral("Artists"));
    }
    // An artist of 0 stands for an item without a maker.
    void AddItem(qint64 collection, const QString& title, qint64 artist = 0)
    {
        Cn().Execute(QStringLiteral("INSERT INTO Items (CollectionID, Title, Artist) VALUES (?, ?, ?)"),
                     {collection, title, artist});
    }
    // The titles and order values the list gives, as "title:value".
    static QStringList Rows(platform::db::Recordset rs, const QString& column)
    {
        // Inside these tests this name hides the base fixture's Rows, which counts a table's rows.
        // A maker that is null gives an empty text, so such an item ends at the colon.
        QStringList rows;
        for (; !rs.Eof(); rs.MoveNext())
            rows << rs.Field(QStringLiteral("Title")).toString() + QLatin1Char(':') + rs.Field(column).toString();
        return rows;
    }
};

// The maker order reads the maker of the item's own collection only, orders
// by name and then by title in the same direction, and keeps to the
// collection and the filter.
TEST_F(ItemListQueriesTest, MakerOrderKeepsToTheCollectionAndTheFilter)
{
    const qint64 home = AddCollection(QStringLiteral("Home"));
    const qint64 other = AddCollection(QStringLiteral("Other"));
    const qint64 hornby = AddArtist(home, QStringLiteral("Hornby"));
    const qint64 bachmann = AddArtist(home, QStringLiteral("Bachmann"));
    // Were the collection not checked in the join, the borrowed item would read "Borrowed
    // maker:Aachen".
    const qint64 foreign = AddArtist(other, QStringLiteral("Aachen"));
    AddItem(home, QStringLiteral("Mallard"), hornby);
    AddItem(home, QStringLiteral("Evening Star"), hornby);
    AddItem(home, QStringLiteral("Class 66"), bachmann);
    AddItem(home, QStringLiteral("Borrowed maker"), foreign);  // a maker of another collection reads as none
    AddItem(other, QStringLiteral("Not here"), foreign);

    const QString column = ItemListQueries::AbbreviationColumn(3);
    EXPECT_EQ(column, QStringLiteral("Name"));
    // The filter's "%e%" matches "Evening Star" and "Borrowed maker" but neither "Mallard" nor
    // "Class 66". "Not here" has an e too, so its absence shows that the filter is added to the
    // collection's condition and does not replace it.
    const struct {
        const char* direction;
        QString filter;
        QVariantList params;
        QStringList rows;
    } cases[] = {
        {"ASC", QString(), {}, {"Borrowed maker:", "Class 66:Bachmann", "Evening Star:Hornby", "Mallard:Hornby"}},
        {"DESC", QString(), {}, {"Mallard:Hornby", "Evening Star:Hornby", "Class 66:Bachmann", "Borrowed maker:"}},
        {"ASC",
         QStringLiteral("WHERE Items.Title LIKE ?"),
         {QStringLiteral("%e%")},
         {"Borrowed maker:", "Evening Star:Hornby"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(
            Rows(ItemListQueries::OrderedItems(Cn(), 3, QLatin1String(c.direction), c.filter, c.params, home), column),
            c.rows)
            << c.direction << " " << c.filter.toStdString();
    }
}

// An unknown order code orders by title; the captions come by field name.
TEST_F(ItemListQueriesTest, UnknownOrderIsByTitleAndCaptionsComeByFieldName)
{
    const qint64 home = AddCollection(QStringLiteral("Home"));
    AddItem(home, QStringLiteral("Tornado"));
    AddItem(home, QStringLiteral("Duchess"));
    // Code 99 must give the very statement of code 14, not just the same rows.
    EXPECT_EQ(ItemListQueries::ListStatement(99, QStringLiteral("ASC"), QString(), home),
              ItemListQueries::ListStatement(14, QStringLiteral("ASC"), QString(), home));
    EXPECT_EQ(Rows(ItemListQueries::OrderedItems(Cn(), 99, QStringLiteral("ASC"), QString(), {}, home),
                   QStringLiteral("Title")),
              (QStringList{"Duchess:Duchess", "Tornado:Tornado"}));

    // Inserted out of alphabetical order, so that the sorted result below cannot come from
    // insertion order.
    for (const char* field : {"Title", "Artist", "Medium"})
        Cn().Execute(QStringLiteral("INSERT INTO Captions (FieldName, Caption, CollectionID) VALUES (?, ?, ?)"),
                     {QString::fromLatin1(field), QString::fromLatin1(field).toLower(), home});
    QStringList fields;
    for (auto rs = ItemListQueries::CaptionsByField(Cn(), home); !rs.Eof(); rs.MoveNext())
        fields << rs.Field(QStringLiteral("FieldName")).toString();
    EXPECT_EQ(fields, (QStringList{"Artist", "Medium", "Title"}));
}

}  // namespace
