#pragma once

#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>

// A PNG read a row at a time and reduced as it is read, for pictures larger
// than the toolkit's image allocation limit lets it decode whole: only one
// row of the file and one row of sums for the reduced picture are held, so a
// 48 megapixel screenshot or scan costs a few hundred kilobytes beside the
// picture it is reduced to. Each pixel of the result is the mean of the
// file's pixels it covers (see-through parts weighted by their opacity).
//
//     bool ok = false;
//     const QImage shown = platform::photo::ReadPngReduced(path, QRect(QPoint(0, 0), stored), QSize(1600, 1200), &ok);
namespace platform::photo {

// `part` of the stored picture (its pixels, clipped to the picture) read at
// `size`; a null image, and `ok` false, for a file the PNG library cannot
// read whole (cut off or damaged). Interlaced files are not read: their
// rows come in seven passes, which would need the whole picture held.
QImage ReadPngReduced(const QString& path, const QRect& part, QSize size, bool* ok = nullptr);

// Whether the PNG file is interlaced (false for a file that is no PNG).
bool IsInterlacedPng(const QString& path);

}  // namespace platform::photo
