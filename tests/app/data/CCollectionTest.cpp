/*
 * Tests collections, their list, and the caption sets that map field names to the captions of one
 * collection. Rows are mostly planted with SQL, so that loading is tested apart from saving, and
 * the effects of a save or delete are read back the same way. Several cases turn on names or
 * captions that differ only in case: lookups ignore case, yet such entries must load and keep
 * their own spelling. The expected values also rely on collections and captions that the test
 * database holds before a test adds its own.
 */
#include "RecordTestSupport.h"

#include "data/CCaptionSet.h"
#include "data/CCollection.h"
#include "data/CCollections.h"
#include "platform/core/Values.h"

#include <QStringList>

using recordtest::ErrorOf;

namespace {

class CCollectionTest : public recordtest::DatabaseTest {
protected:
    // Inserts the row directly, which allows types and Null thumb paths to be planted without
    // going through CCollection. Leaving out the thumb argument stores Null.
    qint32 AddCollection(const QString& name, int type, const QVariant& thumb = QVariant())
    {
        Cn().Execute(QStringLiteral("INSERT INTO Collections (CollectionName, CollectionType, ThumbPath, DateAdded) "
                                    "VALUES (?, ?, ?, '20240301')"),
                     {name, type, thumb});
        return MaxId(QStringLiteral("Collections"));
    }
    // Collects the names in the order the list enumerates them, so one comparison checks both
    // membership and sorting.
    static QStringList Names(const CCollections& list)
    {
        QStringList names;
        for (const auto& c : list.NewEnum())
            names << c->CollectionName();
        return names;
    }
};

TEST_F(CCollectionTest, LoadAllListsEachTypeInNameOrder)
{
    // Inserted out of order and with one lower-case name: "alpine" must sort before "Branch
    // lines", which a comparison by character code would reverse.
    AddCollection(QStringLiteral("Zeppelins"), 5);
    AddCollection(QStringLiteral("alpine"), 4);
    AddCollection(QStringLiteral("Branch lines"), 3);
    AddCollection(QStringLiteral("Untyped"), 0);
    AddCollection(QStringLiteral("Sightings"), 2);
    AddCollection(QStringLiteral("Attic layout"), 1);
    // Types 1 and 2 select just their own rows. Type 4 also brings in types 3 and 5, and type 0
    // brings in those three plus the untyped row, but neither 1 nor 2. "Layouts" is not added
    // above; it is already in the test database.
    const struct {
        qint16 type;
        QStringList names;
    } cases[] = {
        {1, {QStringLiteral("Attic layout"), QStringLiteral("Layouts")}},
        {2, {QStringLiteral("Sightings")}},
        {4, {QStringLiteral("alpine"), QStringLiteral("Branch lines"), QStringLiteral("Zeppelins")}},
        {0,
         {QStringLiteral("alpine"), QStringLiteral("Branch lines"), QStringLiteral("Untyped"),
          QStringLiteral("Zeppelins")}},
    };
    for (const auto& c : cases) {
        CCollections list;
        list.LoadAll(c.type);
        EXPECT_EQ(Names(list), c.names) << "type " << c.type;
        for (const auto& member : list.NewEnum()) {
            // LoadAll keys members by "C" and the ID. The "P" plus name key belongs to Load, so
            // here it finds nothing, and an unknown key gives a null pointer instead of an error.
            EXPECT_EQ(list.Item(QStringLiteral("C%1").arg(member->ID())), member);
            EXPECT_EQ(list.Item(QStringLiteral("P") + member->CollectionName()), nullptr);
            EXPECT_FALSE(member->IsEditing());
        }
    }
}

TEST_F(CCollectionTest, LoadKeysByNameAndNamesDifferingInCaseStillOpen)
{
    const qint32 upper = AddCollection(QStringLiteral("Steam"), 4);
    const qint32 lower = AddCollection(QStringLiteral("steam"), 4);
    CCollections list;
    list.Load(upper);
    ASSERT_EQ(list.Count(), 1);
    // The key is "P" plus the name and is matched without regard to case, so "PSTEAM" finds
    // "Steam".
    EXPECT_EQ(list.Item(QStringLiteral("PSTEAM"))->ID(), upper);
    // "Psteam" collides with the key already held, but the second collection must still be added
    // without an error. It is then reached by position, and the first one keeps the key.
    EXPECT_EQ(ErrorOf([&] { list.Load(lower); }), 0);
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Item(2)->ID(), lower);
}

TEST_F(CCollectionTest, FieldsRoundTripAndNameLength)
{
    CCollection c;
    c.BeginEdit();
    const QString name255(255, QLatin1Char('n'));
    c.SetCollectionName(name255);
    // Caught by hand because the description and the empty source are checked along with the error
    // number.
    try {
        c.SetCollectionName(QString(256, QLatin1Char('n')));
        FAIL() << "256 characters were accepted";
    } catch (const platform::ComError& e) {
        EXPECT_EQ(e.Number(), platform::errors::StringTooLong);
        EXPECT_EQ(e.Description(), QStringLiteral("String value too long"));
        EXPECT_EQ(e.Source(), QString());
    }
    // The refused value must leave the earlier one in place: 255 characters are accepted, 256 are
    // not, and nothing is cut to fit.
    EXPECT_EQ(c.CollectionName(), name255);
    c.SetDescription(QStringLiteral("  Narrow gauge  "));
    c.SetDateAdded(QStringLiteral("20240315"));
    c.SetCollectionType(4);
    c.SetThumbPath(QString());
    c.SetDefault(true);
    c.ApplyEdit();
    // The new ID is the AutoNumber of the new row; an empty path stays empty (Null).
    EXPECT_EQ(c.ID(), MaxId(QStringLiteral("Collections")));
    EXPECT_TRUE(
        platform::IsNull(Cn().Scalar(QStringLiteral("SELECT ThumbPath FROM Collections WHERE ID = ?"), {c.ID()})));

    CCollection read;
    read.Load(c.ID());
    EXPECT_EQ(read.CollectionName(), name255);
    EXPECT_EQ(read.Description(), QStringLiteral("Narrow gauge"));
    EXPECT_EQ(read.DateAdded(), QStringLiteral("20240315"));
    EXPECT_EQ(read.CollectionType(), 4);
    EXPECT_TRUE(read.Default());
    EXPECT_EQ(read.ThumbPath(), QString());
    EXPECT_EQ(read.CountItems(), 0);
}

TEST_F(CCollectionTest, DefaultOutsideAnEditAndAnEmptiedPathKeepsTheStoredOne)
{
    const qint32 id = AddCollection(QStringLiteral("Steam"), 4, QStringLiteral("/pictures/steam.jpg"));
    // Two items give CountItems something to count. The count comes from the Items rows that carry
    // the collection's ID.
    Cn().Execute(QStringLiteral("INSERT INTO Items (CollectionID, Title) VALUES (?, 'A'), (?, 'B')"), {id, id});
    CCollection c;
    c.Load(id);
    EXPECT_EQ(c.CountItems(), 2);
    // The default flag can be set without BeginEdit: it marks the record dirty but does not open
    // an edit. The change must then last through the BeginEdit below and reach the row.
    c.SetDefault(true);
    EXPECT_TRUE(c.IsDirty());
    EXPECT_FALSE(c.IsEditing());
    c.BeginEdit();
    // On an existing row an empty path is not written, so the stored path stays. A caller cannot
    // clear a thumb path this way.
    c.SetThumbPath(QString());
    c.ApplyEdit();
    EXPECT_EQ(Cn().Scalar(QStringLiteral("SELECT ThumbPath FROM Collections WHERE ID = ?"), {id}).toString(),
              QStringLiteral("/pictures/steam.jpg"));
    EXPECT_TRUE(platform::ToBool(Cn().Scalar(QStringLiteral("SELECT [Default] FROM Collections WHERE ID = ?"), {id})));
}

TEST_F(CCollectionTest, LoadOfAMissingRowKeepsTheAskedId)
{
    CCollection c;
    // No error is raised for a missing row. The record takes the asked ID, counts as not new and
    // has empty fields, so IsNew cannot tell a caller whether the row exists.
    c.Load(999);
    EXPECT_FALSE(c.IsNew());
    EXPECT_EQ(c.ID(), 999);
    EXPECT_EQ(c.CollectionName(), QString());
    EXPECT_EQ(c.CollectionType(), 0);
    EXPECT_FALSE(c.Default());
}

TEST_F(CCollectionTest, DeleteRemovesItsCollectionFieldAndCaptionRowsOnly)
{
    const qint32 id = AddCollection(QStringLiteral("Steam"), 4);
    auto& cn = Cn();
    // One row in each table that refers to the collection. Captions and HTMLFields rows go with
    // it, while the Items and Category rows stay behind with the ID of a deleted collection.
    cn.Execute(QStringLiteral("INSERT INTO Captions (FieldName, Caption, CollectionID) VALUES ('Title', 'Name', ?)"),
               {id});
    cn.Execute(QStringLiteral("INSERT INTO HTMLFields (FieldName, CollectionID, OrderBy) VALUES ('Title', ?, 1)"),
               {id});
    cn.Execute(QStringLiteral("INSERT INTO Items (CollectionID, Title) VALUES (?, 'Kept')"), {id});
    cn.Execute(QStringLiteral("INSERT INTO Category (Category, CollectionID) VALUES ('Kept', ?)"), {id});
    CCollection c;
    c.Load(id);
    c.BeginEdit();
    c.Delete();
    c.ApplyEdit();
    const QString mine = QStringLiteral("CollectionID = %1").arg(id);
    EXPECT_EQ(Rows(QStringLiteral("Collections"), QStringLiteral("ID = %1").arg(id)), 0);
    EXPECT_EQ(Rows(QStringLiteral("Captions"), mine), 0);
    EXPECT_EQ(Rows(QStringLiteral("HTMLFields"), mine), 0);
    EXPECT_EQ(Rows(QStringLiteral("Items"), mine), 1);
    EXPECT_EQ(Rows(QStringLiteral("Category"), mine), 1);
    // The captions of another collection must remain, which shows that the delete is limited to
    // the one ID.
    EXPECT_GT(Rows(QStringLiteral("Captions"), QStringLiteral("CollectionID = 4")), 0);
}

class CCaptionSetTest : public recordtest::DatabaseTest { };

TEST_F(CCaptionSetTest, LoadsBothWaysAndAnswersEmptyForUnknownNames)
{
    CCaptionSet set;
    set.Save();  // never loaded: nothing happens
    set.LoadForCollection(4);
    EXPECT_EQ(set.CollectionID(), 4);
    // One entry is expected for each Captions row of the collection.
    EXPECT_EQ(set.Count(), Rows(QStringLiteral("Captions"), QStringLiteral("CollectionID = 4")));
    const QString caption =
        Cn().Scalar(QStringLiteral("SELECT Caption FROM Captions WHERE CollectionID = 4 AND FieldName = 'Title'"))
            .toString();
    // Lookups ignore case in both directions. The reverse lookup answers with the field name as
    // stored, "Title", even though the caption is passed in upper case.
    EXPECT_EQ(set.Caption(QStringLiteral("title")), caption);
    EXPECT_EQ(set.FieldName(caption.toUpper()), QStringLiteral("Title"));
    EXPECT_EQ(set.Caption(QStringLiteral("Nonsense")), QString());
    EXPECT_EQ(set.FieldName(QStringLiteral("Nonsense")), QString());
}

TEST_F(CCaptionSetTest, CaptionsDifferingOnlyInCaseStillLoadAndSaveUnchanged)
{
    auto& cn = Cn();
    // The doubled apostrophes are SQL quoting for a single one. The Title and Artist captions are
    // equal once case is ignored, so they compete for the same reverse lookup.
    cn.Execute(
        QStringLiteral("INSERT INTO Captions (FieldName, Caption, CollectionID) VALUES "
                       "('Title', 'Maker''s name', 30), ('Artist', 'maker''s NAME', 30), ('Medium', 'Paint', 30)"));
    CCaptionSet set;
    ASSERT_EQ(ErrorOf([&] { set.LoadForCollection(30); }), 0);
    EXPECT_EQ(set.CollectionID(), 30);
    EXPECT_EQ(set.Caption(QStringLiteral("Artist")), QStringLiteral("maker's NAME"));
    // The two captions both match, and the field loaded first wins. Artist can still be looked up
    // by its field name, with its own spelling, as the line above checks.
    EXPECT_EQ(set.FieldName(QStringLiteral("MAKER'S NAME")), QStringLiteral("Title"));
    // A caption with an apostrophe is found in the database too.
    EXPECT_EQ(set.FieldNameForCaption(30, QStringLiteral("Maker's name")), QStringLiteral("Title"));
    EXPECT_EQ(set.FieldNameForCaption(30, QStringLiteral("Absent")), QString());

    // Saving an unchanged set must write back the same three rows. Reading them by ID also checks
    // that their order is kept, and the exact text shows that neither of the two similar captions
    // has replaced the other.
    set.Save();
    auto rs = cn.Query(QStringLiteral("SELECT FieldName, Caption FROM Captions WHERE CollectionID = 30 ORDER BY ID"));
    QStringList rows;
    for (; !rs.Eof(); rs.MoveNext())
        rows << rs.Field(0).toString() + QLatin1Char('=') + rs.Field(1).toString();
    EXPECT_EQ(rows, (QStringList{QStringLiteral("Title=Maker's name"), QStringLiteral("Artist=maker's NAME"),
                                 QStringLiteral("Medium=Paint")}));
}

TEST_F(CCaptionSetTest, FailedSaveLeavesTheStoredCaptions)
{
    CCaptionSet set;
    set.LoadForCollection(14);
    const qint64 before = Rows(QStringLiteral("Captions"), QStringLiteral("CollectionID = 14"));
    // Without any rows the final comparison would be 0 against 0 and prove nothing.
    ASSERT_GT(before, 0);
    // The insert of the Medium caption fails, so Save breaks off partway. RAISE(ABORT) undoes just
    // the statement that failed; whatever Save changed before it has to be rolled back by Save for
    // the count to match. The collection needs a Medium caption, or the trigger would not fire.
    Cn().Execute(QStringLiteral("CREATE TRIGGER fail_insert BEFORE INSERT ON Captions WHEN NEW.FieldName = 'Medium' "
                                "BEGIN SELECT RAISE(ABORT, 'injected failure'); END"));
    EXPECT_NE(ErrorOf([&] { set.Save(); }), 0);
    EXPECT_EQ(Rows(QStringLiteral("Captions"), QStringLiteral("CollectionID = 14")), before);
}

}  // namespace
