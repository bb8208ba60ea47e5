// Photographs as collectors take them (4000 x 3000, 48 and 108 megapixels,
// turned by the camera, PNG, a phone's HEIC and AVIF, cut off, no picture at
// all) added and shown:
// upright and whole in the add dialog, the viewer and the item list, or named
// in the warning with what is wrong.
#include "MediaFixture.h"

#include "collections/frmCollection.h"
#include "collections/uscCollections.h"
#include "collections/uscHTMLScroller.h"
#include "data/CPhotograph.h"
#include "media/frmAddPhoto.h"
#include "media/frmShowPennet.h"
#include "support/Child.h"
#include "support/Photographs.h"
#include "support/Waits.h"

#include "platform/photo/ThumbnailCache.h"

#include <QLabel>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtMath>
#include <gtest/gtest.h>

using testsupport::Child;
using testsupport::MediaFixture;
using testsupport::ScriptedPrompter;

namespace {

// Writes one set of large test photographs for the whole suite and puts them through each place
// that shows them: the add dialog, the viewer, the item list, and a collection's card and dialog.
// Two checks work together throughout: the proportions tell whether a picture lies on its side,
// and ShowsQuarters tells whether its parts are where they belong. Files that cannot be shown must
// be named in a warning or under a placeholder. Warnings are queued on a ScriptedPrompter before
// the call that raises them, and the tests that make thumbnails point XDG_CACHE_HOME at a folder
// of their own and put it back at the end.
struct Shown {
    const char* file;
    QSize upright;
};

// The photographs that can be shown, and how the collector sees them.
const Shown kPhotos[] = {
    {"o1.jpg", {4000, 3000}},     {"o2.jpg", {4000, 3000}},     {"o3.jpg", {4000, 3000}},  {"o4.jpg", {4000, 3000}},
    {"o5.jpg", {4000, 3000}},     {"o6.jpg", {4000, 3000}},     {"o7.jpg", {4000, 3000}},  {"o8.jpg", {4000, 3000}},
    {"48mp.jpg", {6000, 8000}},   {"108mp.jpg", {12000, 9000}}, {"plain.png", {640, 480}}, {"48mp.png", {8000, 6000}},
    {"phone.heic", {4032, 3024}}, {"phone.avif", {1200, 1600}},
};

// The photographs are static because writing pictures of up to 108 megapixels for every test would
// be slow. The tests only read them, so the order in which tests run does not matter.
class PhotographsShownTest : public MediaFixture {
protected:
    static void SetUpTestSuite()
    {
        photos = new QTemporaryDir();
        // The eight EXIF orientations. The size handed over is the upright one, so all eight files
        // are expected to look the same, 4000 x 3000, whichever way their pixels are stored.
        for (int orientation = 1; orientation <= 8; ++orientation)
            testsupport::WritePhotograph(Photo(QStringLiteral("o%1.jpg").arg(orientation)), QSize(4000, 3000),
                                         orientation);
        testsupport::WritePhotograph(Photo(QStringLiteral("48mp.jpg")), QSize(6000, 8000), 6);
        testsupport::WritePhotograph(Photo(QStringLiteral("108mp.jpg")), QSize(12000, 9000), 3);
        testsupport::WritePhotograph(Photo(QStringLiteral("plain.png")), QSize(640, 480), 1, "PNG");
        testsupport::WritePhotograph(Photo(QStringLiteral("48mp.png")), QSize(8000, 6000), 1, "PNG");
        // Made from o6.jpg, so it has to come after the loop that writes that file.
        testsupport::WriteCutOff(Photo(QStringLiteral("o6.jpg")), Photo(QStringLiteral("cut.jpg")));
        // A phone's: turned by the file's own rotation and EXIF both (as the
        // iPhone writes them), and by EXIF alone.
        testsupport::WriteHeifPhotograph(Photo(QStringLiteral("phone.heic")), QSize(4032, 3024), 6,
                                         testsupport::HeifCoding::Hevc, testsupport::HeifTurn::Both);
        // Only EXIF gives the turn here, while phone.heic gives it twice; a reader that applied
        // both there would turn the picture too far.
        testsupport::WriteHeifPhotograph(Photo(QStringLiteral("phone.avif")), QSize(1200, 1600), 8,
                                         testsupport::HeifCoding::Av1, testsupport::HeifTurn::Exif);
        // Text under a .jpg name, so that the verdict has to come from the contents and not from
        // the file ending.
        QFile text(Photo(QStringLiteral("notes.jpg")));
        if (text.open(QIODevice::WriteOnly))
            text.write("Class 47 bought at the Warley show, box worn.\n");
    }
    static void TearDownTestSuite()
    {
        // Deleting the QTemporaryDir also removes the folder and all the photographs in it.
        delete photos;
        photos = nullptr;
    }
    // Works only between SetUpTestSuite and TearDownTestSuite, as photos is null outside them;
    // this is why kPhotos holds bare names and not paths.
    static QString Photo(const QString& name) { return photos->filePath(name); }
    static QString LoadError(const QString& path, const char* wrong)
    {
        // Both places are filled in a single arg call, so a path that happens to contain %2 is
        // left as it is.
        return QStringLiteral("Error loading image file.\r\n\r\nCheck the file name, path and image format is "
                              "correct.\r\n\r\nThe file \"%1\" %2")
            .arg(path, QLatin1String(wrong));
    }

    // The warning that names the cut-off photograph.
    void ExpectCutOffNamed(ScriptedPrompter& prompts)
    {
        // The path in the text is built by Photo, as is the one given to the window, so the two
        // agree to the letter.
        prompts.ExpectColoured(
            QStringLiteral("Warning"),
            LoadError(Photo(QStringLiteral("cut.jpg")), "is cut off: it ends before its picture does."), Colour());
    }

    static QTemporaryDir* photos;
};

QTemporaryDir* PhotographsShownTest::photos = nullptr;

TEST_F(PhotographsShownTest, TheAddDialogPreviewsEveryPhotographUprightOrNamesTheFile)
{
    // The fixture's itemId was made in Locos, so the dialog gets an item added after this
    // collection is opened.
    OpenCollection(QStringLiteral("Locomotives"), 4);
    frmAddPhoto dialog(static_cast<qint32>(AddItem(QStringLiteral("Class 47"))));
    // One dialog takes all the photographs in turn, so each preview also has to replace the one
    // before it.
    for (const auto& photo : kPhotos) {
        SCOPED_TRACE(photo.file);
        dialog.DisplaySelectedPhotograph(Photo(QLatin1String(photo.file)));
        // The tolerance is for rounding to whole pixels: 4000 x 3000 at 185 pixels high is 247
        // wide, a ratio of 1.335 against 1.333. A picture left on its side would give 0.75 and
        // fail clearly.
        const QRectF preview = dialog.PreviewTwips();
        // The preview area's 289 by 185 pixels, the photograph's proportions kept.
        EXPECT_NEAR(preview.width() / preview.height(), double(photo.upright.width()) / photo.upright.height(), 0.03);
        const QPixmap shown = Child<QLabel>(dialog, "imgPicture")->pixmap();
        // A mirrored or upside-down picture has the right proportions too, as with o2.jpg to
        // o4.jpg; only the place of the quarters gives it away.
        EXPECT_TRUE(testsupport::ShowsQuarters(shown.toImage()));
    }
    ScriptedPrompter prompts;
    // The warnings are queued in the order of the two calls below, the cut-off file first.
    ExpectCutOffNamed(prompts);
    prompts.ExpectColoured(QStringLiteral("Warning"),
                           LoadError(Photo(QStringLiteral("notes.jpg")), "is not a picture."), Colour());
    dialog.DisplaySelectedPhotograph(Photo(QStringLiteral("cut.jpg")));
    dialog.DisplaySelectedPhotograph(Photo(QStringLiteral("notes.jpg")));
    EXPECT_TRUE(prompts.AllShown());
}

TEST_F(PhotographsShownTest, TheViewerShowsEveryPhotographUprightAndZoomsFromTheFile)
{
    for (const auto& photo : kPhotos) {
        SCOPED_TRACE(photo.file);
        // A new viewer for each photograph, so that the eight zoom steps below start from the
        // fitted size each time.
        frmShowPennet viewer;
        viewer.resize(1024, 768);
        viewer.DisplayPicture(Photo(QLatin1String(photo.file)));
        ASSERT_TRUE(viewer.PhotoValid());
        const QRectF place = viewer.PictureTwips();
        EXPECT_NEAR(place.width() / place.height(), double(photo.upright.width()) / photo.upright.height(), 0.03);
        // Decoded at the size it is shown, not whole.
        const QImage& first = viewer.ShownPicture();
        // Twips divided by 15 are logical pixels, and the device ratio turns them into real ones:
        // 15000 twips at a ratio of 2 allow 2000 pixels, plus one for rounding.
        EXPECT_LE(first.width(), qCeil(place.width() / 15 * viewer.devicePixelRatioF()) + 1);
        EXPECT_TRUE(testsupport::ShowsQuarters(first));
        // Zoomed in, the part in view is read from the file at its shown
        // size: around the middle, where the four quarters meet.
        for (int i = 0; i < 8; ++i)
            Child<QToolButton>(viewer, "cmdZoomIn")->click();
        // Detail is expected only where the file holds well over what is already shown. At a
        // device ratio of 1, a 4000 pixel photograph in the 1024 pixel window qualifies, while
        // plain.png shown at its own 640 does not.
        if (photo.upright.width() > first.width() * 2) {
            // The detail arrives some time after the clicks, so the test waits for it and does not
            // read it straight away.
            ASSERT_TRUE(testsupport::WaitUntil([&] { return !viewer.ShownDetail().isNull(); }, testsupport::kPatience))
                << "the zoomed part never came";
            EXPECT_TRUE(testsupport::ShowsQuarters(viewer.ShownDetail()));
            // The window's width, and the few pixels of the decoder's blocks.
            EXPECT_LE(viewer.ShownDetail().width(), qCeil(viewer.width() * viewer.devicePixelRatioF()) + 16);
        }
    }
    ScriptedPrompter prompts;
    ExpectCutOffNamed(prompts);
    frmShowPennet viewer;
    viewer.DisplayPicture(Photo(QStringLiteral("cut.jpg")));
    EXPECT_FALSE(viewer.PhotoValid());
    EXPECT_TRUE(prompts.AllShown());
}

TEST_F(PhotographsShownTest, TheItemListSizesEachThumbnailUprightFromTheHeader)
{
    OpenCollection(QStringLiteral("Locomotives"), 4);
    // With both limits at 100 the longer side becomes 100: 4000 x 3000 gives 100 x 75, and 6000 x
    // 8000 gives 75 x 100.
    SetSetting(QStringLiteral("ThumbnailX"), 100);
    SetSetting(QStringLiteral("ThumbnailY"), 100);
    uscHTMLScroller scroller;
    scroller.Initialise();
    scroller.ClearHTML();
    const struct {
        const char* file;
        const char* size;
    } cases[] = {
        {"o1.jpg", "width=100 height=75"},
        {"o6.jpg", "width=100 height=75"},
        {"o8.jpg", "width=100 height=75"},
        {"48mp.jpg", "width=75 height=100"},
        {"108mp.jpg", "width=100 height=75"},
        {"notes.jpg", "width=100 height=100 border=1 src='noimage.gif'"},
        {"phone.heic", "width=100 height=75"},
        {"phone.avif", "width=75 height=100"},
        {"cut.jpg", "width=100 height=100 border=1 src='noimage.gif'"},
    };
    QTemporaryDir cache;
    // A null value means the variable was not set, which is different from set but empty; the end
    // of the test relies on this.
    const QByteArray was = qgetenv("XDG_CACHE_HOME");
    qputenv("XDG_CACHE_HOME", QFile::encodeName(cache.path()));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const qint64 item = AddItem(QLatin1String(c.file));
        AddPhotograph(item, QStringLiteral("Front"), Photo(QLatin1String(c.file)), true);
        const QString image = scroller.BuildImage(item);
        EXPECT_TRUE(image.contains(QLatin1String(c.size))) << image.toStdString();
        // Matches only an image whose source is an absolute path. The placeholder's source is
        // noimage.gif, so notes.jpg and cut.jpg have no match and skip the thumbnail checks.
        const QRegularExpressionMatch fitted =
            QRegularExpression(QStringLiteral("width=(\\d+) height=(\\d+) border=1 src='/")).match(image);
        if (!fitted.hasMatch())
            continue;
        // What the page is served in the photograph's place: its thumbnail, upright.
        const QSize size(fitted.captured(1).toInt(), fitted.captured(2).toInt());
        const platform::photo::Thumbnail thumbnail =
            platform::photo::ThumbnailCache::Instance().Make(Photo(QLatin1String(c.file)), size);
        ASSERT_EQ(thumbnail.problem, platform::photo::Problem::None);
        EXPECT_EQ(QImage(thumbnail.file).size(), size);
        EXPECT_TRUE(testsupport::ShowsQuarters(QImage(thumbnail.file)));
    }
    // A photograph that cannot be shown is named under the placeholder, with what is wrong with it.
    const auto told = [&](const char* file) {
        const qint64 item = AddItem(QStringLiteral("Named ") + QLatin1String(file));
        AddPhotograph(item, QStringLiteral("Front"), Photo(QLatin1String(file)), true);
        return scroller.BuildImage(item);
    };
    // The quotation mark around the file name is escaped in the page, so the text is looked for
    // with &quot; in it.
    EXPECT_TRUE(told("cut.jpg").contains(QStringLiteral("cut.jpg&quot; is cut off: it ends before its picture does.")))
        << told("cut.jpg").toStdString();
    EXPECT_TRUE(told("notes.jpg").contains(QStringLiteral("notes.jpg&quot; is not a picture.")))
        << told("notes.jpg").toStdString();
    // The escaped quotation mark comes with a named file, so its absence shows that no complaint
    // was written for a photograph that can be shown.
    EXPECT_FALSE(told("phone.heic").contains(QLatin1String("&quot;"))) << told("phone.heic").toStdString();
    // Setting an unset variable to an empty value would not restore it, so that case removes it.
    if (was.isNull())
        qunsetenv("XDG_CACHE_HOME");
    else
        qputenv("XDG_CACHE_HOME", was);
}

TEST_F(PhotographsShownTest, ACollectionsPictureIsShownUprightOnItsCardAndInItsDialog)
{
    QTemporaryDir cache;
    const QByteArray was = qgetenv("XDG_CACHE_HOME");
    qputenv("XDG_CACHE_HOME", QFile::encodeName(cache.path()));
    const struct {
        const char* file;
        QSize onCard;  // in the card's box of 100 x 100
    } cases[] = {
        {"o6.jpg", {100, 75}},
        {"o8.jpg", {100, 75}},
        {"48mp.jpg", {75, 100}},
        {"48mp.png", {100, 75}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const QString path = Photo(QLatin1String(c.file));
        const QSize onCard = c.onCard;
        const QString tag = CollectionCards::BuildImageTag(path);
        // The tag must begin with the fitted size, so 48mp.jpg, 6000 x 8000, has to start with
        // width=75 height=100.
        EXPECT_TRUE(tag.startsWith(QStringLiteral("<img width=%1 height=%2 ").arg(onCard.width()).arg(onCard.height())))
            << tag.toStdString();
        // What the card's page is served: the thumbnail at the card's size.
        const platform::photo::Thumbnail thumbnail = platform::photo::ThumbnailCache::Instance().Make(path, onCard);
        ASSERT_EQ(thumbnail.problem, platform::photo::Problem::None);
        EXPECT_EQ(QImage(thumbnail.file).size(), onCard);
        EXPECT_TRUE(testsupport::ShowsQuarters(QImage(thumbnail.file)));

        // The collection's dialog shows it in its box, upright.
        frmCollection dialog;
        dialog.DisplaySelectedPhotograph(path);
        const QLabel* shown = Child<QLabel>(dialog, "pctImage");
        EXPECT_NEAR(double(shown->width()) / shown->height(), double(onCard.width()) / onCard.height(), 0.03);
        // Leaves room for a pixmap decoded for a display with two real pixels to each logical one.
        EXPECT_LE(shown->pixmap().width(), shown->width() * 2);
        EXPECT_TRUE(testsupport::ShowsQuarters(shown->pixmap().toImage()));

        // A photograph record's own picture, at the size asked.
        CPhotograph record;
        record.BeginEdit();
        record.SetPath(path);
        // Starts as a failure, so that the check for None passes only if LoadCustomPicture has
        // written its answer.
        platform::photo::Problem problem = platform::photo::Problem::Unreadable;
        // Four times the card's size, for example 400 x 300 for o6.jpg. It has the photograph's
        // proportions, so the picture can fill it exactly and the sizes are compared without
        // tolerance.
        const QImage picture = record.LoadCustomPicture(QSize(onCard.width() * 4, onCard.height() * 4), &problem);
        EXPECT_EQ(problem, platform::photo::Problem::None);
        EXPECT_EQ(picture.size(), onCard * 4);
        EXPECT_TRUE(testsupport::ShowsQuarters(picture));
    }
    ScriptedPrompter prompts;
    ExpectCutOffNamed(prompts);
    // A new dialog that has shown no picture yet; the ones in the loop are gone by now.
    frmCollection dialog;
    dialog.DisplaySelectedPhotograph(Photo(QStringLiteral("cut.jpg")));
    EXPECT_TRUE(prompts.AllShown());
    if (was.isNull())
        qunsetenv("XDG_CACHE_HOME");
    else
        qputenv("XDG_CACHE_HOME", was);
}

}  // namespace
