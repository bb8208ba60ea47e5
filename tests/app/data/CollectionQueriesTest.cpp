/*
 * Runs the query functions for collections, captions and look-up tables directly on the fixture's
 * connection. Each test inserts its own rows through the helpers, which return the new row's ID,
 * and then checks what the queries find. Most of the checks concern limits: whole names compared
 * without case, and rows of one collection kept apart from those of another.
 */
#include "RecordTestSupport.h"

#include "data/CaptionQueries.h"
#include "data/CollectionQueries.h"
#include "data/ItemFormQueries.h"
#include "platform/core/Values.h"

#include <QStringList>

namespace {

// Two owners for caption and category rows. The tests insert no Collections row for either, so
// only the CollectionID column tells their rows apart.
constexpr qint32 kMine = 9001;
constexpr qint32 kTheirs = 9002;

class CollectionQueriesTest : public recordtest::DatabaseTest {
protected:
    qint32 AddCollection(const QString& name, int type)
    {
        Cn().Execute(
            QStringLiteral(
                "INSERT INTO Collections (CollectionName, CollectionType, DateAdded) VALUES (?, ?, '20240301')"),
            {name, type});
        // The largest ID belongs to this row only until the next insert, so it is read at once.
        return MaxId(QStringLiteral("Collections"));
    }
    qint32 AddCaption(qint32 collection, const QString& field, const QString& caption)
    {
        Cn().Execute(QStringLiteral("INSERT INTO Captions (FieldName, Caption, CollectionID) VALUES (?, ?, ?)"),
                     {field, caption, collection});
        return MaxId(QStringLiteral("Captions"));
    }
    qint32 AddCategory(qint32 collection, const QString& name)
    {
        Cn().Execute(QStringLiteral("INSERT INTO Category (Category, CollectionID) VALUES (?, ?)"), {name, collection});
        return MaxId(QStringLiteral("Category"));
    }
};

// A name is taken by a collection whatever its letter case or the spaces
// stored around it.
TEST_F(CollectionQueriesTest, NameIsTakenInAnyCase)
{
    // Stored with blanks on both sides. "attic layout" must match after trimming and ignoring
    // case, while "Attic" is only part of the name and must count 0.
    const qint32 attic = AddCollection(QStringLiteral("  Attic Layout "), 1);
    const struct {
        QString name;
        int taken;
    } cases[] = {
        {QStringLiteral("attic layout"), 1},
        {QStringLiteral("ATTIC LAYOUT"), 1},
        {QStringLiteral("Attic"), 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CollectionQueries::NameTakenCount(Cn(), c.name).toInt(), c.taken) << c.name.toStdString();
    EXPECT_EQ(CollectionQueries::TypeOf(Cn(), attic).toInt(), 1);
    // An ID without a row gives Null, which a caller must tell apart from a real type number.
    EXPECT_TRUE(platform::IsNull(CollectionQueries::TypeOf(Cn(), attic + 1000)));
    EXPECT_EQ(CollectionQueries::CountWithId(Cn(), attic).toLongLong(), 1);
}

// A caption is taken by a row of the same collection in any case; other
// collections' rows do not count.
TEST_F(CollectionQueriesTest, CaptionIsTakenOnlyWithinTheCollection)
{
    AddCaption(kMine, QStringLiteral("Medium"), QStringLiteral("Gauge"));
    const qint32 shelf = AddCaption(kMine, QStringLiteral("Location"), QStringLiteral("Shelf"));
    AddCaption(kTheirs, QStringLiteral("Category"), QStringLiteral("Class"));

    EXPECT_EQ(CaptionQueries::CaptionTakenCount(Cn(), kMine, QStringLiteral("gauge")).toInt(), 1);
    // "Class" does exist, but under kTheirs, so the count for kMine stays 0.
    EXPECT_EQ(CaptionQueries::CaptionTakenCount(Cn(), kMine, QStringLiteral("Class")).toInt(), 0);

    // Rename works by row ID. The search that follows goes by the new caption and must lead back
    // to the unchanged field name.
    CaptionQueries::Rename(Cn(), shelf, QStringLiteral("Cupboard"));
    auto rs = CaptionQueries::FieldOfCaption(Cn(), QStringLiteral("Cupboard"), kMine);
    // Reading a field needs a current row, so an empty result ends the test here.
    ASSERT_FALSE(rs.Eof());
    EXPECT_EQ(rs.Field(0).toString(), QStringLiteral("Location"));
    EXPECT_TRUE(CaptionQueries::FieldOfCaption(Cn(), QStringLiteral("Cupboard"), kTheirs).Eof());
}

// The look-up lists give only the collection's own rows, by name, and a
// value of another collection's row is not found.
TEST_F(CollectionQueriesTest, LookupsStayWithinTheCollection)
{
    // Added in reverse alphabetical order, so the list below is right only if the query sorts.
    const qint32 tank = AddCategory(kMine, QStringLiteral("Tank engine"));
    AddCategory(kMine, QStringLiteral("Diesel"));
    const qint32 foreign = AddCategory(kTheirs, QStringLiteral("Coach"));

    QStringList names;
    // The text to show is the second column of each row, hence Field(1).
    for (auto rs = ItemFormQueries::LookupRows(Cn(), QStringLiteral("Category"), QStringLiteral("Category"), kMine);
         !rs.Eof(); rs.MoveNext())
        names << rs.Field(1).toString();
    EXPECT_EQ(names, (QStringList{QStringLiteral("Diesel"), QStringLiteral("Tank engine")}));

    // Asks for the Category text of the row whose ID is tank, within kMine.
    auto found = ItemFormQueries::LookupValue(Cn(), QStringLiteral("Category"), QStringLiteral("ID"),
                                              QStringLiteral("Category"), tank, kMine);
    ASSERT_FALSE(found.Eof());
    EXPECT_EQ(found.Field(0).toString(), QStringLiteral("Tank engine"));
    // The same call with an ID that exists but belongs to kTheirs finds no row.
    EXPECT_TRUE(ItemFormQueries::LookupValue(Cn(), QStringLiteral("Category"), QStringLiteral("ID"),
                                             QStringLiteral("Category"), foreign, kMine)
                    .Eof());
}

}  // namespace
