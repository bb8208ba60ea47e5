#include "platform/photo/ReducedPng.h"

#include <QFile>

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <vector>

namespace platform::photo {

namespace {

// Everything the reading holds, made before the library may jump back out
// of it: nothing whose clean-up a jump would skip lives in the frames it
// jumps over.
struct Reading {
    FILE* file = nullptr;
    png_structp png = nullptr;
    png_infop info = nullptr;
    std::vector<png_byte> row;
    // One row of the result: each channel's sum over the file's pixels it covers.
    std::vector<quint64> sums;
    // The result's column of each of the file's columns (-1 outside the
    // part), and how many of the file's columns each result column covers.
    std::vector<int> column;
    std::vector<quint32> columnCount;
    QImage result;
    bool alpha = false;

    Reading() = default;
    Reading(const Reading&) = delete;
    Reading& operator=(const Reading&) = delete;
    ~Reading()
    {
        if (png)
            png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
        if (file)
            std::fclose(file);
    }
};

// The library's complaints end the reading; the caller says what is wrong.
[[noreturn]] void Failed(png_structp png, png_const_charp /*message*/) { png_longjmp(png, 1); }
void Warned(png_structp, png_const_charp) { }

// The sums of the rows read for one result row, as the result's pixels.
void PutRow(Reading& r, int y, quint32 rows)
{
    auto* out = r.result.scanLine(y);
    const int width = r.result.width();
    for (int x = 0; x < width; ++x) {
        const quint64 n = quint64(r.columnCount[size_t(x)]) * rows;
        const quint64* sum = &r.sums[size_t(x) * 4];
        uchar* pixel = out + x * 4;
        if (n == 0) {
            pixel[0] = pixel[1] = pixel[2] = pixel[3] = 0;
            continue;
        }
        if (r.alpha) {
            // Colours were summed weighted by their opacity: the mean of
            // the premultiplied colours.
            for (int c = 0; c < 3; ++c)
                pixel[c] = uchar((sum[c] + n * 255 / 2) / (n * 255));
            pixel[3] = uchar((sum[3] + n / 2) / n);
        } else {
            for (int c = 0; c < 3; ++c)
                pixel[c] = uchar((sum[c] + n / 2) / n);
            pixel[3] = 255;
        }
    }
}

void AddRow(Reading& r, const QRect& part)
{
    const png_byte* p = r.row.data();
    for (int x = part.left(); x <= part.right(); ++x) {
        quint64* sum = &r.sums[size_t(r.column[size_t(x)]) * 4];
        const png_byte* pixel = p + size_t(x) * 4;
        const quint64 weight = r.alpha ? pixel[3] : 1;
        sum[0] += pixel[0] * weight;
        sum[1] += pixel[1] * weight;
        sum[2] += pixel[2] * weight;
        sum[3] += pixel[3];
    }
}

// Reads the file into r.result; the library jumps out of it on an error.
bool Decode(Reading& r, QRect part, QSize size)
{
    png_init_io(r.png, r.file);
    png_read_info(r.png, r.info);
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int depth = 0;
    int colour = 0;
    int interlace = 0;
    png_get_IHDR(r.png, r.info, &width, &height, &depth, &colour, &interlace, nullptr, nullptr);
    if (interlace != PNG_INTERLACE_NONE || width > 0x7fffffffU || height > 0x7fffffffU)
        return false;
    // Every kind of PNG as eight-bit red, green, blue and opacity.
    const bool transparency = png_get_valid(r.png, r.info, PNG_INFO_tRNS) != 0;
    r.alpha = (colour & PNG_COLOR_MASK_ALPHA) != 0 || transparency;
    png_set_expand(r.png);
    png_set_strip_16(r.png);
    if ((colour & PNG_COLOR_MASK_COLOR) == 0)
        png_set_gray_to_rgb(r.png);
    if (!r.alpha)
        png_set_filler(r.png, 0xFF, PNG_FILLER_AFTER);
    png_read_update_info(r.png, r.info);
    if (png_get_rowbytes(r.png, r.info) != size_t(width) * 4)
        return false;

    part = part.intersected(QRect(0, 0, int(width), int(height)));
    size = size.boundedTo(part.size());
    if (part.isEmpty() || size.isEmpty())
        return false;
    r.result = QImage(size, r.alpha ? QImage::Format_RGBA8888_Premultiplied : QImage::Format_RGBX8888);
    if (r.result.isNull())
        return false;
    r.row.resize(size_t(width) * 4);
    r.sums.assign(size_t(size.width()) * 4, 0);
    r.column.assign(width, -1);
    r.columnCount.assign(size_t(size.width()), 0);
    for (int x = part.left(); x <= part.right(); ++x) {
        const int to = int(qint64(x - part.left()) * size.width() / part.width());
        r.column[size_t(x)] = to;
        ++r.columnCount[size_t(to)];
    }
    int current = 0;
    quint32 rows = 0;
    for (int y = 0; y <= part.bottom(); ++y) {
        png_read_row(r.png, r.row.data(), nullptr);
        if (y < part.top())
            continue;
        const int to = int(qint64(y - part.top()) * size.height() / part.height());
        if (to != current) {
            PutRow(r, current, rows);
            std::fill(r.sums.begin(), r.sums.end(), 0);
            current = to;
            rows = 0;
        }
        AddRow(r, part);
        ++rows;
    }
    PutRow(r, current, rows);
    return true;
}

}  // namespace

QImage ReadPngReduced(const QString& path, const QRect& part, QSize size, bool* ok)
{
    if (ok)
        *ok = false;
    Reading r;
    r.file = std::fopen(QFile::encodeName(path).constData(), "rb");
    if (!r.file)
        return QImage();
    r.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, Failed, Warned);
    if (!r.png)
        return QImage();
    r.info = png_create_info_struct(r.png);
    if (!r.info)
        return QImage();
    // A damaged or cut-off file: the library jumps back here.
    if (setjmp(png_jmpbuf(r.png)) != 0)
        return QImage();
    if (!Decode(r, part, size))
        return QImage();
    if (ok)
        *ok = true;
    return std::move(r.result);
}

bool IsInterlacedPng(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // The signature, then the header chunk: its interlace method is its last byte.
    const QByteArray head = file.read(29);
    return head.size() == 29 && head.startsWith("\x89PNG\r\n\x1a\n") && head.mid(12, 4) == "IHDR" && head[28] != 0;
}

}  // namespace platform::photo
