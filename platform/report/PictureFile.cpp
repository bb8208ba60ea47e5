#include "platform/report/PictureFile.h"

#include "platform/core/ComError.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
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

int Be16(const QByteArray& data, qsizetype at)
{
    return (static_cast<uchar>(data.at(at)) << 8) | static_cast<uchar>(data.at(at + 1));
}

// Past the coded data of a scan: the next marker that is neither a stuffed
// 0xFF nor a restart marker; the size of the data when there is none.
qsizetype EndOfScan(const QByteArray& data, qsizetype from)
{
    const qsizetype size = data.size();
    for (qsizetype at = from; at + 1 < size; ++at) {
        const char* found = static_cast<const char*>(memchr(data.constData() + at, 0xFF, size_t(size - at)));
        if (!found)
            return size;
        at = found - data.constData();
        if (at + 1 >= size)
            return size;
        const auto next = static_cast<uchar>(data.at(at + 1));
        if (next != 0x00 && (next < 0xD0 || next > 0xD7))
            return at;
    }
    return size;
}

// Whether a JPEG file runs to its end-of-picture marker. A camera's file ends
// with it; one that does not (a phone's motion photo carries its clip after
// the picture) has its markers followed from the start.
bool JpegIsWhole(QFile& file)
{
    const qint64 size = file.size();
    if (size < 4 || !file.seek(size - 2))
        return false;
    if (file.read(2) == QByteArray("\xFF\xD9", 2))
        return true;
    if (!file.seek(0))
        return false;
    const QByteArray data = file.readAll();
    qsizetype at = 2;
    while (at + 1 < data.size()) {
        if (static_cast<uchar>(data.at(at)) != 0xFF)
            return false;
        const auto marker = static_cast<uchar>(data.at(at + 1));
        if (marker == 0xFF) {
            ++at;  // fill byte
            continue;
        }
        if (marker == 0xD9)
            return true;
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            at += 2;
            continue;
        }
        if (at + 4 > data.size())
            return false;
        at += 2 + Be16(data, at + 2);
        if (marker == 0xDA)
            at = EndOfScan(data, at);
    }
    return false;
}

// Whether a PNG file's chunks run to its end chunk.
bool PngIsWhole(QFile& file)
{
    const qint64 size = file.size();
    qint64 at = 8;
    while (at + 8 <= size) {
        if (!file.seek(at))
            return false;
        const QByteArray head = file.read(8);
        if (head.size() != 8)
            return false;
        if (head.mid(4, 4) == "IEND")
            return true;
        const quint32 length = (quint32(uchar(head[0])) << 24) | (quint32(uchar(head[1])) << 16) |
                               (quint32(uchar(head[2])) << 8) | quint32(uchar(head[3]));
        at += 12 + qint64(length);
    }
    return false;
}

[[noreturn]] void Refuse(const QString& path, const QString& what)
{
    throw ComError(kInvalidPicture, QStringLiteral("LoadPicture"), what.arg(QDir::toNativeSeparators(path)));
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

QString SizeKey(const QSize& size)
{
    return QString::number(size.width()) + QLatin1Char('x') + QString::number(size.height());
}

}  // namespace

std::shared_ptr<const PictureFile> PictureFile::Inspect(const QString& path)
{
    const QFileInfo info(path);
    if (path.trimmed().isEmpty() || !info.isFile())
        throw ComError(kFileNotFound, QStringLiteral("LoadPicture"),
                       QStringLiteral("The picture file \"%1\" cannot be found.").arg(QDir::toNativeSeparators(path)));
    QImageReader reader(path);
    reader.setAutoTransform(true);
    if (!reader.canRead())
        Refuse(path, QStringLiteral("The file \"%1\" is not a picture."));
    const QSize stored = reader.size();
    if (!stored.isValid() || stored.isEmpty())
        Refuse(path, QStringLiteral("The picture \"%1\" cannot be read: its size is not given."));
    const QByteArray format = reader.format();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        Refuse(path, QStringLiteral("The picture \"%1\" cannot be read: ") + file.errorString().replace(u'%', u' '));
    const bool jpeg = format == "jpeg" || format == "jpg";
    if ((jpeg && !JpegIsWhole(file)) || (format == "png" && !PngIsWhole(file)))
        Refuse(path, QStringLiteral("The picture \"%1\" is cut off: the file ends before the picture does."));

    auto picture = std::make_shared<PictureFile>();
    picture->m_path = info.absoluteFilePath();
    picture->m_key = StampOf(info);
    picture->m_turned = reader.transformation().testFlag(QImageIOHandler::TransformationRotate90);
    picture->m_size = picture->m_turned ? stored.transposed() : stored;
    picture->m_jpeg = jpeg;
    return picture;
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
    QImageReader reader(m_path);
    reader.setAutoTransform(true);
    // The reader scales the picture as it is stored, before it turns it.
    const QSize stored = m_turned ? target.transposed() : target;
    if (target != m_size)
        reader.setScaledSize(stored);
    QImage image = reader.read();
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
