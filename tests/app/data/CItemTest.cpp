/*
 * Follows an item record through its whole life in the Items table: saving, loading, updating,
 * checking its inventory number and deleting it. Tests write through the record and read the raw
 * columns with Column, or insert a row with AddItem and read it through the record, so the two
 * sides are checked apart. CItemDeleteTest adds a second item, links in both directions, media and
 * a cost entry, to show which rows a deletion takes along. What it takes depends on how the item
 * was loaded beforehand, and a failure part way must leave the tables as they were.
 */
#include "RecordTestSupport.h"

#include "data/CItem.h"
#include "platform/core/Values.h"

#include <QSignalSpy>

using recordtest::ErrorOf;

namespace {

class CItemTest : public recordtest::DatabaseTest {
protected:
    // Inserts by plain SQL and so goes round the record's own trimming and checks. The new row is
    // taken to be the one with the highest ID.
    qint32 AddItem(qint32 collectionId, const QString& title, const QString& inventoryNumber = QString())
    {
        Cn().Execute(QStringLiteral("INSERT INTO Items (CollectionID, Title, InventoryNumber) VALUES (?, ?, ?)"),
                     {collectionId, title, inventoryNumber});
        return MaxId(QStringLiteral("Items"));
    }
    // Gives the cell as stored, without the changes the record makes to a text while loading it.
    QVariant Column(qint32 id, const QString& column)
    {
        return Cn().Scalar(QStringLiteral("SELECT [%1] FROM Items WHERE ID = ?").arg(column), {id});
    }
};

TEST_F(CItemTest, EveryFieldRoundTripsWithItsTrimming)
{
    // With this row already in the table, the ID compared with MaxId below has to be that of the
    // row the record inserts.
    AddItem(20, QStringLiteral("Earlier"));
    CItem item;
    item.BeginEdit();
    item.SetCollectionID(20);
    item.SetTitle(QStringLiteral("  Flying Scotsman  "));
    item.SetInventoryNumber(QStringLiteral(" INV-1 "));
    item.SetAlarmCode(QStringLiteral(" A7 "));
    item.SetCategory(3);
    item.SetSubCategory(4);
    item.SetLocation(5);
    item.SetMedium(6);
    item.SetArtist(7);
    item.SetOriginalDate(QStringLiteral("19230224"));
    item.SetOriginalDateAnnual(true);
    item.SetDimensionsHeight(1.5);
    item.SetDimensionsWidth(2.25);
    item.SetDimensionsDepth(30);
    item.SetDimensionsUnits(QStringLiteral("cm"));
    item.SetDimensionsDetails(QStringLiteral("  boxed  "));
    item.SetGeneralNotes(QStringLiteral(" general "));
    item.SetHistoryNotes(QStringLiteral(" history "));
    item.SetSaleDetails(QStringLiteral(" sold "));
    item.SetArchived(true);
    item.SetSigned(true);
    item.SetSignage(QStringLiteral(" signed by hand "));
    // Both values can be read back from the object at once, blanks included, even though a later
    // load of the same row gives false and an empty text.
    EXPECT_TRUE(item.Signed());
    EXPECT_EQ(item.Signage(), QStringLiteral(" signed by hand "));
    item.ApplyEdit();
    EXPECT_FALSE(item.IsNew());
    EXPECT_EQ(item.ID(), MaxId(QStringLiteral("Items")));

    // Stored: codes as held, the other texts trimmed.
    const qint32 id = item.ID();
    EXPECT_EQ(Column(id, QStringLiteral("Title")).toString(), QStringLiteral("Flying Scotsman"));
    EXPECT_EQ(Column(id, QStringLiteral("InventoryNumber")).toString(), QStringLiteral(" INV-1 "));
    EXPECT_EQ(Column(id, QStringLiteral("AlarmCode")).toString(), QStringLiteral(" A7 "));
    EXPECT_EQ(Column(id, QStringLiteral("DimensionsDetails")).toString(), QStringLiteral("boxed"));
    EXPECT_EQ(Column(id, QStringLiteral("GeneralNotes")).toString(), QStringLiteral("general"));
    EXPECT_EQ(Column(id, QStringLiteral("HistoryNotes")).toString(), QStringLiteral("history"));
    EXPECT_EQ(Column(id, QStringLiteral("SaleDetails")).toString(), QStringLiteral("sold"));
    // The setter has already cut "cm" down to its first letter as a capital, so that letter is
    // what gets stored.
    EXPECT_EQ(Column(id, QStringLiteral("DimensionsUnits")).toString(), QStringLiteral("C"));
    // The item record never writes the stored Signed and Signage columns.
    EXPECT_FALSE(platform::ToBool(Column(id, QStringLiteral("Signed"))));
    EXPECT_EQ(Column(id, QStringLiteral("Signage")).toString(), QString());

    CItem read;
    // The spy has to be attached before Load, because it records only the signals sent after its
    // creation. One load must announce the validity once, with true.
    QSignalSpy valid(&read, &CEntityRecord::Valid);
    read.Load(id, false, false);
    ASSERT_EQ(valid.count(), 1);
    EXPECT_TRUE(valid[0][0].toBool());
    EXPECT_EQ(read.ID(), id);
    EXPECT_EQ(read.CollectionID(), 20);
    EXPECT_EQ(read.Title(), QStringLiteral("Flying Scotsman"));
    // Codes lose their blanks on loading and not on saving: the column holds " INV-1 " while the
    // record reads "INV-1". Comparing a loaded code with the raw column therefore needs care.
    EXPECT_EQ(read.InventoryNumber(), QStringLiteral("INV-1"));
    EXPECT_EQ(read.AlarmCode(), QStringLiteral("A7"));
    EXPECT_EQ(read.Category(), 3);
    EXPECT_EQ(read.SubCategory(), 4);
    EXPECT_EQ(read.Location(), 5);
    EXPECT_EQ(read.Medium(), 6);
    EXPECT_EQ(read.Artist(), 7);
    EXPECT_EQ(read.OriginalDate(), QStringLiteral("19230224"));
    EXPECT_TRUE(read.OriginalDateAnnual());
    EXPECT_DOUBLE_EQ(read.DimensionsHeight(), 1.5);
    EXPECT_DOUBLE_EQ(read.DimensionsWidth(), 2.25);
    EXPECT_DOUBLE_EQ(read.DimensionsDepth(), 30);
    EXPECT_EQ(read.DimensionsUnits(), QStringLiteral("C"));
    EXPECT_EQ(read.DimensionsDetails(), QStringLiteral("boxed"));
    EXPECT_EQ(read.GeneralNotes(), QStringLiteral("general"));
    EXPECT_EQ(read.HistoryNotes(), QStringLiteral("history"));
    EXPECT_EQ(read.SaleDetails(), QStringLiteral("sold"));
    EXPECT_TRUE(read.Archived());
    EXPECT_FALSE(read.Signed());
    EXPECT_EQ(read.Signage(), QString());

    // An update writes the same row.
    read.BeginEdit();
    // The other fields are left alone, and the record keeps its ID, since a loaded record is
    // updated and not inserted again.
    read.SetTitle(QStringLiteral("Mallard"));
    read.ApplyEdit();
    EXPECT_EQ(read.ID(), id);
    EXPECT_EQ(Column(id, QStringLiteral("Title")).toString(), QStringLiteral("Mallard"));
}

TEST_F(CItemTest, DimensionsUnitsKeepsOneCapitalLetter)
{
    // A unit is never empty: an empty text turns into one space, and a longer one is cut to its
    // first letter, so "Inches" gives "I".
    const struct {
        QString written, read;
    } cases[] = {
        {QStringLiteral("cm"), QStringLiteral("C")},
        {QStringLiteral("e"), QStringLiteral("E")},
        {QStringLiteral("Inches"), QStringLiteral("I")},
        {QString(), QStringLiteral(" ")},
    };
    for (const auto& c : cases) {
        CItem item;
        item.BeginEdit();
        item.SetDimensionsUnits(c.written);
        // Read before ApplyEdit, so the change is seen to happen in the setter; the column is
        // compared after the save.
        EXPECT_EQ(item.DimensionsUnits(), c.read) << c.written.toStdString();
        item.ApplyEdit();
        EXPECT_EQ(Column(item.ID(), QStringLiteral("DimensionsUnits")).toString(), c.read);
    }
    // A stored empty unit reads as one space.
    const qint32 id = AddItem(20, QStringLiteral("No unit"));
    // Plain SQL is needed for this state, as the record would store a space in place of the empty
    // text.
    Cn().Execute(QStringLiteral("UPDATE Items SET DimensionsUnits = '' WHERE ID = ?"), {id});
    CItem item;
    item.Load(id, false, false);
    EXPECT_EQ(item.DimensionsUnits(), QStringLiteral(" "));
}

TEST_F(CItemTest, CodesAcceptFiftyCharactersAndRefuseFiftyOne)
{
    // Each property is reached through a pair of functions, so one loop can hold both codes to the
    // same limit.
    const struct {
        const char* name;
        std::function<void(CItem&, const QString&)> write;
        std::function<QString(const CItem&)> read;
    } properties[] = {
        {"AlarmCode", [](CItem& i, const QString& v) { i.SetAlarmCode(v); },
         [](const CItem& i) { return i.AlarmCode(); }},
        {"InventoryNumber", [](CItem& i, const QString& v) { i.SetInventoryNumber(v); },
         [](const CItem& i) { return i.InventoryNumber(); }},
    };
    for (const auto& p : properties) {
        SCOPED_TRACE(p.name);
        CItem item;
        item.Load(AddItem(20, QStringLiteral("Coded")), false, false);
        item.BeginEdit();
        const QString fifty(50, QLatin1Char('x'));
        p.write(item, fifty);
        EXPECT_EQ(p.read(item), fifty);
        // Saving first leaves a clean record that holds the accepted text. Only then can the
        // checks after the refusal show that a rejected value neither replaces the old one nor
        // marks the record as changed.
        item.ApplyEdit();
        item.BeginEdit();
        try {
            p.write(item, QString(51, QLatin1Char('y')));
            FAIL() << "51 characters were accepted";
        } catch (const platform::ComError& e) {
            // The constant is too large for a signed 32-bit number as written, so it is cast to
            // the negative value that Number() returns.
            EXPECT_EQ(e.Number(), static_cast<qint32>(0x800403E9u));
            EXPECT_EQ(e.Source(), QStringLiteral("String Value too long"));
        }
        EXPECT_EQ(p.read(item), fifty);
        EXPECT_FALSE(item.IsDirty());
        // The refusal does not end the edit begun above, so it is closed explicitly.
        item.CancelEdit();
    }
}

TEST_F(CItemTest, InventoryNumberUniqueness)
{
    const qint32 mine = AddItem(20, QStringLiteral("Mine"), QStringLiteral("O'Neil-1"));
    // This row belongs to another collection and is written in lower case, yet it must still clash
    // with "AB-7": the check covers all collections and ignores case.
    AddItem(21, QStringLiteral("Other collection"), QStringLiteral("ab-7"));
    CItem item;
    item.Load(mine, false, false);
    // Only its own row holds the number, apostrophe and all.
    EXPECT_TRUE(item.IsInventoryNumberUnique());
    item.BeginEdit();
    item.SetInventoryNumber(QStringLiteral("AB-7"));
    EXPECT_FALSE(item.IsInventoryNumberUnique());
    // An empty number passes, so items without one do not block each other.
    item.SetInventoryNumber(QString());
    EXPECT_TRUE(item.IsInventoryNumberUnique());
    // Differs from the stored "O'Neil-1" only in case, so the one match is the item's own row,
    // which does not count against it.
    item.SetInventoryNumber(QStringLiteral("O'NEIL-1"));
    EXPECT_TRUE(item.IsInventoryNumberUnique());
    // A new record has no row of its own: any holder counts.
    CItem fresh;
    fresh.BeginEdit();
    fresh.SetInventoryNumber(QStringLiteral("o'neil-1"));
    EXPECT_FALSE(fresh.IsInventoryNumberUnique());
}

TEST_F(CItemTest, LoadOfAMissingRowKeepsTheInitialValues)
{
    CItem item;
    // A missing row raises no error. The record stops being new but its ID stays 0, so a caller
    // cannot tell from IsNew alone that nothing was found. A photograph in the same situation
    // keeps the ID it was asked for.
    item.Load(4242, true, true);
    EXPECT_FALSE(item.IsNew());
    EXPECT_EQ(item.ID(), 0);
    EXPECT_EQ(item.Title(), QString());
    EXPECT_EQ(item.Photographs().Count(), 0);
}

// Sets up two items whose rows are tangled together, so each test can see that a deletion reaches
// everything tied to m_item and nothing that belongs to m_other alone.
class CItemDeleteTest : public CItemTest {
protected:
    void SetUp() override
    {
        // The base set-up has to come first, as AddItem needs the database it prepares.
        CItemTest::SetUp();
        m_item = AddItem(14, QStringLiteral("Attic layout"));
        m_other = AddItem(20, QStringLiteral("Other"));
        auto& cn = Cn();
        // Each table gets three links: m_item as the owner, m_item as the member, and m_other
        // linked to itself. Deleting m_item must remove the first two and leave the third.
        const QString links =
            QStringLiteral("INSERT INTO LayoutItems (LayoutID, ItemID) VALUES (?1, ?2), (?2, ?1), (?2, ?2);"
                           "INSERT INTO SpottingItems (SpottingID, ItemID) VALUES (?1, ?2), (?2, ?1), (?2, ?2);");
        // The IDs are put in as text and not bound, and the statements are run one at a time.
        for (const QString& sql : links.split(QLatin1Char(';'), Qt::SkipEmptyParts))
            cn.Execute(QString(sql)
                           .replace(QStringLiteral("?1"), QString::number(m_item))
                           .replace(QStringLiteral("?2"), QString::number(m_other)));
        cn.Execute(
            QStringLiteral("INSERT INTO Photographs (PennetID, Title, Path) VALUES (?, 'Front', '/p/front.jpg')"),
            {m_item});
        cn.Execute(QStringLiteral("INSERT INTO Clips (PennetID, Title, Path) VALUES (?, 'Whistle', '/p/whistle.wav')"),
                   {m_item});
        cn.Execute(
            QStringLiteral("INSERT INTO Documents (PennetID, Title, Path) VALUES (?, 'Receipt', '/p/receipt.pdf')"),
            {m_item});
        cn.Execute(QStringLiteral("INSERT INTO CostSchedule (PennetID, CreatedDate) VALUES (?, '20240101')"), {m_item});
    }
    // Counts the rows that name m_item in the given column. Media and cost rows use the default,
    // while the link tables are asked twice, once for each side of the link.
    qint64 Mine(const QString& table, const QString& column = QStringLiteral("PennetID"))
    {
        return Rows(table, QStringLiteral("%1 = %2").arg(column).arg(m_item));
    }
    qint32 m_item = 0;
    qint32 m_other = 0;
};

TEST_F(CItemDeleteTest, DeleteClearsTheItemsLinksAndLoadedMedia)
{
    CItem item;
    // The second argument brings in the media, and the deletion relies on it: photographs, clips
    // and documents go only when they were loaded.
    item.Load(m_item, true, false);
    ASSERT_EQ(item.Photographs().Count(), 1);
    item.BeginEdit();
    item.Delete();
    item.ApplyEdit();
    // After the deletion the record counts as new again but keeps its texts, so its content is
    // still at hand.
    EXPECT_TRUE(item.IsNew());
    EXPECT_EQ(item.Title(), QStringLiteral("Attic layout"));
    EXPECT_EQ(Rows(QStringLiteral("Items"), QStringLiteral("ID = %1").arg(m_item)), 0);
    EXPECT_EQ(Mine(QStringLiteral("LayoutItems"), QStringLiteral("LayoutID")), 0);
    EXPECT_EQ(Mine(QStringLiteral("LayoutItems"), QStringLiteral("ItemID")), 0);
    EXPECT_EQ(Mine(QStringLiteral("SpottingItems"), QStringLiteral("SpottingID")), 0);
    EXPECT_EQ(Mine(QStringLiteral("SpottingItems"), QStringLiteral("ItemID")), 0);
    // The other item's own link stays, and so do the cost entries.
    EXPECT_EQ(Rows(QStringLiteral("LayoutItems")), 1);
    EXPECT_EQ(Rows(QStringLiteral("SpottingItems")), 1);
    EXPECT_EQ(Mine(QStringLiteral("Photographs")), 0);
    EXPECT_EQ(Mine(QStringLiteral("Clips")), 0);
    EXPECT_EQ(Mine(QStringLiteral("Documents")), 0);
    EXPECT_EQ(Mine(QStringLiteral("CostSchedule")), 1);
    // The list in memory is emptied along with the table rows.
    EXPECT_EQ(item.Photographs().Count(), 0);
}

TEST_F(CItemDeleteTest, WithoutMediaLoadedTheMediaRowsStay)
{
    CItem item;
    // Same steps as the test before, but without the media: the three media rows outlive their
    // item.
    item.Load(m_item, false, false);
    EXPECT_EQ(item.Photographs().Count(), 0);
    item.BeginEdit();
    item.Delete();
    item.ApplyEdit();
    EXPECT_EQ(Mine(QStringLiteral("Photographs")), 1);
    EXPECT_EQ(Mine(QStringLiteral("Clips")), 1);
    EXPECT_EQ(Mine(QStringLiteral("Documents")), 1);
}

TEST_F(CItemDeleteTest, FailurePartWayLeavesEveryRow)
{
    // Makes one of the several deletions fail, so the test can tell a full undo from a
    // half-finished removal.
    FailDeletesOn(QStringLiteral("LayoutItems"));
    CItem item;
    item.Load(m_item, true, false);
    item.BeginEdit();
    item.Delete();
    // Delete itself only marks the record; the rows are touched by ApplyEdit, and that is where
    // the error comes out.
    EXPECT_NE(ErrorOf([&] { item.ApplyEdit(); }), 0);
    EXPECT_EQ(Rows(QStringLiteral("Items"), QStringLiteral("ID = %1").arg(m_item)), 1);
    // Three is the full number of links from SetUp, so the deletions in this table have been
    // undone as well or were never made.
    EXPECT_EQ(Rows(QStringLiteral("SpottingItems")), 3);
    EXPECT_EQ(Rows(QStringLiteral("LayoutItems")), 3);
    EXPECT_EQ(Mine(QStringLiteral("Photographs")), 1);
    // The failed save leaves the mark in place and the record is not new, which matches the row
    // that still exists.
    EXPECT_TRUE(item.IsDeleted());
    EXPECT_FALSE(item.IsNew());
}

}  // namespace
