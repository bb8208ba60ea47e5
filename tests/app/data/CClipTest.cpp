/*
 * Covers clips and documents, two record types that hang off a Pennet ID and share the same edit,
 * save and load cycle. Records are saved through their setters and then compared with the raw row,
 * with a freshly loaded record, or with the list classes that gather the rows of one Pennet ID.
 * The clip type gets its own tests because saving derives it from the path, whatever was set
 * before.
 */
#include "ChildRecordTestSupport.h"

#include "data/CClip.h"
#include "data/CClips.h"
#include "data/CDocument.h"
#include "data/CDocuments.h"

using childrecordtest::ExpectLengthRule;
using childrecordtest::kSourceRule;
using recordtest::ErrorOf;

namespace {

class CClipTest : public recordtest::DatabaseTest {
protected:
    // Serves both CClip and CDocument, which have these setters in common. The returned ID is
    // needed to build the keys that the list tests look up.
    template <typename Record>
    qint32 Add(qint32 pennetId, const QString& title, const QString& path)
    {
        Record record;
        record.BeginEdit();
        record.SetPennetID(pennetId);
        record.SetTitle(title);
        record.SetPath(path);
        record.ApplyEdit();
        return record.ID();
    }
};

TEST_F(CClipTest, ClipTypeFollowsTheFileEndingInAnyCase)
{
    // A path ending in .wav gives "A" in any mix of case, even with trailing blanks after it.
    // Anything else gives "V", including "av", which is shorter than the ending itself, and an
    // empty path.
    const struct {
        const char* path;
        const char* type;
    } cases[] = {
        {"/sounds/horn.wav", "A"},
        {"/sounds/Horn.WAV", "A"},
        {"/sounds/whistle.Wav  ", "A"},
        {"/films/run.avi", "V"},
        {"/films/run.mpg", "V"},
        {"av", "V"},
        {"", "V"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        CClip clip;
        clip.BeginEdit();
        clip.SetPath(QLatin1String(c.path));
        // Sets the opposite of the expected type first, so the test passes only if ApplyEdit works
        // the type out from the path. For horn.wav the clip is set to "V" and must come out as
        // "A", in the record and in the row.
        clip.SetClipType(c.type == QLatin1String("A") ? QStringLiteral("V") : QStringLiteral("A"));
        clip.ApplyEdit();
        EXPECT_EQ(clip.ClipType(), QLatin1String(c.type));
        EXPECT_EQ(Cn().Scalar(QStringLiteral("SELECT Type FROM Clips WHERE ID = ?"), {clip.ID()}).toString(),
                  QLatin1String(c.type));
    }
}

TEST_F(CClipTest, ClipTypeKeepsOneUpperCaseCharacter)
{
    CClip clip;
    // A new clip starts as "A", before any edit.
    EXPECT_EQ(clip.ClipType(), QStringLiteral("A"));
    clip.BeginEdit();
    clip.SetClipType(QStringLiteral("video"));
    EXPECT_EQ(clip.ClipType(), QStringLiteral("V"));
    // An empty value becomes a single blank, so the type is still one character long.
    clip.SetClipType(QString());
    EXPECT_EQ(clip.ClipType(), QStringLiteral(" "));
    EXPECT_TRUE(clip.IsDirty());
}

TEST_F(CClipTest, TextLimitsAndTheirErrors)
{
    CClip clip;
    clip.BeginEdit();
    ExpectLengthRule(
        clip, {"Title", 50, kSourceRule, {}}, [&](auto v) { clip.SetTitle(v); }, [&] { return clip.Title(); });
    ExpectLengthRule(
        clip, {"Description", 255, kSourceRule, {}}, [&](auto v) { clip.SetDescription(v); },
        [&] { return clip.Description(); });
    ExpectLengthRule(
        clip, {"Path", 255, kSourceRule, {}}, [&](auto v) { clip.SetPath(v); }, [&] { return clip.Path(); });
    CDocument document;
    document.BeginEdit();
    // DocumentType expects a source and description of its own when the text is too long, where
    // the other fields here share kSourceRule and leave the description empty.
    ExpectLengthRule(
        document, {"DocumentType", 125, QStringLiteral("DocumentType"), childrecordtest::kDescriptionRule},
        [&](auto v) { document.SetDocumentType(v); }, [&] { return document.DocumentType(); });
    ExpectLengthRule(
        document, {"Title", 50, kSourceRule, {}}, [&](auto v) { document.SetTitle(v); },
        [&] { return document.Title(); });
}

TEST_F(CClipTest, SavesDescriptionPaddedAndTitleAndPathTrimmed)
{
    CDocument document;
    document.BeginEdit();
    document.SetPennetID(4);
    document.SetTitle(QStringLiteral("  Manual "));
    document.SetDescription(QStringLiteral(" Service manual "));
    document.SetPath(QStringLiteral(" /docs/manual.pdf "));
    document.SetDocumentType(QStringLiteral("Booklet"));
    document.ApplyEdit();
    ASSERT_EQ(document.ID(), MaxId(QStringLiteral("Documents")));

    auto rs = Cn().Query(QStringLiteral("SELECT * FROM Documents WHERE ID = ?"), {document.ID()});
    EXPECT_EQ(rs.Field(QStringLiteral("Title")).toString(), QStringLiteral("Manual"));
    EXPECT_EQ(rs.Field(QStringLiteral("Path")).toString(), QStringLiteral("/docs/manual.pdf"));
    // The description is padded without being trimmed first: " Service manual " has 16 characters,
    // so 239 spaces follow to reach 255. Title and path are stored trimmed with no padding. The
    // type is padded as well, "Booklet" plus 118 spaces making 125.
    EXPECT_EQ(rs.Field(QStringLiteral("Description")).toString(),
              QStringLiteral(" Service manual ").leftJustified(255));
    EXPECT_EQ(rs.Field(QStringLiteral("Type")).toString(), QStringLiteral("Booklet").leftJustified(125));

    CDocument again;
    again.Load(document.ID());
    EXPECT_EQ(again.Title(), QStringLiteral("Manual"));
    // Loading trims the padding and the leading blank, so the value read back differs from the one
    // that was set.
    EXPECT_EQ(again.Description(), QStringLiteral("Service manual"));
    EXPECT_EQ(again.Path(), QStringLiteral("/docs/manual.pdf"));
    EXPECT_EQ(again.DocumentType(), QStringLiteral("Booklet"));
    EXPECT_EQ(again.PennetID(), 4);
}

TEST_F(CClipTest, LoadOfAMissingRowFailsAndTheRecordStaysNew)
{
    CClip clip;
    // A missing row raises an error here, and the record must not take on the ID it was asked for.
    // CCollection behaves differently: its Load accepts a missing row.
    EXPECT_NE(ErrorOf([&] { clip.Load(777); }), 0);
    EXPECT_TRUE(clip.IsNew());
    CDocument document;
    EXPECT_NE(ErrorOf([&] { document.Load(777); }), 0);
    EXPECT_TRUE(document.IsNew());
}

TEST_F(CClipTest, ListsLoadKeyedByIdCountAndRemoveAll)
{
    const qint32 horn = Add<CClip>(8, QStringLiteral("Horn"), QStringLiteral("/s/horn.wav"));
    Add<CClip>(8, QStringLiteral("Run"), QStringLiteral("/f/run.avi"));
    Add<CClip>(9, QStringLiteral("Other"), QStringLiteral("/f/other.avi"));
    const qint32 manual = Add<CDocument>(8, QStringLiteral("Manual"), QStringLiteral("/d/m.pdf"));

    CClips clips;
    // Count2 takes the Pennet ID and answers from the database, before the list has loaded
    // anything.
    EXPECT_EQ(clips.Count2(8), 2);
    EXPECT_EQ(clips.Count2(10), 0);
    clips.Load(8);
    ASSERT_EQ(clips.Count(), 2);
    EXPECT_EQ(clips.Item(QStringLiteral("k%1").arg(horn))->Title(), QStringLiteral("Horn"));
    // Load adds to what the list already holds instead of clearing it, so loading the same Pennet
    // ID again meets keys that are in use. Use a fresh list to reload.
    EXPECT_EQ(ErrorOf([&] { clips.Load(8); }), platform::errors::KeyAlreadyAssociated);

    CDocuments documents;
    documents.Load(8);
    ASSERT_EQ(documents.Count(), 1);
    EXPECT_EQ(documents.Item(QStringLiteral("K%1").arg(manual))->ID(), manual);
    // Add adds without a key, so a second copy of a member is accepted.
    documents.Add(documents.Item(1));
    EXPECT_EQ(documents.Count(), 2);

    // RemoveAll empties the list and deletes the matching rows as well. The clip of Pennet ID 9
    // and the document of Pennet ID 8 must survive.
    clips.RemoveAll();
    EXPECT_EQ(clips.Count(), 0);
    EXPECT_EQ(Rows(QStringLiteral("Clips"), QStringLiteral("PennetID = 8")), 0);
    EXPECT_EQ(Rows(QStringLiteral("Clips"), QStringLiteral("PennetID = 9")), 1);
    EXPECT_EQ(Rows(QStringLiteral("Documents"), QStringLiteral("PennetID = 8")), 1);
}

}  // namespace
