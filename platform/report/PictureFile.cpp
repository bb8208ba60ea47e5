#include "platform/report/PictureFile.h"

#include "platform/core/ComError.h"
#include "platform/photo/PhotoReader.h"

#include <QDataStream>
#include <QDateTime>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <list>
#include <malloc.h>

namespace platform::report {

namespace {

constexpr qint32 kFileNotFound = 53;
constexpr qint32 kInvalidPicture = 481;

QString StampOf(const QFileInfo& info)
{
    return info.absoluteFilePath() + QChar(0) + QString::number(info.size()) + QChar(0) +
           QString::number(info.lastModified().toMSecsSinceEpoch());
}

// The decoded pictures, most recent first.
struct Cache {
    struct Entry {
        QString key;
        QImage image;
    };
    QMutex mutex;
    std::list<Entry> entries;
    qint64 bytes = 0;
    qint64 limit = 64LL * 1024 * 1024;
    qint64 decodes = 0;

    void TrimTo(qint64 most)
    {
        while (!entries.empty() && bytes > most) {
            bytes -= entries.back().image.sizeInBytes();
            entries.pop_back();
        }
    }
};

Cache& TheCache()
{
    static Cache cache;
    return cache;
}

// What Inspect found of each file, by its stamp: the picture, or what is
// wrong with it. At most kMostInspected files; past that it starts again.
struct Inspected {
    std::shared_ptr<const PictureFile> picture;
    photo::Problem problem = photo::Problem::None;
};

struct InspectedFiles {
    static constexpr qsizetype kMostInspected = 20000;
    QMutex mutex;
    QHash<QString, Inspected> files;
    qint64 inspections = 0;
};

InspectedFiles& TheInspected()
{
    static InspectedFiles inspected;
    return inspected;
}

QString SizeKey(const QSize& size)
{
    return QString::number(size.width()) + QLatin1Char('x') + QString::number(size.height());
}

}  // namespace

std::shared_ptr<const PictureFile> PictureFile::Inspect(const QString& path)
{
    const QFileInfo file(path);
    // No stamp for a file that is not there: nothing to remember it by.
    const QString key = file.exists() ? StampOf(file) : QString();
    InspectedFiles& inspected = TheInspected();
    Inspected found;
    bool known = false;
    if (!key.isEmpty()) {
        const QMutexLocker lock(&inspected.mutex);
        const auto it = inspected.files.constFind(key);
        known = it != inspected.files.constEnd();
        if (known)
            found = *it;
    }
    if (!known) {
        const photo::PhotoInfo info = photo::Inspect(path);
        found.problem = info.Ok() ? photo::CheckWhole(path) : info.problem;
        if (found.problem == photo::Problem::None) {
            auto picture = std::make_shared<PictureFile>();
            picture->m_path = file.absoluteFilePath();
            picture->m_key = key;
            picture->m_size = info.size;
            picture->m_jpeg = info.format == "jpeg" || info.format == "jpg";
            found.picture = std::move(picture);
        }
        const QMutexLocker lock(&inspected.mutex);
        ++inspected.inspections;
        if (!key.isEmpty()) {
            if (inspected.files.size() >= InspectedFiles::kMostInspected)
                inspected.files.clear();
            inspected.files.insert(key, found);
        }
    }
    if (found.problem != photo::Problem::None)
        throw ComError(found.problem == photo::Problem::Missing ? kFileNotFound : kInvalidPicture,
                       QStringLiteral("LoadPicture"), photo::Describe(path, found.problem));
    return found.picture;
}

qint64 PictureFile::Inspections()
{
    const QMutexLocker lock(&TheInspected().mutex);
    return TheInspected().inspections;
}

QImage PictureFile::Decoded(const QSize& pixels) const
{
    QSize target = m_size;
    if (pixels.isValid() && !pixels.isEmpty())
        target = pixels.boundedTo(m_size);
    const QString key = m_key + QChar(0) + SizeKey(target);
    Cache& cache = TheCache();
    {
        const QMutexLocker lock(&cache.mutex);
        for (auto it = cache.entries.begin(); it != cache.entries.end(); ++it)
            if (it->key == key) {
                cache.entries.splice(cache.entries.begin(), cache.entries, it);
                return cache.entries.front().image;
            }
    }
    // A file changed since the run read it prints as nothing, never as
    // another picture in the first one's place.
    if (StampOf(QFileInfo(m_path)) != m_key)
        return QImage();
    QImage image = photo::Read(m_path, target);
    if (image.isNull())
        return QImage();
    if (!image.hasAlphaChannel() && image.format() != QImage::Format_RGB32)
        image = image.convertToFormat(QImage::Format_RGB32);
    const QMutexLocker lock(&cache.mutex);
    ++cache.decodes;
    cache.entries.push_front({key, image});
    cache.bytes += image.sizeInBytes();
    // The newest stays even when it alone is over the limit.
    while (cache.entries.size() > 1 && cache.bytes > cache.limit) {
        cache.bytes -= cache.entries.back().image.sizeInBytes();
        cache.entries.pop_back();
    }
    return image;
}

void PictureFile::WriteTo(QDataStream& out) const { out << m_path << m_key << m_size << m_jpeg; }

std::shared_ptr<const PictureFile> PictureFile::ReadFrom(QDataStream& in)
{
    auto picture = std::make_shared<PictureFile>();
    in >> picture->m_path >> picture->m_key >> picture->m_size >> picture->m_jpeg;
    return picture;
}

namespace DecodedPictures {

qint64 Limit()
{
    const QMutexLocker lock(&TheCache().mutex);
    return TheCache().limit;
}

void SetLimit(qint64 bytes)
{
    Cache& cache = TheCache();
    const QMutexLocker lock(&cache.mutex);
    cache.limit = std::max<qint64>(0, bytes);
    cache.TrimTo(cache.limit);
}

qint64 BytesHeld()
{
    const QMutexLocker lock(&TheCache().mutex);
    return TheCache().bytes;
}

int Count()
{
    const QMutexLocker lock(&TheCache().mutex);
    return static_cast<int>(TheCache().entries.size());
}

qint64 Decodes()
{
    const QMutexLocker lock(&TheCache().mutex);
    return TheCache().decodes;
}

void Forget()
{
    Cache& cache = TheCache();
    {
        const QMutexLocker lock(&cache.mutex);
        cache.TrimTo(0);
    }
    // The freed pictures lay in the heap's middle; give the pages back to
    // the system rather than keep them for a next report.
    malloc_trim(0);
}

}  // namespace DecodedPictures

}  // namespace platform::report
