#pragma once

#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>

// Reading photographs as a collector's cameras write them: upright (the
// camera's EXIF orientation applied) and at the size they are shown, never
// decoded whole only to be shrunk. A JPEG is decoded at a reduced size by
// the decoder itself, so a 48 or 108 megapixel photograph costs little more
// than a small one.
//
//     const platform::photo::PhotoInfo info = platform::photo::Inspect(path);
//     if (!info.Ok())
//         warn(platform::photo::Describe(path, info.problem));
//     const QImage shown = platform::photo::Read(path, info.size.scaled(box, Qt::KeepAspectRatio));
namespace platform::photo {

// What can be wrong with a picture file.
enum class Problem {
    None,
    Missing,  // no such file
    Empty,  // a file of no bytes
    NotAPicture,  // no picture format the program reads
    CutOff,  // the file ends before its picture does
    Unreadable,  // a picture the decoder gave up on
    TooLarge,  // more pixels than the program can hold to show it
    NoDecoder,  // a picture format whose decoder is not installed
};

// What the header of a picture file tells, read without decoding the picture.
struct PhotoInfo {
    // The size the picture is shown at: width and height swapped for a
    // photograph its camera turned a quarter.
    QSize size;
    // The size as stored in the file.
    QSize stored;
    // The EXIF orientation, 1 to 8 (1 when the file has none).
    int orientation = 1;
    QByteArray format;
    Problem problem = Problem::None;
    bool Ok() const { return problem == Problem::None; }
};

// The header of the file; the picture is not decoded and the file not read
// further than its header.
PhotoInfo Inspect(const QString& path);

// Whether the file holds its whole picture: JPEG and PNG files are walked to
// their end marker, HEIF files (HEIC, AVIF) box by box, without being
// decoded. Problem::None, Missing or CutOff.
// A file found whole is remembered by its path, length and time of change for
// the rest of the process: asked again while it is unchanged (another page
// of a report, its thumbnail, a later report) it is not read again.
Problem CheckWhole(const QString& path);

// Whether the file was found whole since the process started and has not
// changed since; nothing is read but the file's length and time of change.
bool ProvedWhole(const QString& path);

// How many files CheckWhole has read to their end since the process started.
qint64 WholeFileWalks();

// The picture upright, decoded at `size` (the shown size, its aspect that of
// the picture or not). An empty size decodes at the natural size, but no
// larger than the toolkit's image allocation limit allows. A null image for
// a file that cannot be read, with what is wrong in `problem`; a file cut off
// gives a null image and Problem::CutOff.
QImage Read(const QString& path, QSize size = QSize(), Problem* problem = nullptr);

// A part of the upright picture (`part` in the upright picture's natural
// pixels) decoded at about `size`: the viewer's zoom decodes only what it
// shows. The part is brought out to the decoder's blocks of eight pixels
// (less a few pixels at a picture's edge), which `read` tells, and the size
// grows with it.
QImage ReadPart(const QString& path, const QRect& part, QSize size, QRect* read = nullptr, Problem* problem = nullptr);

// The picture's size fitted within `box`, keeping its aspect ratio, never
// enlarged; at least one pixel each way.
QSize Within(QSize picture, QSize box);

// One sentence naming the file and what is wrong with it.
QString Describe(const QString& path, Problem problem);

// The most pixels the toolkit decodes into one picture (four bytes each),
// less a little for its own rounding: a picture of more is too large
// whatever its shape and its kind of file.
double PixelLimit();

}  // namespace platform::photo
