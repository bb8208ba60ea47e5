#pragma once

#include <QSet>
#include <QString>

// File names the program makes from the collector's texts (an inventory
// number, a photograph's own name) for folders it writes: a backup's
// archive, an export's photographs.
//
//   QSet<QString> taken;
//   const QString name = platform::FreeFileName(platform::SafeFileName(text) + ".jpg", taken);
namespace platform {

// A name every file system the collector may write to takes: no control
// characters and none that a FAT or NTFS disk refuses (\ / : * ? " < > |,
// each made "_"), no blanks or dots at the end; "file" for a name that
// keeps nothing.
QString SafeFileName(const QString& name);

// The n-th name for `name`: itself, then "Cab (2).jpg", "Cab (3).jpg", ...
QString NumberedFileName(const QString& name, int n);

// The first numbered name of `name` not in `taken` (compared without letter
// case, as a USB stick's file system compares), now taken.
QString FreeFileName(const QString& name, QSet<QString>& taken);

}  // namespace platform
