/*
 * Checks the links that tie models to layouts and to spotting occasions, each a row holding two
 * item IDs. Link and Spot save single rows, and the tests then count and delete them in sets
 * through a separate record that is never saved itself. The counts consider whether the linked
 * items still exist, whereas Rows counts every link row, so the two can differ once an item is
 * gone.
 */
#include "RecordTestSupport.h"

#include "data/CLayoutItem.h"
#include "data/CSpottingItem.h"
#include "data/ShellQueries.h"

using recordtest::ErrorOf;

namespace {

// Layouts, occasions and models are all rows of Items: IDs 1 to 3 serve as models, 50 and 51 as
// layouts, 60 to 62 as occasions.
class CLayoutItemTest : public recordtest::DatabaseTest {
protected:
    void SetUp() override
    {
        recordtest::DatabaseTest::SetUp();
        // The layouts, occasions and models the links name: counts read only
        // the links whose items exist.
        for (const int id : {1, 2, 3, 50, 51, 60, 61, 62})
            Cn().Execute(QStringLiteral("INSERT INTO Items (ID, Title, CollectionID) VALUES (?, ?, 14)"),
                         {id, QStringLiteral("Item %1").arg(id)});
    }
    qint32 Link(qint32 layoutId, qint32 itemId)
    {
        CLayoutItem link;
        link.BeginEdit();
        link.SetLayoutID(layoutId);
        link.SetItemID(itemId);
        link.ApplyEdit();
        return link.ID();
    }
    qint32 Spot(qint32 spottingId, qint32 itemId, const QString& notes = QString())
    {
        CSpottingItem link;
        link.BeginEdit();
        link.SetSpottingID(spottingId);
        link.SetItemID(itemId);
        // The time is the same for every link and is written as text, to be read back in the same
        // form.
        link.SetSpotTime(QStringLiteral("14:05"));
        link.SetNotes(notes);
        link.ApplyEdit();
        return link.ID();
    }
};

TEST_F(CLayoutItemTest, LayoutLinksSaveLoadCountAndDeleteSetWise)
{
    // This record only lends its counting and deleting members; its own fields stay empty
    // throughout.
    CLayoutItem counter;
    EXPECT_EQ(counter.LayoutItemsCount(50), 0);

    const qint32 id = Link(50, 1);
    EXPECT_EQ(id, MaxId(QStringLiteral("LayoutItems")));
    Link(50, 2);
    Link(50, 2);  // the record does not keep pairs unique
    Link(51, 1);
    EXPECT_EQ(counter.LayoutItemsCount(50), 3);

    CLayoutItem loaded;
    loaded.Load(id);
    EXPECT_EQ(loaded.LayoutID(), 50);
    EXPECT_EQ(loaded.ItemID(), 1);

    // Both IDs must match: of the links of layout 50 only the one to item 1 goes, and item 1 keeps
    // its link to layout 51. The two equal links to item 2 remain and count as two.
    counter.DeleteForLayoutItem(50, 1);
    EXPECT_EQ(Rows(QStringLiteral("LayoutItems"), QStringLiteral("LayoutID = 50 AND ItemID = 1")), 0);
    EXPECT_EQ(Rows(QStringLiteral("LayoutItems"), QStringLiteral("LayoutID = 51 AND ItemID = 1")), 1);
    EXPECT_EQ(counter.LayoutItemsCount(50), 2);
    counter.DeleteForLayout(50);
    EXPECT_EQ(counter.LayoutItemsCount(50), 0);
    EXPECT_EQ(counter.LayoutItemsCount(51), 1);
    // The set-wise members leave the record itself untouched.
    EXPECT_TRUE(counter.IsNew());
    EXPECT_FALSE(counter.IsDirty());

    CLayoutItem missing;
    // Loading a link that does not exist raises an error and leaves the record new, unlike an item
    // or a photograph, which load without one.
    EXPECT_NE(ErrorOf([&] { missing.Load(9999); }), 0);
    EXPECT_TRUE(missing.IsNew());
}

TEST_F(CLayoutItemTest, SpottingLinksSaveLoadCountAndDeleteSetWise)
{
    CSpottingItem counter;
    EXPECT_EQ(counter.ItemSpottedCount(1), 0);
    EXPECT_EQ(counter.SpottedItemsCount(60), 0);

    const qint32 id = Spot(60, 1, QStringLiteral("  at the platform end  "));
    Spot(60, 2);
    Spot(61, 1);
    Spot(61, 3);
    Spot(62, 2);
    EXPECT_EQ(counter.ItemSpottedCount(1), 2);
    EXPECT_EQ(counter.SpottedItemsCount(60), 2);

    CSpottingItem loaded;
    loaded.Load(id);
    EXPECT_EQ(loaded.SpottingID(), 60);
    EXPECT_EQ(loaded.SpotTime(), QStringLiteral("14:05"));
    EXPECT_EQ(loaded.Notes(), QStringLiteral("at the platform end"));
    CSpottingItem empty;
    // Relies on IDs being given out in sequence: the next one is the link (60, 2), saved without
    // notes.
    empty.Load(id + 1);
    EXPECT_EQ(empty.Notes(), QString());

    // Takes item 1 out of every occasion. Of the five links, (60, 2), (61, 3) and (62, 2) are
    // left.
    counter.DeleteForItem(1);
    EXPECT_EQ(counter.ItemSpottedCount(1), 0);
    EXPECT_EQ(counter.SpottedItemsCount(61), 1);
    // Removes the single pair (60, 2), so item 2 is still counted once, for occasion 62.
    counter.DeleteForSpottingItem(60, 2);
    EXPECT_EQ(counter.SpottedItemsCount(60), 0);
    EXPECT_EQ(counter.ItemSpottedCount(2), 1);
    // Drops (61, 3), which leaves (62, 2) as the only row and so as the one MaxId finds below.
    counter.DeleteForSpotting(61);
    EXPECT_EQ(Rows(QStringLiteral("SpottingItems")), 1);

    // A single link goes with Delete and ApplyEdit.
    CSpottingItem last;
    last.Load(MaxId(QStringLiteral("SpottingItems")));
    last.BeginEdit();
    last.Delete();
    last.ApplyEdit();
    EXPECT_EQ(Rows(QStringLiteral("SpottingItems")), 0);
    EXPECT_TRUE(last.IsNew());
}

// A layout holding a model of a collection that is then removed: the link row
// stays, as removing a collection leaves it, but the layout counts only the
// models that exist.
TEST_F(CLayoutItemTest, CountsLeaveOutTheItemsOfARemovedCollection)
{
    Cn().Execute(
        QStringLiteral("INSERT INTO Collections (ID, CollectionName, CollectionType) VALUES (900, 'Gone', 4)"));
    Cn().Execute(QStringLiteral("INSERT INTO Items (ID, Title, CollectionID) VALUES (901, 'Class 08', 900)"));
    Link(50, 901);
    Link(50, 2);
    Spot(60, 901);
    CLayoutItem layouts;
    CSpottingItem spots;
    // Counted before the removal too, so the later fall from 2 to 1 and from 1 to 0 can only come
    // from the missing item.
    EXPECT_EQ(layouts.LayoutItemsCount(50), 2);
    EXPECT_EQ(spots.SpottedItemsCount(60), 1);
    ShellQueries::RemoveCollectionRows(Cn(), 900);
    EXPECT_EQ(Rows(QStringLiteral("LayoutItems"), QStringLiteral("ItemID = 901")), 1);
    EXPECT_EQ(layouts.LayoutItemsCount(50), 1);
    EXPECT_EQ(spots.SpottedItemsCount(60), 0);
    // The models' own side: a sighting whose occasion is gone is not counted.
    Spot(901, 3);
    Cn().Execute(QStringLiteral("DELETE FROM Items WHERE ID = 901"));
    // Model 3 still exists, but the link (901, 3) needs the row of its occasion as well.
    EXPECT_EQ(spots.ItemSpottedCount(3), 0);
}

}  // namespace
