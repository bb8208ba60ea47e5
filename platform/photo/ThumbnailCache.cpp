#include "platform/photo/ThumbnailCache.h"

#include "platform/core/WholeSaveFile.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QMutexLocker>
#include <QStandardPaths>
#include <QThread>

#include <algorithm>

namespace platform::photo {

namespace {

QString SizeText(QSize size) { return QStringLiteral("%1x%2").arg(size.width()).arg(size.height()); }

// The stem of the thumbnail's file: what the thumbnail is known by, hashed.
QString Stem(const QFileInfo& photo, QSize size)
{
    const QString key = photo.absoluteFilePath() + QLatin1Char('\n') + SizeText(size) + QLatin1Char('\n') +
                        QString::number(photo.lastModified().toMSecsSinceEpoch()) + QLatin1Char('\n') +
                        QString::number(photo.size());
    return QString::fromLatin1(QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha1).toHex());
}

const QString kJpeg = QStringLiteral(".jpg");
const QString kPng = QStringLiteral(".png");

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
    return Folder() + QLatin1Char('/') + Stem(photo, size);
}

QString ThumbnailCache::Ready(const QString& path, QSize size) const
{
    const QString stem = FileFor(path, size);
    if (stem.isEmpty())
        return QString();
    for (const QString& ending : {kJpeg, kPng})
        if (QFileInfo::exists(stem + ending))
            return stem + ending;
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
    QDir().mkpath(Folder());
    // Written whole or not at all: a page never reads half a thumbnail.
    WholeSaveFile out(file);
    if (out.open(QIODevice::WriteOnly) && out.write(made.data) == made.data.size() && out.commit())
        made.file = file;
    else
        qWarning("thumbnail of %s not kept in %s: %s", qPrintable(path), qPrintable(Folder()),
                 qPrintable(out.Reason()));
    return made;
}

Thumbnail ThumbnailCache::Make(const QString& path, QSize size)
{
    if (const QString file = Ready(path, size); !file.isEmpty())
        return Thumbnail{file, Problem::None, {}};
    return MakeNow(path, size, FileFor(path, size));
}

void ThumbnailCache::Request(const QString& path, QSize size, QObject* receiver,
                             std::function<void(const Thumbnail&)> done)
{
    const QString stem = FileFor(path, size);
    const QString key = stem.isEmpty() ? path + QLatin1Char('\n') + SizeText(size) : stem;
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

int ThumbnailCache::MadeCount() const
{
    QMutexLocker lock(&m_lock);
    return m_made;
}

void ThumbnailCache::WaitForDone() { m_pool.waitForDone(); }

}  // namespace platform::photo
