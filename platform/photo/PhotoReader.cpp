#include "platform/photo/PhotoReader.h"

#include "platform/photo/HeifReader.h"
#include "platform/photo/ReducedPng.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImageIOHandler>
#include <QImageReader>
#include <QMutex>
#include <QMutexLocker>
#include <QTransform>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <sys/stat.h>

namespace platform::photo {

namespace {

int OrientationOf(QImageIOHandler::Transformations t)
{
    using T = QImageIOHandler::Transformation;
    switch (static_cast<int>(t)) {
    case T::TransformationMirror:
        return 2;
    case T::TransformationRotate180:
        return 3;
    case T::TransformationFlip:
        return 4;
    case T::TransformationFlipAndRotate90:
        return 5;
    case T::TransformationRotate90:
        return 6;
    case T::TransformationMirrorAndRotate90:
        return 7;
    case T::TransformationRotate270:
        return 8;
    default:
        return 1;
    }
}

bool QuarterTurned(int orientation) { return orientation >= 5 && orientation <= 8; }

QSize Stored(QSize upright, int orientation) { return QuarterTurned(orientation) ? upright.transposed() : upright; }

// A reader of the file that tells its format by the content, whatever the
// file's name says, and turns the picture upright as it reads it.
void Prepare(QImageReader& reader)
{
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(true);
}

PhotoInfo Header(QImageReader& reader, const QString& path)
{
    PhotoInfo info;
    const QFileInfo file(path);
    if (path.isEmpty() || !file.exists()) {
        info.problem = Problem::Missing;
        return info;
    }
    if (!file.isFile() || file.size() == 0) {
        info.problem = file.isFile() ? Problem::Empty : Problem::NotAPicture;
        return info;
    }
    // HEIC and AVIF photographs are read through libheif, which the toolkit
    // does not use.
    if (heif::IsHeifFile(path))
        return heif::Inspect(path);
    if (!reader.canRead()) {
        info.problem = Problem::NotAPicture;
        return info;
    }
    info.format = reader.format();
    info.stored = reader.size();
    info.orientation = OrientationOf(reader.transformation());
    if (!info.stored.isValid()) {
        // A format whose header gives no size: the one case decoded to learn it.
        QImageReader whole(path);
        Prepare(whole);
        const QImage picture = whole.read();
        if (picture.isNull()) {
            info.problem = Problem::NotAPicture;
            return info;
        }
        info.stored = Stored(picture.size(), info.orientation);
    }
    info.size = Stored(info.stored, info.orientation);
    return info;
}

// A file as it is now: its length and time of last change, to the
// nanosecond the file system keeps. An empty stamp for a file that is not.
struct FileStamp {
    qint64 size = -1;
    qint64 changed = 0;
    bool operator==(const FileStamp&) const = default;
    bool Valid() const { return size >= 0; }
};

FileStamp StampOf(const QString& path)
{
    struct stat st { };
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return {};
    return {qint64(st.st_size), qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

// The files found whole, by absolute path. It holds at most kMostRemembered
// files, about 200 bytes each; past that it starts again empty, which costs
// only a walk of each file asked for again.
class WholeFiles {
public:
    static WholeFiles& Instance()
    {
        static WholeFiles files;
        return files;
    }
    bool Has(const QString& path, const FileStamp& stamp)
    {
        const QMutexLocker lock(&m_mutex);
        const auto it = m_files.constFind(path);
        return it != m_files.constEnd() && *it == stamp;
    }
    void Add(const QString& path, const FileStamp& stamp)
    {
        const QMutexLocker lock(&m_mutex);
        if (m_files.size() >= kMostRemembered)
            m_files.clear();
        m_files.insert(path, stamp);
    }
    std::atomic<qint64> walks{0};

private:
    static constexpr qsizetype kMostRemembered = 100000;
    QMutex m_mutex;
    QHash<QString, FileStamp> m_files;
};

QString AbsolutePath(const QString& path) { return QFileInfo(path).absoluteFilePath(); }

// The place of the marker that ends a scan's data starting at `i`, or -1
// when the file ends first. The bytes of a scan never hold 0xFF followed by
// a marker code: 0xFF is followed by 0x00 (stuffed), a restart code or
// another 0xFF (fill).
qint64 ScanEnd(const uchar* p, qint64 n, qint64 i)
{
    while (i < n) {
        const auto* ff = static_cast<const uchar*>(std::memchr(p + i, 0xFF, static_cast<size_t>(n - i)));
        if (!ff || ff + 1 >= p + n)
            return -1;
        i = ff - p;
        const uchar next = p[i + 1];
        const bool inScan = next == 0x00 || (next >= 0xD0 && next <= 0xD7);
        if (!inScan && next != 0xFF)
            return i;
        i += inScan ? 2 : 1;
    }
    return -1;
}

// Walks a JPEG's segments to its end-of-image marker, without decoding.
// Data a phone appends after the end marker (a motion photo's video) is not
// looked at.
Problem JpegWhole(const uchar* p, qint64 n)
{
    qint64 i = 2;
    while (i < n) {
        if (p[i] != 0xFF)
            return Problem::None;  // not as the format has it: the decoder judges
        while (i < n && p[i] == 0xFF)
            ++i;
        if (i >= n)
            break;
        const uchar marker = p[i++];
        if (marker == 0xD9)
            return Problem::None;
        const bool standalone = (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01;
        if (standalone)
            continue;
        if (i + 2 > n)
            break;
        const qint64 length = (qint64(p[i]) << 8) | p[i + 1];
        if (length < 2)
            return Problem::None;
        i += length;
        if (marker != 0xDA)
            continue;
        i = ScanEnd(p, n, i);
        if (i < 0)
            break;
    }
    return Problem::CutOff;
}

// Walks a PNG's chunks, by their lengths, to its end chunk.
Problem PngWhole(const uchar* p, qint64 n)
{
    qint64 i = 8;
    while (true) {
        if (i + 8 > n)
            return Problem::CutOff;
        const qint64 length = (qint64(p[i]) << 24) | (qint64(p[i + 1]) << 16) | (qint64(p[i + 2]) << 8) | p[i + 3];
        const bool end = std::memcmp(p + i + 4, "IEND", 4) == 0;
        i += 12 + length;
        if (i > n)
            return Problem::CutOff;
        if (end)
            return Problem::None;
    }
}

// Where a point of the stored picture shows in the upright one. The camera's
// orientation mirrors or flips the stored picture first, then turns it a
// quarter clockwise.
QTransform UprightFromStored(QSize stored, int orientation)
{
    const bool mirror = orientation == 2 || orientation == 3 || orientation == 7 || orientation == 8;
    const bool flip = orientation == 3 || orientation == 4 || orientation == 5 || orientation == 8;
    const QTransform flips(mirror ? -1 : 1, 0, 0, flip ? -1 : 1, mirror ? stored.width() : 0,
                           flip ? stored.height() : 0);
    return QuarterTurned(orientation) ? flips * QTransform(0, 1, -1, 0, stored.height(), 0) : flips;
}

// The rectangle brought out to whole blocks of eight pixels, within the
// picture: the JPEG decoder reduces a part only when it is so aligned, and
// would otherwise decode it at its full size.
QRect AlignedToBlocks(const QRect& rect, QSize stored)
{
    const auto down = [](int v) { return v / 8 * 8; };
    const auto up = [](int v) { return (v + 7) / 8 * 8; };
    const int right = std::min(up(rect.x() + rect.width()), down(stored.width()));
    const int bottom = std::min(up(rect.y() + rect.height()), down(stored.height()));
    return QRect(QPoint(down(rect.x()), down(rect.y())), QPoint(right - 1, bottom - 1));
}

double Pixels(QSize s) { return double(s.width()) * double(s.height()); }

bool PastTheLimit(QSize s)
{
    const double limit = PixelLimit();
    return limit > 0 && Pixels(s) > limit;
}

// A size of the aspect of `size` with no more pixels than the toolkit decodes.
QSize WithinTheLimit(QSize size)
{
    if (!PastTheLimit(size))
        return size;
    const double scale = std::sqrt(PixelLimit() / Pixels(size));
    return QSize(std::max(1, int(size.width() * scale)), std::max(1, int(size.height() * scale)));
}

// The stored picture turned upright as its orientation says.
QImage Upright(const QImage& stored, int orientation)
{
    if (orientation <= 1 || stored.isNull())
        return stored;
    return stored.transformed(UprightFromStored(stored.size(), orientation));
}

// Whether the picture is a PNG too large for the toolkit to decode whole,
// which is then read a row at a time (ReadPastTheLimit).
bool LargePng(const QString& path, const PhotoInfo& info)
{
    return info.format == "png" && PastTheLimit(info.stored) && !IsInterlacedPng(path);
}

QImage ReadPastTheLimit(const QString& path, const PhotoInfo& info, const QRect& part, QSize storedSize, Problem& wrong)
{
    bool ok = false;
    QImage picture = ReadPngReduced(path, part, WithinTheLimit(storedSize), &ok);
    if (!ok) {
        wrong = Problem::Unreadable;
        return QImage();
    }
    return Upright(picture, info.orientation);
}

bool IsHeifFormat(const PhotoInfo& info)
{
    return info.format == "heic" || info.format == "avif" || info.format == "heif";
}

// A HEIF picture, or the part `clip` of it (in the stored picture's pixels),
// at `storedSize`, upright. libheif decodes the whole picture; it is reduced
// after.
QImage ReadHeif(const QString& path, const PhotoInfo& info, const QRect& clip, QSize storedSize, Problem& wrong)
{
    QImage picture = heif::DecodeStored(path, info, wrong);
    if (picture.isNull())
        return picture;
    if (clip.isValid() && clip != picture.rect())
        picture = picture.copy(clip);
    if (!storedSize.isEmpty() && storedSize != picture.size())
        picture = picture.scaled(storedSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return Upright(picture, info.orientation);
}

// What is wrong with a picture the toolkit did not decode: one past its
// limit (a large BMP or GIF, decoded whole) is no damaged file.
Problem Unreadable(const PhotoInfo& info)
{
    return info.format != "jpeg" && PastTheLimit(info.stored) ? Problem::TooLarge : Problem::Unreadable;
}

}  // namespace

PhotoInfo Inspect(const QString& path)
{
    QImageReader reader(path);
    Prepare(reader);
    return Header(reader, path);
}

Problem CheckWhole(const QString& path)
{
    const QString absolute = AbsolutePath(path);
    // The stamp taken before the walk: a file changed while it is walked has
    // another stamp when it is next asked for, and is walked again.
    const FileStamp stamp = StampOf(absolute);
    WholeFiles& whole = WholeFiles::Instance();
    if (stamp.Valid() && whole.Has(absolute, stamp))
        return Problem::None;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Problem::Missing;
    const qint64 n = file.size();
    if (n < 8)
        return Problem::None;
    const uchar* p = file.map(0, n);
    if (!p)
        return Problem::None;
    Problem problem = Problem::None;
    const bool jpeg = p[0] == 0xFF && p[1] == 0xD8;
    const bool png = !jpeg && std::memcmp(p, "\x89PNG\r\n\x1a\n", 8) == 0;
    const bool heifFile = !jpeg && !png && heif::IsHeif(p, n);
    if (jpeg || png || heifFile) {
        whole.walks.fetch_add(1, std::memory_order_relaxed);
        problem = jpeg ? JpegWhole(p, n) : png ? PngWhole(p, n) : heif::Whole(p, n);
        if (problem == Problem::None && stamp.Valid())
            whole.Add(absolute, stamp);
    }
    file.unmap(const_cast<uchar*>(p));
    return problem;
}

bool ProvedWhole(const QString& path)
{
    const QString absolute = AbsolutePath(path);
    const FileStamp stamp = StampOf(absolute);
    return stamp.Valid() && WholeFiles::Instance().Has(absolute, stamp);
}

qint64 WholeFileWalks() { return WholeFiles::Instance().walks.load(std::memory_order_relaxed); }

QSize Within(QSize picture, QSize box)
{
    if (picture.isEmpty() || box.isEmpty())
        return picture;
    if (picture.width() <= box.width() && picture.height() <= box.height())
        return picture;
    const QSize fitted = picture.scaled(box, Qt::KeepAspectRatio);
    return fitted.expandedTo(QSize(1, 1));
}

QImage Read(const QString& path, QSize size, Problem* problem)
{
    Problem dummy = Problem::None;
    Problem& wrong = problem ? *problem : dummy;
    QImageReader reader(path);
    Prepare(reader);
    const PhotoInfo info = Header(reader, path);
    wrong = info.problem;
    if (!info.Ok())
        return QImage();
    wrong = CheckWhole(path);
    if (wrong != Problem::None)
        return QImage();
    QSize storedTarget = Stored(size.isEmpty() ? info.size : size, info.orientation);
    // libheif decodes the whole picture; it is then reduced to no more than the toolkit allocates.
    if (IsHeifFormat(info))
        return ReadHeif(path, info, QRect(), WithinTheLimit(storedTarget), wrong);
    // The toolkit decodes a PNG whole before it reduces it.
    if (LargePng(path, info))
        return ReadPastTheLimit(path, info, QRect(QPoint(0, 0), info.stored), storedTarget, wrong);
    // No more than the toolkit allocates: a JPEG larger than that is read at
    // the largest of the decoder's own reductions (eighths of its size) that
    // the toolkit allows, and never raises the toolkit's limit.
    if (PastTheLimit(storedTarget) && info.format == "jpeg") {
        int eighths = 8;
        while (eighths > 1 && PastTheLimit(info.stored * eighths / 8))
            --eighths;
        storedTarget =
            QSize(std::max(1, info.stored.width() * eighths / 8), std::max(1, info.stored.height() * eighths / 8));
    }
    if (storedTarget != info.stored)
        reader.setScaledSize(storedTarget);
    QImage picture = reader.read();
    if (picture.isNull())
        wrong = Unreadable(info);
    return picture;
}

QImage ReadPart(const QString& path, const QRect& part, QSize size, QRect* read, Problem* problem)
{
    Problem dummy = Problem::None;
    Problem& wrong = problem ? *problem : dummy;
    QImageReader reader(path);
    Prepare(reader);
    const PhotoInfo info = Header(reader, path);
    wrong = info.problem;
    if (!info.Ok() || size.isEmpty())
        return QImage();
    const QTransform upright = UprightFromStored(info.stored, info.orientation);
    const QRect asked = upright.inverted()
                            .mapRect(QRectF(part.intersected(QRect(QPoint(0, 0), info.size))))
                            .toAlignedRect()
                            .intersected(QRect(QPoint(0, 0), info.stored));
    const QRect clip = AlignedToBlocks(asked, info.stored);
    if (asked.isEmpty() || clip.isEmpty())
        return QImage();
    // The size grows with the part as it was brought out to whole blocks.
    const QSize storedSize = Stored(size, info.orientation);
    const QSize scaled(std::max(1, qRound(double(storedSize.width()) * clip.width() / asked.width())),
                       std::max(1, qRound(double(storedSize.height()) * clip.height() / asked.height())));
    if (IsHeifFormat(info)) {
        QImage picture = ReadHeif(path, info, clip, WithinTheLimit(scaled), wrong);
        if (!picture.isNull() && read)
            *read = upright.mapRect(QRectF(clip)).toAlignedRect();
        return picture;
    }
    if (LargePng(path, info)) {
        QImage picture = ReadPastTheLimit(path, info, clip, scaled, wrong);
        if (!picture.isNull() && read)
            *read = upright.mapRect(QRectF(clip)).toAlignedRect();
        return picture;
    }
    reader.setClipRect(clip);
    reader.setScaledSize(scaled);
    QImage picture = reader.read();
    if (picture.isNull())
        wrong = Unreadable(info);
    else if (read)
        *read = upright.mapRect(QRectF(clip)).toAlignedRect();
    return picture;
}

QString Describe(const QString& path, Problem problem)
{
    const QString name = QDir::toNativeSeparators(path);
    switch (problem) {
    case Problem::None:
        return QString();
    case Problem::Missing:
        return QStringLiteral("The file \"%1\" cannot be found.").arg(name);
    case Problem::Empty:
        return QStringLiteral("The file \"%1\" is empty.").arg(name);
    case Problem::NotAPicture:
        return QStringLiteral("The file \"%1\" is not a picture.").arg(name);
    case Problem::CutOff:
        return QStringLiteral("The file \"%1\" is cut off: it ends before its picture does.").arg(name);
    case Problem::Unreadable:
        return QStringLiteral("The picture in \"%1\" is damaged and cannot be read.").arg(name);
    case Problem::TooLarge:
        return QStringLiteral("The picture in \"%1\" is too large to show.").arg(name);
    case Problem::NoDecoder:
        return QStringLiteral("The picture in \"%1\" cannot be shown: no decoder for its coding is installed "
                              "(HEIC and AVIF photographs are read through libheif).")
            .arg(name);
    }
    return QString();
}

double PixelLimit() { return double(QImageReader::allocationLimit()) * 1024 * 1024 / 4 * 0.98; }

}  // namespace platform::photo
