#include "platform/photo/ThumbnailCache.h"

#include "platform/core/PassedOver.h"
#include "platform/core/WholeSaveFile.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QMutexLocker>
#include <QStandardPaths>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>

namespace platform::photo {

namespace {

const QString kJpeg = QStringLiteral(".jpg");
const QString kPng = QStringLiteral(".png");
constexpr mode_t kFolderMode = 0700;
constexpr mode_t kFileMode = 0600;
constexpr qint64 kDayMs = qint64(24) * 60 * 60 * 1000;

QString SystemReason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// The folder of one photograph's thumbnails: its path, hashed.
QString PhotoFolderName(const QFileInfo& photo)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(photo.absoluteFilePath().toUtf8(), QCryptographicHash::Sha1).toHex());
}

// What tells this version of the photograph from its earlier ones.
QString Version(const QFileInfo& photo)
{
    return QStringLiteral("-%1-%2").arg(photo.lastModified().toMSecsSinceEpoch()).arg(photo.size());
}

// The thumbnail's name without its ending: its size and the photograph's version.
QString Stem(const QFileInfo& photo, QSize size)
{
    return QStringLiteral("%1x%2").arg(size.width()).arg(size.height()) + Version(photo);
}

bool IsThumbnail(const QString& name) { return name.endsWith(kJpeg) || name.endsWith(kPng); }

// Makes `folder` and the folders above it that are missing, each for the
// collector alone; empty when it is there, else the system's reason.
QString MakeFolders(const QString& folder)
{
    QStringList missing;
    for (QDir dir(folder); !dir.exists(); dir = QDir(QFileInfo(dir.absolutePath()).absolutePath())) {
        missing.prepend(dir.absolutePath());
        if (dir.isRoot())
            break;
    }
    for (const QString& path : missing)
        if (::mkdir(QFile::encodeName(path).constData(), kFolderMode) != 0 && errno != EEXIST)
            return SystemReason(errno);
    return QString();
}

// Gives a file or folder the mode it should have when it has another.
void Tighten(const QString& path, mode_t mode)
{
    struct stat info { };
    const QByteArray native = QFile::encodeName(path);
    if (::stat(native.constData(), &info) == 0 && (info.st_mode & 07777) != mode)
        ::chmod(native.constData(), mode);
}

// Marks a thumbnail used now: its time of change, which the tidying reads.
void MarkUsed(const QString& file) { ::utimensat(AT_FDCWD, QFile::encodeName(file).constData(), nullptr, 0); }

}  // namespace

namespace {
ThumbnailCache* g_cache = nullptr;
// No thumbnail is being made while the program ends.
void Drain()
{
    if (g_cache)
        g_cache->WaitForDone();
}
}  // namespace

ThumbnailCache& ThumbnailCache::Instance()
{
    if (!g_cache) {
        g_cache = new ThumbnailCache();
        qAddPostRoutine(Drain);
    }
    return *g_cache;
}

ThumbnailCache::ThumbnailCache()
{
    // Two decodes at a time: the list's page fills in quickly, and the rest of
    // the machine stays free.
    m_pool.setMaxThreadCount(std::clamp(QThread::idealThreadCount() / 2, 1, 2));
    m_pool.setObjectName(QStringLiteral("thumbnails"));
}

QString ThumbnailCache::Folder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
           QStringLiteral("/Railkeep/thumbnails");
}

QString ThumbnailCache::FileFor(const QString& path, QSize size) const
{
    const QFileInfo photo(path);
    if (path.isEmpty() || !photo.isFile())
        return QString();
    return Folder() + QLatin1Char('/') + PhotoFolderName(photo) + QLatin1Char('/') + Stem(photo, size);
}

QString ThumbnailCache::Ready(const QString& path, QSize size) const
{
    const QString stem = FileFor(path, size);
    if (stem.isEmpty())
        return QString();
    for (const QString& ending : {kJpeg, kPng}) {
        const QFileInfo file(stem + ending);
        if (!file.exists())
            continue;
        if (file.lastModified().msecsTo(QDateTime::currentDateTime()) > kDayMs)
            MarkUsed(file.filePath());
        return file.filePath();
    }
    return QString();
}

Thumbnail ThumbnailCache::MakeNow(const QString& path, QSize size, const QString& stem)
{
    Thumbnail made;
    const QImage picture = Read(path, size, &made.problem);
    if (picture.isNull())
        return made;
    // A photograph with see-through parts keeps them; any other is a JPEG.
    const bool alpha = picture.hasAlphaChannel();
    QBuffer encoded(&made.data);
    encoded.open(QIODevice::WriteOnly);
    picture.save(&encoded, alpha ? "PNG" : "JPEG", alpha ? -1 : 90);
    {
        QMutexLocker lock(&m_lock);
        ++m_made;
    }
    if (stem.isEmpty())
        return made;
    const QString file = stem + (alpha ? kPng : kJpeg);
    if (Keep(path, file, made.data))
        made.file = file;
    return made;
}

bool ThumbnailCache::Keep(const QString& path, const QString& file, const QByteArray& data)
{
    const QString folder = QFileInfo(file).absolutePath();
    if (const QString reason = MakeFolders(folder); !reason.isEmpty()) {
        Unkept(file, data, reason);
        return false;
    }
    // The thumbnails of the photograph's earlier versions are never shown again.
    const QString version = Version(QFileInfo(path));
    qint64 removed = 0;
    for (const QFileInfo& kept : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden))
        if (!kept.fileName().contains(version + QLatin1Char('.')) && QFile::remove(kept.filePath()))
            removed += kept.size();
    // Written whole or not at all: a page never reads half a thumbnail.
    WholeSaveFile out(file);
    const bool kept = out.open(QIODevice::WriteOnly) && ::fchmod(out.handle(), kFileMode) == 0 &&
                      out.write(data) == data.size() && out.commit();
    if (!kept) {
        const QString reason = out.Reason();
        out.cancelWriting();
        Unkept(file, data, reason.isEmpty() ? SystemReason(errno) : reason);
    }
    Kept((kept ? data.size() : 0) - removed);
    return kept;
}

void ThumbnailCache::Unkept(const QString& file, const QByteArray& data, const QString& reason)
{
    QMutexLocker lock(&m_lock);
    // Once for each folder and reason: a folder given for the cache later is told afresh.
    if (const QString told = Folder() + QLatin1Char('\n') + reason; !m_toldReasons.contains(told)) {
        m_toldReasons.insert(told);
        PassedOver("ThumbnailCache::Keep", QStringLiteral("thumbnails cannot be kept in %1: %2; they are held in "
                                                          "memory while the program runs")
                                               .arg(QDir::toNativeSeparators(Folder()), reason));
    }
    // Held, so that the next showing does not decode the photograph again.
    const QString stem = file.left(file.lastIndexOf(QLatin1Char('.')));
    if (m_held.contains(stem) || data.size() > kHeldInMemory)
        return;
    m_held.insert(stem, data);
    m_heldOrder.push_back(stem);
    m_heldBytes += data.size();
    while (m_heldBytes > kHeldInMemory && !m_heldOrder.empty()) {
        m_heldBytes -= m_held.take(m_heldOrder.front()).size();
        m_heldOrder.pop_front();
    }
}

void ThumbnailCache::Kept(qint64 bytes)
{
    {
        QMutexLocker lock(&m_lock);
        m_sinceScan += bytes;
        if (m_onDisk >= 0)
            m_onDisk += bytes;
        // Read the folder at the first thumbnail of a run, and again only
        // once what was made since may have passed the bound.
        if (m_tidying || (m_onDisk >= 0 && m_onDisk <= m_bound))
            return;
        m_tidying = true;
    }
    m_pool.start([this] {
        // Again when the thumbnails made meanwhile may have passed the bound.
        for (;;) {
            Tidy();
            QMutexLocker lock(&m_lock);
            if (m_sinceScan <= 0 || m_onDisk <= m_bound) {
                m_tidying = false;
                return;
            }
        }
    });
}

Thumbnail ThumbnailCache::Make(const QString& path, QSize size)
{
    if (const QString file = Ready(path, size); !file.isEmpty())
        return Thumbnail{file, Problem::None, {}};
    const QString stem = FileFor(path, size);
    {
        QMutexLocker lock(&m_lock);
        if (const auto held = m_held.constFind(stem); !stem.isEmpty() && held != m_held.constEnd())
            return Thumbnail{QString(), Problem::None, *held};
    }
    return MakeNow(path, size, stem);
}

void ThumbnailCache::Request(const QString& path, QSize size, QObject* receiver,
                             std::function<void(const Thumbnail&)> done)
{
    const QString stem = FileFor(path, size);
    const QString key =
        stem.isEmpty() ? path + QLatin1Char('\n') + QStringLiteral("%1x%2").arg(size.width()).arg(size.height()) : stem;
    {
        QMutexLocker lock(&m_lock);
        auto& waiters = m_waiting[key];
        waiters.push_back(Waiter{receiver, std::move(done)});
        if (waiters.size() > 1)
            return;
    }
    m_pool.start([this, path, size, key] {
        const Thumbnail made = Make(path, size);
        // Handed over on the cache's own thread, where the receivers are
        // known to be alive or gone.
        QMetaObject::invokeMethod(
            this,
            [this, key, made] {
                std::vector<Waiter> waiters;
                {
                    QMutexLocker lock(&m_lock);
                    waiters = m_waiting.take(key);
                }
                for (const Waiter& waiter : waiters)
                    if (waiter.receiver && waiter.done)
                        waiter.done(made);
            },
            Qt::QueuedConnection);
    });
}

qint64 ThumbnailCache::Bound() const
{
    QMutexLocker lock(&m_lock);
    return m_bound;
}

void ThumbnailCache::SetBound(qint64 bytes)
{
    QMutexLocker lock(&m_lock);
    m_bound = bytes;
}

qint64 ThumbnailCache::Tidy()
{
    const QString folder = Folder();
    qint64 bound = 0;
    {
        QMutexLocker lock(&m_lock);
        bound = m_bound;
        m_sinceScan = 0;
    }
    // Folders made by earlier versions with the umask's mode are the
    // collector's alone again.
    Tighten(QFileInfo(folder).absolutePath(), kFolderMode);
    Tighten(folder, kFolderMode);
    const QDateTime now = QDateTime::currentDateTime();
    struct Kept {
        QString path;
        qint64 size;
        QDateTime used;
    };
    std::vector<Kept> kept;
    QStringList folders;
    qint64 total = 0;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo entry = it.nextFileInfo();
        if (entry.isDir()) {
            // A folder just made may be about to take its first thumbnail.
            if (entry.lastModified().msecsTo(now) > kDayMs / 24)
                folders << entry.filePath();
            Tighten(entry.filePath(), kFolderMode);
            continue;
        }
        const qint64 unusedMs = entry.lastModified().msecsTo(now);
        const bool loose = entry.absolutePath() == QDir(folder).absolutePath();
        // A thumbnail named as earlier versions named them (never asked for
        // again), one not shown for long, or what a write cut short left.
        if (loose || unusedMs > kUnusedDays * kDayMs || (!IsThumbnail(entry.fileName()) && unusedMs > kDayMs)) {
            QFile::remove(entry.filePath());
            continue;
        }
        Tighten(entry.filePath(), kFileMode);
        kept.push_back({entry.filePath(), entry.size(), entry.lastModified()});
        total += entry.size();
    }
    if (total > bound) {
        std::sort(kept.begin(), kept.end(), [](const Kept& a, const Kept& b) { return a.used < b.used; });
        for (const Kept& file : kept) {
            if (total <= bound / 4 * 3)
                break;
            if (QFile::remove(file.path))
                total -= file.size;
        }
    }
    for (const QString& emptied : folders)
        QDir().rmdir(emptied);  // only when empty
    QMutexLocker lock(&m_lock);
    // What was written while the folder was read may or may not be in the
    // total: counted, so that the bound is never passed unseen.
    m_onDisk = total + std::max<qint64>(0, m_sinceScan);
    return total;
}

int ThumbnailCache::MadeCount() const
{
    QMutexLocker lock(&m_lock);
    return m_made;
}

void ThumbnailCache::WaitForDone() { m_pool.waitForDone(); }

}  // namespace platform::photo
