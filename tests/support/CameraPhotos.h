#pragma once

// Photographs as cameras write them, made by the tests' own code: a picture
// with a known pattern, stored turned the way a camera held on its side
// stores it, with the EXIF orientation that says how to show it upright.
//
//   const QImage upright = testsupport::QuarterPattern(QSize(4000, 3000));
//   testsupport::SaveAsCamera(upright, 6, "/tmp/turned.jpg");   // stored 3000 x 4000
//   // a reader that applies the orientation shows `upright` again
//
// QuarterPattern: the top-left quarter red, the top-right green, the
// bottom-left blue, the bottom-right yellow; a picture shown turned, mirrored
// or cut off shows another colour in some corner.

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QString>
#include <QTransform>

namespace testsupport {

inline const QColor kTopLeft(220, 30, 30);
inline const QColor kTopRight(30, 180, 30);
inline const QColor kBottomLeft(30, 30, 220);
inline const QColor kBottomRight(230, 210, 20);

inline QImage QuarterPattern(const QSize& size)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    const int w = size.width() / 2, h = size.height() / 2;
    painter.fillRect(0, 0, w, h, kTopLeft);
    painter.fillRect(w, 0, size.width() - w, h, kTopRight);
    painter.fillRect(0, h, w, size.height() - h, kBottomLeft);
    painter.fillRect(w, h, size.width() - w, size.height() - h, kBottomRight);
    return image;
}

// The JPEG data with an EXIF block after its start marker saying the
// orientation (1 to 8).
inline QByteArray WithOrientation(const QByteArray& jpeg, int orientation)
{
    QByteArray exif("\xFF\xE1\x00\x22"
                    "Exif\x00\x00"
                    "MM\x00\x2A\x00\x00\x00\x08"
                    "\x00\x01"
                    "\x01\x12\x00\x03\x00\x00\x00\x01\x00\x00\x00\x00"
                    "\x00\x00\x00\x00",
                    36);
    exif[4 + 6 + 8 + 2 + 9] = static_cast<char>(orientation);
    return jpeg.left(2) + exif + jpeg.mid(2);
}

// How a camera stores `upright` for the orientation: the turn the
// orientation undoes.
inline QImage StoredFor(const QImage& upright, int orientation)
{
    const QTransform transpose(0, 1, 1, 0, 0, 0);
    switch (orientation) {
    case 2:
        return upright.mirrored(true, false);
    case 3:
        return upright.transformed(QTransform().rotate(180));
    case 4:
        return upright.mirrored(false, true);
    case 5:
        return upright.transformed(transpose);
    case 6:
        return upright.transformed(QTransform().rotate(270));
    case 7:
        return upright.transformed(transpose).transformed(QTransform().rotate(180));
    case 8:
        return upright.transformed(QTransform().rotate(90));
    default:
        return upright;
    }
}

// Writes `upright` as a JPEG file a camera held so would write; false when
// the file cannot be written.
inline bool SaveAsCamera(const QImage& upright, int orientation, const QString& path, int quality = 85)
{
    QByteArray jpeg;
    {
        QImage stored = StoredFor(upright, orientation);
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        if (!stored.save(&buffer, "JPEG", quality))
            return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray data = orientation == 1 ? jpeg : WithOrientation(jpeg, orientation);
    return file.write(data) == data.size();
}

}  // namespace testsupport
