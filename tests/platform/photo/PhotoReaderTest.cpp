// Photographs read upright at the size they are shown, what is wrong with a
// file named, and thumbnails made once.
#include "platform/photo/PhotoReader.h"
#include "platform/photo/ThumbnailCache.h"

#include "ShownAtSizes.h"

#include "support/Photographs.h"
#include "support/Waits.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using platform::photo::Problem;

class PhotoReaderTest : public ::testing::Test {
protected:
    // The photographs, written once for the suite: the large ones take a
    // second or two each to encode.
    static void SetUpTestSuite()
    {
        folder = new QTemporaryDir();
        for (int orientation = 1; orientation <= 8; ++orientation)
            testsupport::WritePhotograph(Path(QStringLiteral("o%1.jpg").arg(orientation)), QSize(4000, 3000),
                                         orientation);
        testsupport::WritePhotograph(Path(QStringLiteral("48mp.jpg")), QSize(6000, 8000), 6);
        testsupport::WritePhotograph(Path(QStringLiteral("108mp.jpg")), QSize(12000, 9000), 3);
        testsupport::WritePhotograph(Path(QStringLiteral("plain.png")), QSize(640, 480), 1, "PNG");
        // Past the toolkit's limit for a whole decode (48 MP of four bytes).
        testsupport::WritePhotograph(Path(QStringLiteral("48mp.png")), QSize(8000, 6000), 1, "PNG");
        testsupport::WriteCutOff(Path(QStringLiteral("o1.jpg")), Path(QStringLiteral("cut.jpg")));
        testsupport::WriteCutOff(Path(QStringLiteral("plain.png")), Path(QStringLiteral("cut.png")));
        // A GIF of 8000 x 6000 whose pixels are all of its first colour:
        // the header, one image and its data, a few bytes of codes that
        // clear the table and end.
        QFile gif(Path(QStringLiteral("huge.gif")));
        if (gif.open(QIODevice::WriteOnly))
            gif.write(QByteArray("GIF89a\x40\x1f\x70\x17\x80\x00\x00"
                                 "\x00\x00\x00\xff\xff\xff"
                                 "\x2c\x00\x00\x00\x00\x40\x1f\x70\x17\x00"
                                 "\x02\x02\x44\x01\x00\x3b",
                                 35));
        QFile text(Path(QStringLiteral("notes.jpg")));
        if (text.open(QIODevice::WriteOnly))
            text.write("Class 47 bought at the Warley show, box worn.\n");
    }
    static void TearDownTestSuite()
    {
        delete folder;
        folder = nullptr;
    }
    static QString Path(const QString& name) { return folder->filePath(name); }

    static QTemporaryDir* folder;
};

QTemporaryDir* PhotoReaderTest::folder = nullptr;

struct Case {
    const char* file;
    QSize shown;  // upright, from the header
};

TEST_F(PhotoReaderTest, EveryPhotographIsReadUprightAndWholeAtTheSizeAsked)
{
    const Case cases[] = {
        {"o1.jpg", {4000, 3000}},   {"o2.jpg", {4000, 3000}},     {"o3.jpg", {4000, 3000}},  {"o4.jpg", {4000, 3000}},
        {"o5.jpg", {4000, 3000}},   {"o6.jpg", {4000, 3000}},     {"o7.jpg", {4000, 3000}},  {"o8.jpg", {4000, 3000}},
        {"48mp.jpg", {6000, 8000}}, {"108mp.jpg", {12000, 9000}}, {"plain.png", {640, 480}}, {"48mp.png", {8000, 6000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const QString path = Path(QLatin1String(c.file));
        const platform::photo::PhotoInfo info = platform::photo::Inspect(path);
        ASSERT_TRUE(info.Ok());
        EXPECT_EQ(info.size, c.shown);
        // The list's and the form's sizes, and a viewer's.
        ExpectShownUprightInEach(path, info.size, {QSize(100, 75), QSize(175, 233), QSize(1280, 1024)});
        // The top left quarter, zoomed into, read alone: all of it red.
        const QRect quarter(0, 0, c.shown.width() / 2, c.shown.height() / 2);
        const QRect asked = quarter.adjusted(20, 20, -20, -20);
        QRect read;
        const QImage part = platform::photo::ReadPart(path, asked, QSize(200, 150), &read);
        ASSERT_FALSE(part.isNull());
        // Brought out to the decoder's blocks: a few pixels more each way.
        EXPECT_TRUE(read.contains(asked));
        EXPECT_TRUE(asked.adjusted(-8, -8, 8, 8).contains(read));
        EXPECT_NEAR(part.width(), 200.0 * read.width() / asked.width(), 2);
        EXPECT_NEAR(part.height(), 150.0 * read.height() / asked.height(), 2);
        EXPECT_TRUE(testsupport::Near(part.pixelColor(0, 0), testsupport::kTopLeft));
        EXPECT_TRUE(testsupport::Near(part.pixelColor(199, 149), testsupport::kTopLeft));
    }
}

TEST_F(PhotoReaderTest, ALargePhotographIsReadWholeWithoutTheToolkitsLimitRaised)
{
    const int limit = QImageReader::allocationLimit();
    // Asked for at its natural size, a 108 megapixel photograph (432 MB as
    // pixels) is read at the largest size the toolkit allows, upright.
    Problem problem = Problem::Unreadable;
    const QImage whole = platform::photo::Read(Path(QStringLiteral("108mp.jpg")), QSize(), &problem);
    EXPECT_EQ(problem, Problem::None);
    ASSERT_FALSE(whole.isNull());
    EXPECT_LE(whole.sizeInBytes(), qsizetype(limit) * 1024 * 1024);
    EXPECT_NEAR(double(whole.width()) / whole.height(), 12000.0 / 9000.0, 0.01);
    EXPECT_TRUE(testsupport::ShowsQuarters(whole));
    // A PNG is read a row at a time, reduced as it is read.
    const QImage png = platform::photo::Read(Path(QStringLiteral("48mp.png")), QSize(), &problem);
    EXPECT_EQ(problem, Problem::None);
    ASSERT_FALSE(png.isNull());
    EXPECT_LE(png.sizeInBytes(), qsizetype(limit) * 1024 * 1024);
    EXPECT_NEAR(double(png.width()) / png.height(), 8000.0 / 6000.0, 0.01);
    EXPECT_TRUE(testsupport::ShowsQuarters(png));
    EXPECT_EQ(QImageReader::allocationLimit(), limit);
}

TEST_F(PhotoReaderTest, AFileThatCannotBeShownIsNamedWithWhatIsWrong)
{
    const struct {
        const char* file;
        Problem problem;
        const char* words;
    } cases[] = {
        {"cut.jpg", Problem::CutOff, "is cut off"},
        {"cut.png", Problem::CutOff, "is cut off"},
        {"notes.jpg", Problem::NotAPicture, "is not a picture"},
        {"gone.jpg", Problem::Missing, "cannot be found"},
        {"huge.gif", Problem::TooLarge, "too large to show"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const QString path = Path(QLatin1String(c.file));
        Problem problem = Problem::None;
        EXPECT_TRUE(platform::photo::Read(path, QSize(100, 75), &problem).isNull());
        EXPECT_EQ(problem, c.problem);
        const QString told = platform::photo::Describe(path, problem);
        EXPECT_TRUE(told.contains(QDir::toNativeSeparators(path))) << told.toStdString();
        EXPECT_TRUE(told.contains(QLatin1String(c.words))) << told.toStdString();
    }
    // The header of a cut-off photograph is whole: only its end tells.
    EXPECT_TRUE(platform::photo::Inspect(Path(QStringLiteral("cut.jpg"))).Ok());
    EXPECT_EQ(platform::photo::CheckWhole(Path(QStringLiteral("cut.jpg"))), Problem::CutOff);
    EXPECT_EQ(platform::photo::CheckWhole(Path(QStringLiteral("o6.jpg"))), Problem::None);
}

TEST_F(PhotoReaderTest, AThumbnailIsMadeOnceAndAgainWhenItsPhotographChanges)
{
    QTemporaryDir cache;
    const QByteArray was = qgetenv("XDG_CACHE_HOME");
    qputenv("XDG_CACHE_HOME", QFile::encodeName(cache.path()));
    auto& thumbnails = platform::photo::ThumbnailCache::Instance();
    EXPECT_TRUE(platform::photo::ThumbnailCache::Folder().startsWith(cache.path() + QStringLiteral("/Railkeep")));

    const QString photo = Path(QStringLiteral("changing.jpg"));
    ASSERT_FALSE(testsupport::WritePhotograph(photo, QSize(4000, 3000), 6).isEmpty());
    const QSize size(75, 100);
    EXPECT_TRUE(thumbnails.Ready(photo, size).isEmpty());

    // Two requests while it is made share one making.
    const int madeBefore = thumbnails.MadeCount();
    QString first;
    QString second;
    thumbnails.Request(photo, size, &thumbnails, [&](const platform::photo::Thumbnail& t) { first = t.file; });
    thumbnails.Request(photo, size, &thumbnails, [&](const platform::photo::Thumbnail& t) { second = t.file; });
    ASSERT_TRUE(testsupport::WaitUntil([&] { return !first.isEmpty() && !second.isEmpty(); }, testsupport::kPatience))
        << "the thumbnail never came";
    EXPECT_EQ(first, second);
    EXPECT_EQ(thumbnails.MadeCount(), madeBefore + 1);
    EXPECT_EQ(thumbnails.Ready(photo, size), first);
    QImage made(first);
    EXPECT_EQ(made.size(), size);
    EXPECT_TRUE(testsupport::ShowsQuarters(made));
    // Asked again, it is there: nothing is decoded.
    EXPECT_EQ(thumbnails.Make(photo, size).file, first);
    EXPECT_EQ(thumbnails.MadeCount(), madeBefore + 1);

    // The photograph replaced by another, taken the other way round.
    ASSERT_TRUE(QFile::remove(photo));
    ASSERT_FALSE(testsupport::WritePhotograph(photo, QSize(3000, 4000), 1).isEmpty());
    QFile touch(photo);
    ASSERT_TRUE(touch.open(QIODevice::ReadWrite));
    touch.setFileTime(QFileInfo(first).lastModified().addSecs(60), QFileDevice::FileModificationTime);
    touch.close();
    EXPECT_TRUE(thumbnails.Ready(photo, size).isEmpty());
    const platform::photo::Thumbnail again = thumbnails.Make(photo, size);
    EXPECT_NE(again.file, first);
    EXPECT_EQ(thumbnails.MadeCount(), madeBefore + 2);
    EXPECT_TRUE(testsupport::ShowsQuarters(QImage(again.file)));

    // An emptied cache costs only the making.
    ASSERT_TRUE(QDir(platform::photo::ThumbnailCache::Folder()).removeRecursively());
    EXPECT_TRUE(thumbnails.Ready(photo, size).isEmpty());
    EXPECT_FALSE(thumbnails.Make(photo, size).file.isEmpty());

    // A damaged photograph gets no thumbnail and says why.
    EXPECT_EQ(thumbnails.Make(Path(QStringLiteral("cut.jpg")), size).problem, Problem::CutOff);
    if (was.isNull())
        qunsetenv("XDG_CACHE_HOME");
    else
        qputenv("XDG_CACHE_HOME", was);
}

// A photograph found whole is not read to its end again while it is
// unchanged: not by the next check, nor by reading it. A changed file is
// walked again, and a file cut off is never taken as whole.
TEST_F(PhotoReaderTest, AFileFoundWholeIsNotWalkedAgainUntilItChanges)
{
    const QString path = Path(QStringLiteral("remembered.jpg"));
    QFile::remove(path);
    ASSERT_TRUE(QFile::copy(Path(QStringLiteral("o6.jpg")), path));
    const auto walks = [] { return platform::photo::WholeFileWalks(); };

    const qint64 before = walks();
    EXPECT_FALSE(platform::photo::ProvedWhole(path));
    EXPECT_EQ(platform::photo::CheckWhole(path), Problem::None);
    EXPECT_EQ(platform::photo::CheckWhole(path), Problem::None);
    EXPECT_FALSE(platform::photo::Read(path, QSize(75, 100)).isNull());
    EXPECT_TRUE(platform::photo::ProvedWhole(path));
    EXPECT_EQ(walks() - before, 1);

    // Touched: the same bytes at another time of change are walked again.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(QFileInfo(path).lastModified().addSecs(-60), QFileDevice::FileModificationTime));
    file.close();
    EXPECT_FALSE(platform::photo::ProvedWhole(path));
    EXPECT_EQ(platform::photo::CheckWhole(path), Problem::None);
    EXPECT_EQ(walks() - before, 2);

    // Cut off in place, its time of change kept: its length tells.
    const QDateTime changed = QFileInfo(path).lastModified();
    ASSERT_EQ(testsupport::WriteCutOff(Path(QStringLiteral("o6.jpg")), path), path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(changed, QFileDevice::FileModificationTime));
    file.close();
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(platform::photo::CheckWhole(path), Problem::CutOff);
        Problem problem = Problem::None;
        EXPECT_TRUE(platform::photo::Read(path, QSize(75, 100), &problem).isNull());
        EXPECT_EQ(problem, Problem::CutOff);
    }
    EXPECT_FALSE(platform::photo::ProvedWhole(path));
    EXPECT_EQ(walks() - before, 6);
}

}  // namespace
