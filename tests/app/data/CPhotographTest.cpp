/*
 * Checks photograph records and their list: text limits, storage in the Photographs table, the
 * choice of picture to show and access by key. Texts are stored padded with blanks to their full
 * column width and trimmed on loading, which matters to anything that reads the table directly. A
 * picture comes from the record's path, with a stand-by image taking over when that file is
 * missing. The list is loaded for one item in title order and is reached by position or by a key
 * made from the title.
 */
#include "ChildRecordTestSupport.h"

#include "data/CPhotograph.h"
#include "data/CPhotographs.h"
#include "platform/sys/ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QImage>

using childrecordtest::ExpectLengthRule;
using recordtest::ErrorOf;

namespace {

class CPhotographTest : public recordtest::DatabaseTest {
protected:
    // A stored photograph of `pennetId`; returns its ID.
    qint32 AddPhoto(qint32 pennetId, const QString& title)
    {
        CPhotograph photo;
        photo.BeginEdit();
        photo.SetPennetID(pennetId);
        photo.SetTitle(title);
        photo.ApplyEdit();
        return photo.ID();
    }
};

TEST_F(CPhotographTest, TextLimitsAndTheirErrors)
{
    using childrecordtest::kDescriptionRule;
    using childrecordtest::kSourceRule;
    // One record in one open edit serves all four checks, since the texts can be set only during
    // an edit.
    CPhotograph photo;
    photo.BeginEdit();
    ExpectLengthRule(
        photo, {"Title", 50, kSourceRule, {}}, [&](auto v) { photo.SetTitle(v); }, [&] { return photo.Title(); });
    ExpectLengthRule(
        photo, {"Notes", 255, kSourceRule, {}}, [&](auto v) { photo.SetNotes(v); }, [&] { return photo.Notes(); });
    ExpectLengthRule(
        photo, {"Path", 255, kSourceRule, {}}, [&](auto v) { photo.SetPath(v); }, [&] { return photo.Path(); });
    // This limit is reported differently from the others: the rule text is expected in the last
    // place, and the third is left empty.
    ExpectLengthRule(
        photo, {"PhotoDescription", 255, QString(), kDescriptionRule}, [&](auto v) { photo.SetPhotoDescription(v); },
        [&] { return photo.PhotoDescription(); });
}

TEST_F(CPhotographTest, WritesPaddedTextsAndReadsThemTrimmed)
{
    CPhotograph photo;
    photo.BeginEdit();
    photo.SetPennetID(7);
    photo.SetTitle(QStringLiteral(" Front view "));
    photo.SetNotes(QStringLiteral("Taken 1998"));
    photo.SetPhotoDescription(QStringLiteral("Green livery"));
    photo.SetPath(QStringLiteral("/photos/a.jpg"));
    photo.ApplyEdit();
    ASSERT_EQ(photo.ID(), MaxId(QStringLiteral("Photographs")));

    auto rs = Cn().Query(QStringLiteral("SELECT * FROM Photographs WHERE ID = ?"), {photo.ID()});
    // Padding keeps the blanks already there: " Front view " has 12 characters and gets 38 more to
    // reach 50. Only loading removes them, at both ends.
    EXPECT_EQ(rs.Field(QStringLiteral("Title")).toString(), QStringLiteral(" Front view ").leftJustified(50));
    EXPECT_EQ(rs.Field(QStringLiteral("Notes")).toString().size(), 255);
    EXPECT_EQ(rs.Field(QStringLiteral("PhotoDescription")).toString().size(), 255);
    EXPECT_EQ(rs.Field(QStringLiteral("Path")).toString(), QStringLiteral("/photos/a.jpg").leftJustified(255));

    CPhotograph again;
    again.Load(photo.ID());
    EXPECT_EQ(again.Title(), QStringLiteral("Front view"));
    EXPECT_EQ(again.Notes(), QStringLiteral("Taken 1998"));
    EXPECT_EQ(again.PhotoDescription(), QStringLiteral("Green livery"));
    EXPECT_EQ(again.Path(), QStringLiteral("/photos/a.jpg"));
    EXPECT_EQ(again.PennetID(), 7);
    EXPECT_FALSE(again.DefaultPhoto());
}

TEST_F(CPhotographTest, DefaultPhotoIsWritableOutsideAnEdit)
{
    const qint32 id = AddPhoto(3, QStringLiteral("Side"));
    CPhotograph photo;
    photo.Load(id);
    // The mark may change without BeginEdit and makes the record dirty at once, while the title
    // below is refused in the same state.
    photo.SetDefaultPhoto(true);
    EXPECT_TRUE(photo.IsDirty());
    EXPECT_EQ(ErrorOf([&] { photo.SetTitle(QStringLiteral("x")); }), platform::errors::ObjectDoesNotSupportAction);
    // Starting the edit must not discard the mark set before it, as the save that follows has to
    // write it.
    photo.BeginEdit();
    photo.ApplyEdit();
    EXPECT_TRUE(Cn().Scalar(QStringLiteral("SELECT DefaultPhoto FROM Photographs WHERE ID = ?"), {id}).toBool());
}

TEST_F(CPhotographTest, LoadOfAnIdWithoutRowKeepsThatIdAndNoError)
{
    CPhotograph photo;
    // No error is raised, and the record holds the requested ID with empty fields; the ID alone
    // does not prove that a row exists.
    photo.Load(4242);
    EXPECT_FALSE(photo.IsNew());
    EXPECT_EQ(photo.ID(), 4242);
    EXPECT_EQ(photo.PennetID(), 0);
    EXPECT_EQ(photo.Title(), QString());
    EXPECT_FALSE(photo.DefaultPhoto());
}

TEST_F(CPhotographTest, ASecondApplyUpdatesTheInsertedRow)
{
    CPhotograph photo;
    photo.BeginEdit();
    photo.SetTitle(QStringLiteral("First"));
    photo.ApplyEdit();
    // The first save has given the record its ID, so this edit must change that row and not add
    // another.
    photo.BeginEdit();
    photo.SetTitle(QStringLiteral("Second"));
    photo.ApplyEdit();
    EXPECT_EQ(Rows(QStringLiteral("Photographs")), 1);
    // Trim is needed because the column holds the title padded with blanks.
    EXPECT_EQ(Cn().Scalar(QStringLiteral("SELECT Trim(Title) FROM Photographs WHERE ID = ?"), {photo.ID()}).toString(),
              QStringLiteral("Second"));
}

TEST_F(CPhotographTest, LoadCustomPicture)
{
    const QString folder = platform::sys::ProgramFolder();
    // The stand-by picture as the program folder ships it.
    const QString standByPath = folder + QStringLiteral("/openweb800/form/noimage.gif");
    // The test deletes this picture near its end, so it is copied from the built program folder
    // whenever it is absent.
    if (!QFile::exists(standByPath)) {
        ASSERT_TRUE(QDir(folder).mkpath(QStringLiteral("openweb800/form")));
        ASSERT_TRUE(QFile::copy(testsupport::BuiltProgramFolder() + QStringLiteral("/openweb800/form/noimage.gif"),
                                standByPath));
    }
    const QImage standBy(standByPath);
    ASSERT_FALSE(standBy.isNull());

    // The size of 4 by 3 is what identifies this picture when it is loaded again.
    QImage red(4, 3, QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(folder + QStringLiteral("/red.png")));
    // Opening for writing is enough to create an empty file; the temporary object closes it at the
    // end of the statement.
    QFile(folder + QStringLiteral("/empty.jpg")).open(QIODevice::WriteOnly);
    QFile text(folder + QStringLiteral("/notes.jpg"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a picture at all\n");
    text.close();

    // The stand-by picture replaces only a file that is missing. A file that exists but cannot be
    // read as an image, such as an empty one or plain text, gives a null image instead.
    enum Expected { Picture, StandBy, Nothing };
    const struct {
        const char* path;
        Expected expected;
    } cases[] = {
        {"/red.png", Picture},   {"/missing.jpg", StandBy}, {"/no/such/folder/a.jpg", StandBy},
        {"/empty.jpg", Nothing}, {"/notes.jpg", Nothing},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        CPhotograph photo;
        photo.BeginEdit();
        photo.SetPath(folder + QLatin1String(c.path));
        const QImage picture = photo.LoadCustomPicture();
        switch (c.expected) {
        case Picture:
            EXPECT_EQ(picture.size(), QSize(4, 3));
            break;
        case StandBy:
            EXPECT_EQ(picture, standBy);
            break;
        case Nothing:
            EXPECT_TRUE(picture.isNull());
            break;
        }
    }

    // Without the stand-by picture a missing file is an error for the caller.
    ASSERT_TRUE(QFile::remove(standByPath));
    CPhotograph photo;
    photo.BeginEdit();
    photo.SetPath(folder + QStringLiteral("/missing.jpg"));
    // With neither file to be found, the call raises an error and does not return a null image, so
    // a caller has to handle both outcomes.
    EXPECT_NE(ErrorOf([&] { photo.LoadCustomPicture(); }), 0);
}

TEST_F(CPhotographTest, ListLoadsInTitleOrderCountsAndRemovesAll)
{
    // Saved in the reverse of title order, so finding "Cab" first shows that the list sorts.
    AddPhoto(5, QStringLiteral("Rear"));
    AddPhoto(5, QStringLiteral("Cab"));
    AddPhoto(6, QStringLiteral("Other item"));
    CPhotographs list;
    EXPECT_EQ(list.Count2(5), 2);
    EXPECT_EQ(list.Count2(99), 0);
    list.Load(5);
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Item(1)->Title(), QStringLiteral("Cab"));
    // The key is the letter P followed by the trimmed title, and case is ignored; an unknown key
    // gives a null pointer and no error.
    EXPECT_EQ(list.Item(QStringLiteral("prear"))->Title(), QStringLiteral("Rear"));
    EXPECT_EQ(list.Item(QStringLiteral("PNone")), nullptr);

    // Removes the rows from the table as well as the entries in memory, but only those of the item
    // that was loaded.
    list.RemoveAll();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(Rows(QStringLiteral("Photographs"), QStringLiteral("PennetID = 5")), 0);
    EXPECT_EQ(Rows(QStringLiteral("Photographs"), QStringLiteral("PennetID = 6")), 1);
}

TEST_F(CPhotographTest, TitlesDifferingOnlyInCaseStillLoad)
{
    AddPhoto(5, QStringLiteral("Cab"));
    AddPhoto(5, QStringLiteral("CAB"));
    AddPhoto(5, QStringLiteral("Dome"));
    CPhotographs list;
    list.Load(5);
    ASSERT_EQ(list.Count(), 3);
    // "Cab" and "CAB" make the same key, yet both entries are in the list; one of them answers to
    // the key, and position reaches each.
    EXPECT_NE(list.Item(QStringLiteral("PCab")), nullptr);
    EXPECT_EQ(list.Item(3)->Title(), QStringLiteral("Dome"));

    // Adding a photograph under a key the list holds is still refused, and so
    // is loading the same item's photographs twice.
    auto duplicate = std::make_shared<CPhotograph>();
    duplicate->BeginEdit();
    duplicate->SetTitle(QStringLiteral("dome"));
    EXPECT_EQ(ErrorOf([&] { list.Add(duplicate); }), platform::errors::KeyAlreadyAssociated);
    // Load adds to what the list holds and does not empty it first, so the repeated keys clash.
    // The count shows that neither refusal left an extra entry behind.
    EXPECT_EQ(ErrorOf([&] { list.Load(5); }), platform::errors::KeyAlreadyAssociated);
    EXPECT_EQ(list.Count(), 3);
}

}  // namespace
