#pragma once

#include "platform/photo/PhotoReader.h"

#include <QHash>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QThreadPool>

#include <functional>
#include <vector>

// The photographs' thumbnails, made once and kept in the collector's cache
// folder ($XDG_CACHE_HOME/Railkeep/thumbnails). A thumbnail is known by its
// photograph's path, its own size in pixels and the photograph's time of
// change and length, so a changed file gets a new one and an emptied cache
// costs only the time to make them again. They are made off the
// user-interface thread by a small pool, from a reduced-size decode, upright.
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
    QByteArray data;  // the thumbnail's bytes when it was made just now
};

class ThumbnailCache : public QObject {
    Q_OBJECT
public:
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

    // How many thumbnails were made (decoded and written) since the start.
    int MadeCount() const;
    // Waits until no thumbnail is being made; for the benchmarks.
    void WaitForDone();

private:
    ThumbnailCache();
    QString FileFor(const QString& path, QSize size) const;
    Thumbnail MakeNow(const QString& path, QSize size, const QString& file);

    struct Waiter {
        QPointer<QObject> receiver;
        std::function<void(const Thumbnail&)> done;
    };
    QThreadPool m_pool;
    mutable QMutex m_lock;
    QHash<QString, std::vector<Waiter>> m_waiting;  // by thumbnail file
    int m_made = 0;
};

}  // namespace platform::photo
