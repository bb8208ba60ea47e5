/*
 * Exercises the artist record and its list against a test database. A record is changed between
 * BeginEdit and ApplyEdit, and the result is then checked twice: by SQL on the Artists row, which
 * shows the stored form, and through a second record that loads the same ID, which shows the form
 * handed to callers. The two differ for the name, which is stored padded and read back trimmed.
 */
#include "ChildRecordTestSupport.h"

#include "data/CArtist.h"
#include "data/CArtists.h"

using childrecordtest::ExpectLengthRule;
using recordtest::ErrorOf;

namespace {

class CArtistTest : public recordtest::DatabaseTest {
protected:
    // Goes through the record class rather than plain SQL, so the row has the padding and trimming
    // of a real save. The ID is read after ApplyEdit, since the save is what assigns it.
    qint32 AddArtist(qint32 collectionId, const QString& name)
    {
        CArtist artist;
        artist.BeginEdit();
        artist.SetCollectionID(collectionId);
        artist.SetName(name);
        artist.ApplyEdit();
        return artist.ID();
    }
};

TEST_F(CArtistTest, NameIsHeldAtItsWidthAndLimited)
{
    CArtist artist;
    artist.BeginEdit();
    ExpectLengthRule(
        artist, {"Name", 75, childrecordtest::kSourceRule, {}}, [&](auto v) { artist.SetName(v); },
        [&] { return artist.Name(); });

    const qint32 id = AddArtist(3, QStringLiteral(" Cuneo "));
    // The leading space is stored too: " Cuneo " is 7 characters, so 68 spaces follow to fill 75.
    // Load strips both ends.
    EXPECT_EQ(Cn().Scalar(QStringLiteral("SELECT Name FROM Artists WHERE ID = ?"), {id}).toString(),
              QStringLiteral(" Cuneo ").leftJustified(75));
    CArtist again;
    again.Load(id);
    EXPECT_EQ(again.Name(), QStringLiteral("Cuneo"));
}

TEST_F(CArtistTest, RoundTripOfEveryField)
{
    CArtist artist;
    artist.BeginEdit();
    artist.SetCollectionID(3);
    artist.SetName(QStringLiteral("Terence Cuneo"));
    // The leading blank is part of the date and must survive the round trip, unlike the blanks
    // around the description and other works, which are trimmed.
    artist.SetDOB(QStringLiteral(" 1907091"));
    artist.SetDOD(QStringLiteral("19960103"));
    artist.SetDescription(QStringLiteral("  Painter of railways  "));
    artist.SetOtherWorks(QStringLiteral(" Coronation "));
    // Longer than the field takes: the 40000 characters are cut to 32760 without an error, already
    // in the saved record and not just after a reload.
    artist.SetRelatedWebSite(QString(40000, QLatin1Char('w')));
    artist.SetPicturePath(QStringLiteral("/pictures/cuneo.jpg"));
    artist.ApplyEdit();
    EXPECT_EQ(artist.ID(), MaxId(QStringLiteral("Artists")));
    EXPECT_EQ(artist.RelatedWebSite().size(), 32760);
    EXPECT_EQ(Cn().Scalar(QStringLiteral("SELECT Description FROM Artists WHERE ID = ?"), {artist.ID()}).toString(),
              QStringLiteral("Painter of railways"));

    CArtist again;
    again.Load(artist.ID());
    EXPECT_EQ(again.CollectionID(), 3);
    EXPECT_EQ(again.DOB(), QStringLiteral(" 1907091"));  // dates come back as held
    EXPECT_EQ(again.DOD(), QStringLiteral("19960103"));
    EXPECT_EQ(again.Description(), QStringLiteral("Painter of railways"));
    EXPECT_EQ(again.OtherWorks(), QStringLiteral("Coronation"));
    EXPECT_EQ(again.RelatedWebSite(), QString(32760, QLatin1Char('w')));
    EXPECT_EQ(again.PicturePath(), QStringLiteral("/pictures/cuneo.jpg"));

    // Changing the description alone keeps the picture path in the row.
    again.BeginEdit();
    again.SetDescription(QStringLiteral("Changed"));
    again.ApplyEdit();
    EXPECT_EQ(Cn().Scalar(QStringLiteral("SELECT Image FROM Artists WHERE ID = ?"), {artist.ID()}).toString(),
              QStringLiteral("/pictures/cuneo.jpg"));
}

TEST_F(CArtistTest, PicturePathIsWritableOutsideAnEdit)
{
    const qint32 id = AddArtist(3, QStringLiteral("Shepherd"));
    // Puts a real Null in the column, so that Load is seen to turn it into an empty string.
    Cn().Execute(QStringLiteral("UPDATE Artists SET Image = NULL WHERE ID = ?"), {id});
    CArtist artist;
    artist.Load(id);
    EXPECT_EQ(artist.PicturePath(), QString());
    // The picture path is accepted without BeginEdit and marks the record dirty, while the date
    // setter below raises an error in the same state.
    artist.SetPicturePath(QStringLiteral("/p/shepherd.png"));
    EXPECT_TRUE(artist.IsDirty());
    EXPECT_EQ(ErrorOf([&] { artist.SetDOB(QStringLiteral("19310101")); }),
              platform::errors::ObjectDoesNotSupportAction);
    // The path was set before this BeginEdit, so starting the edit must keep the pending value for
    // ApplyEdit to write.
    artist.BeginEdit();
    artist.ApplyEdit();
    EXPECT_EQ(Cn().Scalar(QStringLiteral("SELECT Image FROM Artists WHERE ID = ?"), {id}).toString(),
              QStringLiteral("/p/shepherd.png"));
}

TEST_F(CArtistTest, ListHoldsTheCurrentCollectionsArtistsInNameOrder)
{
    // Added in reverse name order, so the expected order cannot come from the order of insertion.
    // The artist in collection 22 must stay out of the list.
    AddArtist(21, QStringLiteral("Shepherd"));
    AddArtist(21, QStringLiteral("Cuneo"));
    AddArtist(22, QStringLiteral("Elsewhere"));

    CArtists none;
    none.Load(23);
    EXPECT_EQ(none.Count(), 0);

    CArtists artists;
    artists.Load(21);
    ASSERT_EQ(artists.Count(), 2);
    // Positions count from 1.
    EXPECT_EQ(artists.Item(1)->Name(), QStringLiteral("Cuneo"));
    EXPECT_EQ(artists.Item(2)->Name(), QStringLiteral("Shepherd"));
}

}  // namespace
