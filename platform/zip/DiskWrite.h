#pragma once

#include <QString>

class QFile;

namespace platform::zip {

// Writing that names the cause of its failure. A write that the system cuts
// short (a full disk, the file-size limit) leaves QFile with no reason to give
// ("Unknown error"); these take the system's own at the call that failed.
// They write through the file's descriptor: a file written with them is
// written with them only, never through QFile::write as well.

// Writes `size` bytes at the file's position; false, with the system's reason
// ("No space left on device", "File too large") in `error`, when they cannot
// all be written.
bool WriteAll(QFile& file, const char* data, qint64 size, QString* error);
// Puts what was written on the disk; false, with the reason in `error`, when
// the system cannot.
bool SyncToDisk(QFile& file, QString* error);
// The system's description of an error number.
QString SystemError(int error);

}  // namespace platform::zip
