#pragma once

// A picture file as a report prints it: read from its header when a layout
// loads it (its size, upright, and whether the file is whole), and decoded
// only when a page that shows it is painted, exported or printed, at the size
// it prints at and turned as the camera says (EXIF orientation). So a run of
// thousands of photographed items holds no decoded photograph at all, and
// painting holds only the few decoded last:
//
//   const auto file = PictureFile::Inspect(path);   // raises: missing, cut off, no picture
//   file->Size();                                   // upright, e.g. 3000 x 4000 for a turned 4000 x 3000
//   QImage printed = file->Decoded(QSize(768, 1024));  // upright, fitted into the size; kept a while
//
// The decoded pictures are kept in one cache for the process, most recent
// first, up to DecodedPictures::Limit() bytes; DecodedPictures::Forget()
// gives them all back (the viewer does when it closes).

#include <QImage>
#include <QSize>
#include <QString>
#include <memory>

class QDataStream;

namespace platform::report {

class PictureFile {
public:
    // Reads the file's header and checks that the file is whole. Raises
    // ComError 53 when there is no such file, 481 when it is no picture, is
    // cut off or cannot be read; the description names the file and what is
    // wrong with it. A good file is read once for as long as it is unchanged
    // (its path, length and time of change): a report that places it on
    // every tenth row, and the next report, are told what the first reading
    // found. A file found wrong is read again each time it is asked for.
    static std::shared_ptr<const PictureFile> Inspect(const QString& path);
    // How many times a file's header was read since the process started
    // (tests and benchmarks).
    static qint64 Inspections();

    QString Path() const { return m_path; }
    // The picture's size with the camera's turn applied.
    QSize Size() const { return m_size; }
    // The file as it was inspected: path, length and time of last change.
    QString Key() const { return m_key; }
    // Whether the file holds a photograph coded as JPEG (exports keep it so).
    bool IsJpeg() const { return m_jpeg; }

    // The picture upright, scaled to `pixels` (its own size when `pixels` is
    // empty or larger); through the cache of decoded pictures. A null image
    // when the file can no longer be read or has changed since it was
    // inspected.
    QImage Decoded(const QSize& pixels) const;

    // The file as a page kept on disk records it, and read back from there
    // without its header being read again.
    void WriteTo(QDataStream& out) const;
    static std::shared_ptr<const PictureFile> ReadFrom(QDataStream& in);

private:
    QString m_path;
    QString m_key;
    QSize m_size;
    bool m_jpeg = false;
};

namespace DecodedPictures {
// The most bytes of decoded pictures kept at once.
qint64 Limit();
void SetLimit(qint64 bytes);
// What is kept now.
qint64 BytesHeld();
int Count();
// How many pictures were decoded since the process started (the cache's
// misses): tests and benchmarks read it.
qint64 Decodes();
// Forgets every decoded picture and gives the memory back to the system.
void Forget();
}  // namespace DecodedPictures

}  // namespace platform::report
