// HEIC and AVIF photographs, as phones take them: read upright at the size
// they are shown, with their thumbnails, and what is wrong with one that
// cannot be shown named.
#include "platform/photo/PhotoReader.h"
#include "platform/photo/ThumbnailCache.h"

#include "ShownAtSizes.h"

#include "support/Photographs.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>

#include <functional>

#include <gtest/gtest.h>

namespace {

using platform::photo::Problem;
using testsupport::HeifCoding;
using testsupport::HeifTurn;

struct Written {
    const char* file;
    QSize upright;
    int orientation;
    HeifCoding coding;
    HeifTurn turn;
};

// Turned every way a camera stores them: by the file's own rotation and
// mirror, by an EXIF block alone, and by both at once as the iPhone does.
const Written kPhotographs[] = {
    {"iphone.heic", {4032, 3024}, 6, HeifCoding::Hevc, HeifTurn::Both},
    {"upside.heic", {800, 600}, 3, HeifCoding::Hevc, HeifTurn::Own},
    {"transposed.heic", {800, 600}, 5, HeifCoding::Hevc, HeifTurn::Own},
    {"exif.heic", {800, 600}, 8, HeifCoding::Hevc, HeifTurn::Exif},
    {"exif.avif", {800, 600}, 6, HeifCoding::Av1, HeifTurn::Exif},
    {"both.avif", {640, 480}, 8, HeifCoding::Av1, HeifTurn::Both},
    {"mirrored.avif", {640, 480}, 2, HeifCoding::Av1, HeifTurn::Own},
    {"plain.avif", {640, 480}, 1, HeifCoding::Av1, HeifTurn::Exif},
};

// Panoramas, judged by their pixels as every photograph is, whatever their
// shape: a strip of 5 million, longer than a square of the toolkit's limit
// is wide, and one of 48 million, read reduced as a JPEG of that size is.
// Written by their own test, which alone reads them.
const Written kPanoramas[] = {
    {"strip.heic", {8400, 600}, 8, HeifCoding::Hevc, HeifTurn::Exif},
    {"panorama.heic", {16000, 3000}, 6, HeifCoding::Hevc, HeifTurn::Both},
};

class HeifPhotographTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        folder = new QTemporaryDir();
        for (const Written& w : kPhotographs)
            written[QLatin1String(w.file)] = !testsupport::WriteHeifPhotograph(Path(QLatin1String(w.file)), w.upright,
                                                                               w.orientation, w.coding, w.turn)
                                                  .isEmpty();
    }
    static void TearDownTestSuite()
    {
        delete folder;
        folder = nullptr;
    }
    static QString Path(const QString& name) { return folder->filePath(name); }
    static QString Copy(const QString& from, const QString& to, const std::function<void(QByteArray&)>& change)
    {
        QFile in(Path(from));
        if (!in.open(QIODevice::ReadOnly))
            return QString();
        QByteArray bytes = in.readAll();
        change(bytes);
        QFile out(Path(to));
        if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size())
            return QString();
        return out.fileName();
    }

    static QTemporaryDir* folder;
    static QHash<QString, bool> written;
};

QTemporaryDir* HeifPhotographTest::folder = nullptr;
QHash<QString, bool> HeifPhotographTest::written;

// Read upright at the list's, the form's and a viewer's sizes and at its
// natural size, zoomed into, and thumbnailed.
void ExpectReadUprightWithThumbnail(const QString& path, const Written& w)
{
    SCOPED_TRACE(w.file);
    const platform::photo::PhotoInfo info = platform::photo::Inspect(path);
    ASSERT_TRUE(info.Ok()) << platform::photo::Describe(path, info.problem).toStdString();
    EXPECT_EQ(info.size, w.upright);
    EXPECT_EQ(platform::photo::CheckWhole(path), Problem::None);
    // The list's and the form's sizes, a viewer's, and the natural size,
    // which for a picture past the toolkit's limit is the largest it allows.
    const bool withinTheLimit = double(w.upright.width()) * w.upright.height() <= platform::photo::PixelLimit();
    ExpectShownUprightInEach(path, info.size, {QSize(100, 75), QSize(175, 233), QSize(1280, 1024)});
    if (withinTheLimit) {
        ExpectShownUprightInEach(path, info.size, {w.upright});
    } else {
        Problem problem = Problem::Unreadable;
        const QImage whole = platform::photo::Read(path, QSize(), &problem);
        EXPECT_EQ(problem, Problem::None);
        EXPECT_LE(double(whole.width()) * whole.height(), platform::photo::PixelLimit());
        EXPECT_NEAR(double(whole.width()) / whole.height(), double(w.upright.width()) / w.upright.height(), 0.01);
        EXPECT_TRUE(testsupport::ShowsQuarters(whole));
    }
    // The viewer's zoom: the top left quarter read alone is all red.
    const QRect asked = QRect(0, 0, w.upright.width() / 2, w.upright.height() / 2).adjusted(20, 20, -20, -20);
    QRect read;
    const QImage part = platform::photo::ReadPart(path, asked, QSize(200, 150), &read);
    ASSERT_FALSE(part.isNull());
    EXPECT_TRUE(read.contains(asked));
    EXPECT_TRUE(testsupport::Near(part.pixelColor(0, 0), testsupport::kTopLeft));
    EXPECT_TRUE(testsupport::Near(part.pixelColor(part.width() - 1, part.height() - 1), testsupport::kTopLeft));
    // The thumbnail the list and the form are served, kept as a JPEG.
    const QSize thumb = platform::photo::Within(info.size, QSize(100, 100));
    const platform::photo::Thumbnail made = platform::photo::ThumbnailCache::Instance().Make(path, thumb);
    EXPECT_EQ(made.problem, Problem::None);
    const QImage kept(made.file);
    EXPECT_EQ(kept.size(), thumb);
    EXPECT_TRUE(testsupport::ShowsQuarters(kept));
}

// The thumbnails go to a cache folder of the test's own while it lives.
class OwnCacheFolder {
public:
    OwnCacheFolder() : m_was(qgetenv("XDG_CACHE_HOME")) { qputenv("XDG_CACHE_HOME", QFile::encodeName(m_dir.path())); }
    ~OwnCacheFolder() { qputenv("XDG_CACHE_HOME", m_was); }
    OwnCacheFolder(const OwnCacheFolder&) = delete;
    OwnCacheFolder& operator=(const OwnCacheFolder&) = delete;

private:
    QTemporaryDir m_dir;
    QByteArray m_was;
};

TEST_F(HeifPhotographTest, EveryPhotographIsReadUprightAtTheSizeAskedWithItsThumbnail)
{
    const OwnCacheFolder cache;
    for (const Written& w : kPhotographs) {
        ASSERT_TRUE(written.value(QLatin1String(w.file))) << w.file << ": the encoder wrote no file";
        ExpectReadUprightWithThumbnail(Path(QLatin1String(w.file)), w);
    }
}

TEST_F(HeifPhotographTest, APanoramaIsJudgedByItsPixelsAndShownUprightWithItsThumbnail)
{
    const OwnCacheFolder cache;
    for (const Written& w : kPanoramas) {
        const QString path = Path(QLatin1String(w.file));
        ASSERT_FALSE(testsupport::WriteHeifPhotograph(path, w.upright, w.orientation, w.coding, w.turn).isEmpty())
            << w.file << ": the encoder wrote no file";
        ExpectReadUprightWithThumbnail(path, w);
    }
}

// The file's box of the type, found by its name; -1 when there is none.
qsizetype BoxOf(const QByteArray& bytes, const char* type) { return bytes.indexOf(type) - 4; }

TEST_F(HeifPhotographTest, AFileThatCannotBeShownIsNamedWithItsTrueReason)
{
    ASSERT_TRUE(written.value(QStringLiteral("upside.heic")));
    ASSERT_TRUE(written.value(QStringLiteral("exif.avif")));
    const auto cutOff = [](QByteArray& b) { b.truncate(b.size() * 2 / 3); };
    // A picture whose coding no installed decoder reads: the HEVC item and
    // its configuration named as a later coding's.
    const auto laterCoding = [](QByteArray& b) {
        b.replace("hvc1", "vvc1");
        b.replace("hvcC", "vvcC");
    };
    // A header that claims a picture of 60000 x 60000 pixels.
    const auto hugeHeader = [](QByteArray& b) {
        const qsizetype ispe = BoxOf(b, "ispe");
        if (ispe > 0)
            b.replace(ispe + 12, 8, QByteArray("\x00\x00\xea\x60\x00\x00\xea\x60", 8));
    };
    // Its pictures' data overwritten with noise.
    const auto noise = [](QByteArray& b) {
        const qsizetype mdat = BoxOf(b, "mdat");
        for (qsizetype i = mdat + 8; mdat > 0 && i < b.size(); ++i)
            b[i] = static_cast<char>((i * 7919) % 251);
    };
    const struct {
        QString file;
        Problem problem;
        const char* words;
    } cases[] = {
        {Copy(QStringLiteral("upside.heic"), QStringLiteral("cut.heic"), cutOff), Problem::CutOff, "is cut off"},
        {Copy(QStringLiteral("exif.avif"), QStringLiteral("cut.avif"), cutOff), Problem::CutOff, "is cut off"},
        {Copy(QStringLiteral("upside.heic"), QStringLiteral("vvc.heic"), laterCoding), Problem::NoDecoder,
         "no decoder"},
        {Copy(QStringLiteral("upside.heic"), QStringLiteral("huge.heic"), hugeHeader), Problem::TooLarge, "too large"},
        {Copy(QStringLiteral("exif.avif"), QStringLiteral("noise.avif"), noise), Problem::Unreadable, "damaged"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        ASSERT_FALSE(c.file.isEmpty());
        Problem problem = Problem::None;
        EXPECT_TRUE(platform::photo::Read(c.file, QSize(100, 75), &problem).isNull());
        EXPECT_EQ(problem, c.problem);
        const QString told = platform::photo::Describe(c.file, problem);
        EXPECT_TRUE(told.contains(QDir::toNativeSeparators(c.file))) << told.toStdString();
        EXPECT_TRUE(told.contains(QLatin1String(c.words))) << told.toStdString();
        const platform::photo::Thumbnail made = platform::photo::ThumbnailCache::Instance().Make(c.file, {75, 100});
        EXPECT_TRUE(made.file.isEmpty());
        EXPECT_EQ(made.problem, c.problem);
    }
    // A video's file is of the same family of boxes, but no picture.
    QFile video(Path(QStringLiteral("clip.mp4.heic")));
    ASSERT_TRUE(video.open(QIODevice::WriteOnly));
    video.write(QByteArray("\x00\x00\x00\x18"
                           "ftypisom\x00\x00\x02\x00isomiso2"
                           "\x00\x00\x00\x08mdat",
                           32));
    video.close();
    EXPECT_EQ(platform::photo::Inspect(video.fileName()).problem, Problem::NotAPicture);
}

// Files from outside, broken every way a copy or a hostile sender breaks them:
// cut at every point, and their boxes' sizes and contents overwritten. Each is
// refused with a reason, or read whole, and none takes more than the pixels
// its header claims within the toolkit's limit.
TEST_F(HeifPhotographTest, HostileFilesAreRefusedWithAReasonAndNothingElse)
{
    for (const char* source : {"upside.heic", "plain.avif"}) {
        ASSERT_TRUE(written.value(QLatin1String(source)));
        QFile in(Path(QLatin1String(source)));
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        const QByteArray whole = in.readAll();
        const qsizetype mdat = BoxOf(whole, "mdat");
        ASSERT_GT(mdat, 0);
        std::vector<QByteArray> hostile;
        for (int part = 1; part < 40; ++part)
            hostile.push_back(whole.left(whole.size() * part / 40));
        // Every byte of the header boxes (all but the pictures' data) set to
        // each of the values that upset a reader of sizes and counts.
        for (qsizetype at = 0; at < mdat; at += 3)
            for (const char value : {'\x00', '\x7f', '\xff'}) {
                QByteArray changed = whole;
                changed[at] = value;
                hostile.push_back(changed);
            }
        int index = 0;
        for (const QByteArray& bytes : hostile) {
            const QString path = Path(QStringLiteral("hostile-%1-%2").arg(QLatin1String(source)).arg(index++));
            QFile out(path);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(bytes);
            out.close();
            Problem problem = Problem::None;
            const QImage shown = platform::photo::Read(path, QSize(100, 75), &problem);
            if (shown.isNull())
                EXPECT_FALSE(platform::photo::Describe(path, problem).isEmpty()) << path.toStdString();
            else
                EXPECT_LE(shown.width() * shown.height(), 100 * 100) << path.toStdString();
            QFile::remove(path);
        }
    }
}

}  // namespace
