// The thumbnails' cache folder as the collector's own: readable by the
// collector alone whatever the umask, rid of the thumbnails of earlier
// versions and of those not shown for long, within its bound, and, read-only
// or full, costing only the cache with its reason told once.
#include "platform/photo/ThumbnailCache.h"

#include "support/PassedOverTrace.h"
#include "support/Photographs.h"
#include "support/SmallDisk.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/stat.h>

namespace {

using platform::photo::ThumbnailCache;

constexpr QSize kSize(75, 100);

// The cache folder pointed at `home` while the object lives.
class CacheHome {
public:
    explicit CacheHome(const QString& home) : m_was(qgetenv("XDG_CACHE_HOME"))
    {
        qputenv("XDG_CACHE_HOME", QFile::encodeName(home));
    }
    CacheHome(const CacheHome&) = delete;
    CacheHome& operator=(const CacheHome&) = delete;
    ~CacheHome()
    {
        ThumbnailCache::Instance().WaitForDone();
        ThumbnailCache::Instance().SetBound(ThumbnailCache::kDefaultBound);
        if (m_was.isNull())
            qunsetenv("XDG_CACHE_HOME");
        else
            qputenv("XDG_CACHE_HOME", m_was);
    }

private:
    QByteArray m_was;
};

mode_t ModeOf(const QString& path)
{
    struct stat info { };
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
}

void SetUsed(const QString& file, const QDateTime& when)
{
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(when, QFileDevice::FileModificationTime));
}

// The files under the thumbnails' folder.
QStringList Thumbnails()
{
    QStringList files;
    QDirIterator it(ThumbnailCache::Folder(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    files.sort();
    return files;
}

qint64 BytesOf(const QStringList& files)
{
    qint64 total = 0;
    for (const QString& file : files)
        total += QFileInfo(file).size();
    return total;
}

class ThumbnailCacheTest : public ::testing::Test {
protected:
    QString Photo(const QString& name, QSize size = QSize(640, 480))
    {
        const QString path = m_photos.filePath(name);
        if (!QFileInfo::exists(path))
            testsupport::WritePhotograph(path, size, 1);
        return path;
    }

    QTemporaryDir m_photos;
};

TEST_F(ThumbnailCacheTest, FoldersAndFilesAreTheCollectorsAloneWhateverTheUmask)
{
    QTemporaryDir home;
    const QString cacheHome = home.filePath(QStringLiteral("cache"));
    // An earlier version made the program's cache folder with the umask's
    // mode and kept a thumbnail under a name no longer asked for.
    ASSERT_TRUE(QDir().mkpath(cacheHome + QStringLiteral("/Railkeep/thumbnails")));
    ::chmod(QFile::encodeName(cacheHome + QStringLiteral("/Railkeep")).constData(), 0755);
    ::chmod(QFile::encodeName(cacheHome + QStringLiteral("/Railkeep/thumbnails")).constData(), 0755);
    const QString loose = cacheHome + QStringLiteral("/Railkeep/thumbnails/0123456789abcdef.jpg");
    QFile(Photo(QStringLiteral("old.jpg"))).copy(loose);
    ::chmod(QFile::encodeName(loose).constData(), 0644);

    CacheHome at(cacheHome);
    const mode_t was = ::umask(022);
    const platform::photo::Thumbnail made = ThumbnailCache::Instance().Make(Photo(QStringLiteral("a.jpg")), kSize);
    ::umask(was);
    ASSERT_FALSE(made.file.isEmpty());
    ThumbnailCache::Instance().Tidy();

    EXPECT_EQ(ModeOf(made.file), 0600u);
    for (QDir dir(QFileInfo(made.file).absolutePath()); dir.absolutePath() != QDir(cacheHome).absolutePath();
         dir = QDir(QFileInfo(dir.absolutePath()).absolutePath()))
        EXPECT_EQ(ModeOf(dir.absolutePath()), 0700u) << dir.absolutePath().toStdString();
    EXPECT_FALSE(QFileInfo::exists(loose));
    EXPECT_EQ(Thumbnails(), QStringList{made.file});
}

TEST_F(ThumbnailCacheTest, TheThumbnailsOfAnEarlierVersionGoWhenTheNewOneIsMade)
{
    QTemporaryDir home;
    CacheHome at(home.path());
    auto& cache = ThumbnailCache::Instance();
    const QString photo = Photo(QStringLiteral("changing.jpg"));
    const QString small = cache.Make(photo, kSize).file;
    const QString large = cache.Make(photo, kSize * 2).file;
    const QString other = cache.Make(Photo(QStringLiteral("other.jpg")), kSize).file;
    ASSERT_FALSE(small.isEmpty());
    ASSERT_FALSE(large.isEmpty());

    // The photograph edited: another picture, a later time.
    ASSERT_TRUE(QFile::remove(photo));
    ASSERT_FALSE(testsupport::WritePhotograph(photo, QSize(480, 640), 1).isEmpty());
    SetUsed(photo, QFileInfo(small).lastModified().addSecs(60));
    EXPECT_TRUE(cache.Ready(photo, kSize).isEmpty());
    const QString again = cache.Make(photo, kSize).file;
    ASSERT_FALSE(again.isEmpty());
    // Both sizes of the earlier version are gone; the other photograph's stays.
    QStringList expected{again, other};
    expected.sort();
    EXPECT_EQ(Thumbnails(), expected);
    EXPECT_EQ(QImage(again).size(), kSize);
}

TEST_F(ThumbnailCacheTest, TheLeastRecentlyShownGoPastTheBoundAndTheLongUnusedGo)
{
    QTemporaryDir home;
    CacheHome at(home.path());
    auto& cache = ThumbnailCache::Instance();
    QStringList photos;
    QStringList files;
    for (int i = 0; i < 6; ++i) {
        photos << Photo(QStringLiteral("p%1.jpg").arg(i));
        files << cache.Make(photos.last(), kSize).file;
        ASSERT_FALSE(files.last().isEmpty());
    }
    cache.WaitForDone();
    // Last shown 100, 60, 50, 40 and 30 days ago, and today.
    const QDateTime now = QDateTime::currentDateTime();
    const int daysAgo[] = {100, 60, 50, 40, 30, 0};
    for (int i = 0; i < 6; ++i)
        SetUsed(files[i], now.addDays(-daysAgo[i]));
    // Shown again now: the oldest but one is the newest in use.
    EXPECT_EQ(cache.Ready(photos[1], kSize), files[1]);

    // Room for three: past the bound, the least recently shown go until a
    // quarter of it is free.
    const qint64 each = BytesOf({files[2]});
    cache.SetBound(each * 3);
    const qint64 left = cache.Tidy();
    const QStringList kept = Thumbnails();
    EXPECT_EQ(left, BytesOf(kept));
    EXPECT_LE(left, each * 3 / 4 * 3 + each / 4);
    EXPECT_FALSE(kept.contains(files[0])) << "not shown for 100 days";
    EXPECT_FALSE(kept.contains(files[2]));
    EXPECT_FALSE(kept.contains(files[3]));
    EXPECT_TRUE(kept.contains(files[1])) << "shown today";
    EXPECT_TRUE(kept.contains(files[5]));

    // Thumbnails made past the bound have the cache tidied by itself.
    for (int i = 6; i < 12; ++i)
        EXPECT_FALSE(cache.Make(Photo(QStringLiteral("p%1.jpg").arg(i)), kSize).file.isEmpty());
    cache.WaitForDone();
    EXPECT_LE(BytesOf(Thumbnails()), cache.Bound());
}

// A cache folder that refuses the thumbnails: they are shown all the same,
// made once each, and the true reason is logged once.
TEST_F(ThumbnailCacheTest, AReadOnlyOrFullCacheFolderCostsOnlyTheCacheAndIsToldOnce)
{
    struct Case {
        const char* what;
        std::function<bool(testsupport::SmallDisk&)> spoil;
        QString reason;
    };
    const std::vector<Case> cases{
        {"read-only",
         [](testsupport::SmallDisk& disk) {
             return ::mount("railkeep-small-disk", QFile::encodeName(disk.Path()).constData(), "tmpfs",
                            MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV, "size=64k") == 0;
         },
         QStringLiteral("Read-only file system")},
        {"full",
         [](testsupport::SmallDisk& disk) {
             // The folders are there; the disk has no room for a thumbnail.
             QDir().mkpath(disk.Path() + QStringLiteral("/Railkeep/thumbnails"));
             disk.Fill();
             return true;
         },
         QStringLiteral("No space left on device")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::SmallDisk disk(64);
        if (!disk.Problem().isEmpty())
            GTEST_SKIP() << disk.Problem().toStdString();
        ASSERT_TRUE(c.spoil(disk));
        CacheHome at(disk.Path());
        auto& cache = ThumbnailCache::Instance();
        testsupport::PassedOverTrace trace;
        const int before = cache.MadeCount();
        for (int visit = 0; visit < 3; ++visit)
            for (const QString& name : {QStringLiteral("x.jpg"), QStringLiteral("y.jpg")}) {
                const platform::photo::Thumbnail shown = cache.Make(Photo(name), kSize);
                EXPECT_TRUE(shown.file.isEmpty());
                EXPECT_EQ(QImage::fromData(shown.data).size(), kSize);
            }
        cache.WaitForDone();
        EXPECT_EQ(cache.MadeCount(), before + 2) << "made again on a later visit";
        EXPECT_EQ(trace.LinesWith(QStringLiteral("thumbnails cannot be kept")).size(), 1)
            << trace.Lines().join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(trace.LinesWith(c.reason).size(), 1) << trace.Lines().join(QLatin1Char('\n')).toStdString();
    }
}

}  // namespace
