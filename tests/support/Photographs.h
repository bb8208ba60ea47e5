#pragma once

// Photographs as cameras write them, made with the toolkit's own writer: a
// picture of four coloured quarters (red top left, green top right, blue
// bottom left, yellow bottom right, as the collector should see it), stored
// turned as the camera's sensor held it, with the EXIF orientation (1 to 8)
// that turns it upright. Large ones are cheap on disk: flat colour compresses
// to little, and they are written from an indexed picture, a quarter of the
// memory of a full-colour one.
//
//     const QString path = testsupport::WritePhotograph(dir.filePath("p6.jpg"), {4000, 3000}, 6);
//     EXPECT_TRUE(testsupport::ShowsQuarters(shownImage));
//     testsupport::SaveAsCamera(anyUprightPicture, 6, dir.filePath("turned.jpg"));  // stored on its side
//     testsupport::WriteHeifPhotograph(dir.filePath("p6.heic"), {4032, 3024}, 6, testsupport::HeifCoding::Hevc);

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QString>
#include <QTransform>

#include <libheif/heif.h>

#include <array>
#include <cstdlib>
#include <cstring>

namespace testsupport {

inline const QColor kTopLeft(220, 30, 30);
inline const QColor kTopRight(30, 200, 30);
inline const QColor kBottomLeft(30, 30, 220);
inline const QColor kBottomRight(230, 220, 30);

// The upright picture as it is stored for the orientation: the orientation
// turns the stored picture back into `upright`.
inline QImage StoredFor(const QImage& upright, int orientation)
{
    switch (orientation) {
    case 2:
        return upright.mirrored(true, false);
    case 3:
        return upright.mirrored(true, true);
    case 4:
        return upright.mirrored(false, true);
    case 5:  // transposed: its own inverse
        return upright.transformed(QTransform().rotate(90)).mirrored(true, false);
    case 6:  // shown turned a quarter clockwise: stored a quarter anticlockwise
        return upright.transformed(QTransform().rotate(270));
    case 7:  // transversed: its own inverse
        return upright.transformed(QTransform().rotate(90)).mirrored(false, true);
    case 8:
        return upright.transformed(QTransform().rotate(90));
    default:
        return upright;
    }
}

// Four quarters of the colours, top left, top right, bottom left, bottom right.
inline QImage Quarters(QSize size, const std::array<QRgb, 4>& colours)
{
    QImage image(size, QImage::Format_Indexed8);
    image.setColorTable({colours[0], colours[1], colours[2], colours[3]});
    const int halfW = size.width() / 2;
    const int halfH = size.height() / 2;
    for (int y = 0; y < size.height(); ++y) {
        uchar* line = image.scanLine(y);
        const uchar left = y < halfH ? 0 : 2;
        std::memset(line, left, static_cast<size_t>(halfW));
        std::memset(line + halfW, left + 1, static_cast<size_t>(size.width() - halfW));
    }
    return image;
}

// The stored picture of the upright quarters: the quarters' colours found by
// turning a picture of two by two pixels, so that a large one is never turned.
inline QImage StoredQuarters(QSize upright, int orientation)
{
    QImage tiny(2, 2, QImage::Format_RGB32);
    tiny.setPixel(0, 0, kTopLeft.rgb());
    tiny.setPixel(1, 0, kTopRight.rgb());
    tiny.setPixel(0, 1, kBottomLeft.rgb());
    tiny.setPixel(1, 1, kBottomRight.rgb());
    const QImage turned = StoredFor(tiny, orientation);
    const QSize stored = orientation >= 5 ? upright.transposed() : upright;
    return Quarters(stored, {turned.pixel(0, 0), turned.pixel(1, 0), turned.pixel(0, 1), turned.pixel(1, 1)});
}

// The JPEG with an EXIF block holding only the orientation, after its JFIF block.
inline QByteArray WithOrientation(const QByteArray& jpeg, int orientation)
{
    QByteArray exif("\xFF\xE1\x00\x22"
                    "Exif\0\0"
                    "MM\x00\x2A\x00\x00\x00\x08"
                    "\x00\x01"
                    "\x01\x12\x00\x03\x00\x00\x00\x01\x00\x00\x00\x00"
                    "\x00\x00\x00\x00",
                    36);
    exif[6 + 4 + 8 + 2 + 8 + 1] = static_cast<char>(orientation);
    int at = 2;
    if (static_cast<uchar>(jpeg[2]) == 0xFF && static_cast<uchar>(jpeg[3]) == 0xE0)
        at = 4 + ((static_cast<uchar>(jpeg[4]) << 8) | static_cast<uchar>(jpeg[5]));
    return jpeg.left(at) + exif + jpeg.mid(at);
}

// Writes the photograph of the given upright size; "PNG" writes no
// orientation, and writes full colour as cameras and screenshots do (an
// indexed PNG takes the toolkit a quarter of the memory to decode).
inline QString WritePhotograph(const QString& path, QSize upright, int orientation = 1, const char* format = "JPEG")
{
    const bool png = QByteArray(format) == "PNG";
    const QImage stored = png ? StoredQuarters(upright, orientation).convertToFormat(QImage::Format_RGB888)
                              : StoredQuarters(upright, orientation);
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        if (!stored.save(&buffer, format, 85))
            return QString();
    }
    if (QByteArray(format) == "JPEG")
        bytes = WithOrientation(bytes, orientation);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return QString();
    return path;
}

// The quarters upright in full colour, for a picture drawn on further.
inline QImage QuarterPattern(QSize size) { return StoredQuarters(size, 1).convertToFormat(QImage::Format_RGB32); }

// Writes `upright` as the JPEG file a camera held so would write; false when
// the file cannot be written.
inline bool SaveAsCamera(const QImage& upright, int orientation, const QString& path, int quality = 85)
{
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        if (!StoredFor(upright, orientation).save(&buffer, "JPEG", quality))
            return false;
    }
    bytes = WithOrientation(bytes, orientation);
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

enum class HeifCoding { Hevc, Av1 };  // a HEIC photograph, an AVIF one
enum class HeifTurn {
    Exif,  // the orientation only in an EXIF block, as some phones and converters write it
    Own,  // the file's own rotation and mirror boxes, no EXIF block
    Both,  // both, meaning one turn, as the iPhone writes them
};

// Writes the quarters as a phone's HEIC or AVIF photograph of the given
// upright size, stored turned as the sensor held it, through libheif's own
// encoder (x265 for HEIC, aom for AVIF); an empty string when it cannot.
inline QString WriteHeifPhotograph(const QString& path, QSize upright, int orientation, HeifCoding coding,
                                   HeifTurn turn = HeifTurn::Both)
{
    static const bool ready = heif_init(nullptr).code == heif_error_Ok;
    if (!ready)
        return QString();
    const QImage stored = StoredQuarters(upright, orientation).convertToFormat(QImage::Format_RGB888);
    heif_image* image = nullptr;
    if (heif_image_create(stored.width(), stored.height(), heif_colorspace_RGB, heif_chroma_interleaved_RGB, &image)
            .code != heif_error_Ok)
        return QString();
    heif_image_add_plane(image, heif_channel_interleaved, stored.width(), stored.height(), 8);
    int stride = 0;
    uint8_t* plane = heif_image_get_plane(image, heif_channel_interleaved, &stride);
    for (int y = 0; y < stored.height(); ++y)
        std::memcpy(plane + static_cast<qsizetype>(y) * stride, stored.constScanLine(y),
                    static_cast<size_t>(stored.width()) * 3);
    heif_context* context = heif_context_alloc();
    heif_encoder* encoder = nullptr;
    const heif_compression_format format = coding == HeifCoding::Av1 ? heif_compression_AV1 : heif_compression_HEVC;
    bool ok = heif_context_get_encoder_for_format(context, format, &encoder).code == heif_error_Ok;
    heif_encoding_options* options = heif_encoding_options_alloc();
    if (turn != HeifTurn::Exif)
        options->image_orientation = static_cast<heif_orientation>(orientation);
    heif_image_handle* handle = nullptr;
    if (ok) {
        heif_encoder_set_lossy_quality(encoder, 85);
        // A panorama's millions of pixels are coded quickly, as a fixture needs no finer coding.
        if (coding == HeifCoding::Hevc && qint64(stored.width()) * stored.height() > 13'000'000)
            heif_encoder_set_parameter_string(encoder, "preset", "ultrafast");
        ok = heif_context_encode_image(context, image, encoder, options, &handle).code == heif_error_Ok;
    }
    if (ok && turn != HeifTurn::Own) {
        QByteArray exif("Exif\0\0"
                        "MM\x00\x2A\x00\x00\x00\x08"
                        "\x00\x01"
                        "\x01\x12\x00\x03\x00\x00\x00\x01\x00\x00\x00\x00"
                        "\x00\x00\x00\x00",
                        32);
        exif[6 + 8 + 2 + 8 + 1] = static_cast<char>(orientation);
        ok = heif_context_add_exif_metadata(context, handle, exif.constData(), static_cast<int>(exif.size())).code ==
             heif_error_Ok;
    }
    ok = ok && heif_context_write_to_file(context, QFile::encodeName(path).constData()).code == heif_error_Ok;
    heif_image_handle_release(handle);
    heif_encoding_options_free(options);
    if (encoder)
        heif_encoder_release(encoder);
    heif_context_free(context);
    heif_image_release(image);
    return ok ? path : QString();
}

// A copy of the file cut off after its first third, as a copy broken off is.
inline QString WriteCutOff(const QString& from, const QString& path)
{
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly))
        return QString();
    const QByteArray bytes = in.readAll();
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return QString();
    out.write(bytes.left(bytes.size() / 3));
    return path;
}

inline bool Near(const QColor& a, const QColor& b)
{
    return std::abs(a.red() - b.red()) < 40 && std::abs(a.green() - b.green()) < 40 &&
           std::abs(a.blue() - b.blue()) < 40;
}

// Whether the picture shows the four quarters upright and whole: each
// quarter's middle in its colour.
inline bool ShowsQuarters(const QImage& shown)
{
    if (shown.isNull())
        return false;
    const int w = shown.width();
    const int h = shown.height();
    return Near(shown.pixelColor(w / 4, h / 4), kTopLeft) && Near(shown.pixelColor(3 * w / 4, h / 4), kTopRight) &&
           Near(shown.pixelColor(w / 4, 3 * h / 4), kBottomLeft) &&
           Near(shown.pixelColor(3 * w / 4, 3 * h / 4), kBottomRight);
}

}  // namespace testsupport
