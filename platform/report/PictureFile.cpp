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

// The pictures Inspect found good, by their files' stamps. A file found
// wrong is not kept: one that could not be read may be readable once its
// permissions are mended, which leaves its stamp as it was. At most
// kMostInspected files; past that it starts again.
class InspectedFiles {
public:
    std::shared_ptr<const PictureFile> Find(const QString& key)
    {
        const QMutexLocker lock(&m_mutex);
        return key.isEmpty() ? nullptr : m_files.value(key);
    }
    void Keep(const QString& key, const std::shared_ptr<const PictureFile>& picture)
    {
        const QMutexLocker lock(&m_mutex);
        if (key.isEmpty())
            return;
        if (m_files.size() >= kMostInspected)
            m_files.clear();
        m_files.insert(key, picture);
    }
    void CountOne()
    {
        const QMutexLocker lock(&m_mutex);
        ++m_inspections;
    }
    qint64 Inspections()
    {
        const QMutexLocker lock(&m_mutex);
        return m_inspections;
    }

private:
    static constexpr qsizetype kMostInspected = 20000;
    QMutex m_mutex;
    QHash<QString, std::shared_ptr<const PictureFile>> m_files;
    qint64 m_inspections = 0;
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
    // No stamp for a file that is not there: nothing to know it by.
    const QString key = file.exists() ? StampOf(file) : QString();
    InspectedFiles& inspected = TheInspected();
    if (auto known = inspected.Find(key))
        return known;
    inspected.CountOne();
    const photo::PhotoInfo info = photo::Inspect(path);
    const photo::Problem problem = info.Ok() ? photo::CheckWhole(path) : info.problem;
    if (problem != photo::Problem::None)
        throw ComError(problem == photo::Problem::Missing ? kFileNotFound : kInvalidPicture,
                       QStringLiteral("LoadPicture"), photo::Describe(path, problem));
    auto picture = std::make_shared<PictureFile>();
    picture->m_path = file.absoluteFilePath();
    picture->m_key = key;
    picture->m_size = info.size;
    picture->m_jpeg = info.format == "jpeg" || info.format == "jpg";
    inspected.Keep(key, picture);
    return picture;
}

qint64 PictureFile::Inspections() { return TheInspected().Inspections(); }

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
