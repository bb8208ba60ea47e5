#pragma once

#include <QFileInfo>
#include <QString>

// The warning shown when a picture cannot be loaded, naming the file, so that
// the collector knows which one to look for, and saying when it is not there
// at all (Find Moved Files in the Items menu finds files that moved):
//   Error loading image file.
//
//   Check the file name, path and image format is correct.
//
//   /home/ann/Pictures/Cab.jpg (the file is not there)
inline QString PictureLoadError(const QString& path)
{
    const QString text =
        QStringLiteral("Error loading image file.\r\n\r\nCheck the file name, path and image format is correct.");
    if (QFileInfo::exists(path))
        return text + QStringLiteral("\r\n\r\n") + path;
    return text + QStringLiteral("\r\n\r\n%1 (the file is not there; Find Moved Files in the Items menu looks for it)")
                      .arg(path);
}
