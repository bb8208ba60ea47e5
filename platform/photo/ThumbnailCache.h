#pragma once

#include "platform/photo/PhotoReader.h"

#include <QHash>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QSize>
#include <QString>
#include <QThreadPool>

#include <deque>
#include <functional>
#include <vector>

// The photographs' thumbnails, made once and kept in the collector's cache
// folder ($XDG_CACHE_HOME/Railkeep/thumbnails), readable by the collector
// alone (folders 0700, files 0600, whatever the umask). A photograph's
// thumbnails are kept in a folder of their own, each known by its size in
// pixels and the photograph's time of change and length: a changed file gets
// new ones, and those of its earlier version go as the first is made. An
// emptied cache costs only the time to make them again. They are made off the
// user-interface thread by a small pool, from a reduced-size decode, upright.
//
// The cache is bounded: a thumbnail not shown for kUnusedDays days goes, and
// when the thumbnails pass Bound() bytes the least recently shown go until
// three quarters of it are left. Showing a thumbnail marks it used (its time
// of change, at most once a day); the tidying reads the folder once at the
// first thumbnail a run makes and again only once the thumbnails made since
// could have passed the bound, never for each picture.
//
// A cache folder that cannot be written (read-only, full) costs only the
// cache: the thumbnails are then held in memory for the run (up to
// kHeldInMemory bytes) and the reason goes once to the log.
//
//     auto& cache = platform::photo::ThumbnailCache::Instance();
//     if (QString file = cache.Ready(path, size); !file.isEmpty())
//         show(file);
//     else
//         cache.Request(path, size, this, [](const Thumbnail& t) { show(t.file); });
namespace platform::photo {

struct Thumbnail {
    QString file;  // the thumbnail's file; empty when it could not be kept
    Problem problem = Problem::None;  // what is wrong with the photograph
    QByteArray data;  // the thumbnail's bytes when it was made just now or held in memory
};

class ThumbnailCache : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kDefaultBound = qint64(256) << 20;
    static constexpr int kUnusedDays = 90;
    static constexpr qint64 kHeldInMemory = qint64(32) << 20;

    static ThumbnailCache& Instance();

    // The size of the thumbnail of a picture shown at `shown` (pixels) on a
    // screen of the given pixel ratio: twice it on a high-density screen.
    static QSize ForScreen(QSize shown, qreal pixelRatio) { return pixelRatio > 1 ? shown * 2 : shown; }

    // The folder the thumbnails are kept in.
    static QString Folder();

    // The thumbnail's file when it is made and its photograph has not changed
    // since; empty otherwise. Looks at the files' times, decodes nothing.
    QString Ready(const QString& path, QSize size) const;

    // Has the thumbnail made off this thread; `done` runs on the cache's
    // (the user-interface) thread once it is, unless the receiver has gone.
    // Requests for one thumbnail while it is being made share its making.
    void Request(const QString& path, QSize size, QObject* receiver, std::function<void(const Thumbnail&)> done);

    // Makes the thumbnail on this thread when it is not ready.
    Thumbnail Make(const QString& path, QSize size);

    // The most bytes the thumbnails take on the disk.
    qint64 Bound() const;
    void SetBound(qint64 bytes);
    // Removes the thumbnails not used for kUnusedDays days and, past the
    // bound, the least recently used; on this thread. Gives the bytes left.
    qint64 Tidy();

    // How many thumbnails were made (decoded and written) since the start.
    int MadeCount() const;
    // Waits until no thumbnail is being made; for the benchmarks.
    void WaitForDone();

private:
    ThumbnailCache();
    QString FileFor(const QString& path, QSize size) const;
    Thumbnail MakeNow(const QString& path, QSize size, const QString& file);
    bool Keep(const QString& path, const QString& file, const QByteArray& data);
    void Unkept(const QString& file, const QByteArray& data, const QString& reason);
    void Kept(qint64 bytes);

    struct Waiter {
        QPointer<QObject> receiver;
        std::function<void(const Thumbnail&)> done;
    };
    QThreadPool m_pool;
    mutable QMutex m_lock;
    QHash<QString, std::vector<Waiter>> m_waiting;  // by thumbnail file
    int m_made = 0;
    qint64 m_bound = kDefaultBound;
    qint64 m_onDisk = -1;  // the bytes found by the last tidying and written since; -1 before the first
    qint64 m_sinceScan = 0;  // the bytes written since the last tidying began
    bool m_tidying = false;
    QSet<QString> m_toldReasons;  // the folders and reasons thumbnails could not be kept for, each logged once
    QHash<QString, QByteArray> m_held;  // thumbnails that could not be kept, by file
    std::deque<QString> m_heldOrder;  // oldest first
    qint64 m_heldBytes = 0;
};

}  // namespace platform::photo
