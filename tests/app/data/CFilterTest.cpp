/*
 * Checks how search criteria become a WHERE clause with its parameters, and how that clause
 * behaves when run on the Items table. The first tests compare the text and the parameter list
 * alone, without a database; CFilterQueryTest then puts both into a real query and compares the
 * titles found. Texts travel as LIKE parameters wrapped in percent signs, while numeric criteria
 * are written straight into the clause. A last test covers the letter case of an item's
 * abbreviation.
 */
#include "RecordTestSupport.h"

#include "data/CFilter.h"
#include "data/CItemDesc.h"

#include <QStringList>

namespace {

TEST(CFilterTest, ClauseForEachCriterion)
{
    const struct {
        const char* what;
        std::function<void(CFilter&)> set;
        QString clause;
        QVariantList params;
    } cases[] = {
        {"nothing", [](CFilter&) {}, QString(), {}},
        {"title",
         [](CFilter& f) { f.SetTitle(QStringLiteral("Mallard")); },
         QStringLiteral("WHERE Title LIKE ?"),
         {QStringLiteral("%Mallard%")}},
        {"inventory number",
         [](CFilter& f) { f.SetInventoryNumber(QStringLiteral("A1")); },
         QStringLiteral("WHERE InventoryNumber LIKE ?"),
         {QStringLiteral("%A1%")}},
        {"category", [](CFilter& f) { f.SetCategory(3); }, QStringLiteral("WHERE Items.Category= 3"), {}},
        {"sub-category", [](CFilter& f) { f.SetSubCategory(4); }, QStringLiteral("WHERE Items.SubCategory= 4"), {}},
        {"location", [](CFilter& f) { f.SetLocation(6); }, QStringLiteral("WHERE Items.Location = 6"), {}},
        {"artist", [](CFilter& f) { f.SetArtist(7); }, QStringLiteral("WHERE Items.Artist = 7"), {}},
        {"medium", [](CFilter& f) { f.SetMedium(5); }, QStringLiteral("WHERE Items.Medium = 5"), {}},
        {"no category and an artist",
         [](CFilter& f) {
             // A category of -1 is still a criterion: it becomes 0 in the clause, whereas a
             // category that was never set adds no condition.
             f.SetCategory(-1);
             f.SetArtist(7);
         },
         QStringLiteral("WHERE Items.Category= 0 AND Items.Artist = 7"),
         {}},
        {"all",
         [](CFilter& f) {
             // The setters run in the reverse of the clause order, which shows that the conditions
             // and their parameters follow a fixed order and not the order of the calls.
             f.SetMedium(1);
             f.SetArtist(2);
             f.SetLocation(3);
             f.SetSubCategory(4);
             f.SetCategory(5);
             f.SetInventoryNumber(QStringLiteral("N"));
             f.SetTitle(QStringLiteral("T"));
         },
         QStringLiteral("WHERE Title LIKE ? AND InventoryNumber LIKE ? AND Items.Category= 5 AND Items.SubCategory= 4 "
                        "AND Items.Location = 3 AND Items.Artist = 2 AND Items.Medium = 1"),
         {QStringLiteral("%T%"), QStringLiteral("%N%")}},
    };
    for (const auto& c : cases) {
        CFilter f;
        c.set(f);
        EXPECT_EQ(f.GetFilterClause(), c.clause) << c.what;
        EXPECT_EQ(f.GetFilterParameters(), c.params) << c.what;
        // A filter is active exactly when its clause has text, so the empty case must report
        // false.
        EXPECT_EQ(f.FilterActive(), !c.clause.isEmpty()) << c.what;
    }
}

TEST(CFilterTest, ClearKeepsTheSortSettings)
{
    CFilter f;
    EXPECT_EQ(f.OrderBy(), 14);
    f.SetTitle(QStringLiteral("x"));
    f.SetMedium(-1);
    f.SetOrderBy(3);
    f.SetMostRecentFirst(true);
    EXPECT_TRUE(f.FilterActive());
    f.ClearFilter();
    EXPECT_FALSE(f.FilterActive());
    EXPECT_EQ(f.GetFilterClause(), QString());
    EXPECT_EQ(f.OrderBy(), 3);
    EXPECT_TRUE(f.MostRecentFirst());
}

class CFilterQueryTest : public recordtest::DatabaseTest {
protected:
    QStringList Titles(const CFilter& f)
    {
        // The clause and its parameters must come from the same filter state, as each question
        // mark takes the next value in the list.
        auto rs = Cn().Query(QStringLiteral("SELECT Title FROM Items ") + f.GetFilterClause() +
                                 QStringLiteral(" ORDER BY Title"),
                             f.GetFilterParameters());
        QStringList titles;
        for (; !rs.Eof(); rs.MoveNext())
            titles << rs.Field(0).toString();
        return titles;
    }
};

TEST_F(CFilterQueryTest, TitleWithApostropheOrPercentFindsTheItemsThatContainIt)
{
    Cn().Execute(QStringLiteral("INSERT INTO Items (CollectionID, Title, InventoryNumber) VALUES "
                                "(20, 'Driver''s cab', 'A-1'), (20, 'Drivers cab', 'A-2'), "
                                "(20, '50% off', 'B-1'), (20, 'Fifty off', 'B-2')"));
    CFilter f;
    f.SetTitle(QStringLiteral("'s cab"));
    EXPECT_EQ(Titles(f), QStringList{QStringLiteral("Driver's cab")});
    f.SetTitle(QStringLiteral("DRIVER"));
    // Upper case finds both titles, so the match ignores case. The apostrophe sorts before the
    // letter s, which puts "Driver's cab" first.
    EXPECT_EQ(Titles(f), (QStringList{QStringLiteral("Driver's cab"), QStringLiteral("Drivers cab")}));
    f.SetTitle(QStringLiteral("0%"));
    EXPECT_EQ(Titles(f), QStringList{QStringLiteral("50% off")});
    f.SetTitle(QStringLiteral("off"));
    f.SetInventoryNumber(QStringLiteral("-2"));
    // Both conditions must hold: "off" fits B-1 and B-2, "-2" fits A-2 and B-2, and only B-2 fits
    // both.
    EXPECT_EQ(Titles(f), QStringList{QStringLiteral("Fifty off")});
}

TEST(CItemDescTest, AbbreviationReadsInProperCase)
{
    CItemDesc d;
    d.SetItemID(42);
    // Blanks, tabs and line breaks start a new word; an apostrophe or a hyphen does not, so
    // "o'NEIL" gives "O'neil" and "BR-class" gives "Br-class".
    const struct {
        QString stored, shown;
    } cases[] = {
        {QStringLiteral("steam LOCO"), QStringLiteral("Steam Loco")},
        {QStringLiteral("o'NEIL\tmk2\r\nBR-class"), QStringLiteral("O'neil\tMk2\r\nBr-class")},
        {QString(), QString()},
    };
    for (const auto& c : cases) {
        d.SetItemAbbr(c.stored);
        EXPECT_EQ(d.ItemAbbr(), c.shown);
    }
    EXPECT_EQ(d.ItemID(), 42);
}

}  // namespace
