#pragma once

#include "platform/photo/PhotoReader.h"

#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>

// HEIF photographs, as many phones take them: HEIC (HEVC coded) and AVIF
// (AV1 coded), read through the system's libheif. libheif turns the picture
// as the file's own rotation and mirror say; the EXIF orientation counts only
// for a file that has neither, as a camera that writes both means the same
// turn by each.
//
// The PhotoInfo of a HEIF file tells `stored` as libheif gives the picture
// (its own turns applied) and the EXIF orientation still to apply, so the
// rest of the photo reader treats it as it treats a JPEG.
namespace platform::photo::heif {

// Whether the file's first bytes are those of a HEIF file: an ISO box file
// whose brands name a HEIF picture. A video's file (MP4, MOV) is not one.
bool IsHeif(const uchar* head, qint64 size);
bool IsHeifFile(const QString& path);

// The header of a HEIF file: the picture's size and orientation, or what is
// wrong (Problem::NoDecoder when no decoder for its coding is installed).
// `path` must name an existing file of some bytes.
PhotoInfo Inspect(const QString& path);

// Whether the file holds all of its boxes: one cut off ends inside one.
// Problem::None or CutOff.
Problem Whole(const uchar* p, qint64 size);

// The whole picture decoded, turned by the file's own turns, in the
// orientation `info.stored` tells (the EXIF orientation not yet applied).
// libheif decodes no reduced size: the caller reduces it. A null image with
// the problem in `problem` when it cannot be decoded, or Problem::TooLarge
// for one of more pixels than the toolkit holds.
QImage DecodeStored(const QString& path, const PhotoInfo& info, Problem& problem);

}  // namespace platform::photo::heif
