#pragma once

#include <QString>
#include <QtGlobal>

// A limit on the size of the files the program may write (`ulimit -f`, a
// service's LimitFSIZE): a write past it fails with the system's "File too
// large" (platform/sys/WriteLimit.h), as the backup tells it ("Could not write
// <file>: File too large"). Where such a failure reaches the collector, it is
// told as what it is, with what to do, never as a fault of the program:
//
//   if (platform::PastTheFileSizeLimit(description))
//       ShowSystemBox(..., description + "\r\n\r\n" + platform::FileSizeLimitAdvice("this write"));
namespace platform {

// The largest file this process may write, in bytes; 0 when there is no limit.
qint64 FileSizeLimit();
// Whether a failure's description holds the system's words for a write past the limit.
bool PastTheFileSizeLimit(const QString& description);
// Names the limit, what it stops (`stopped`: "this write") and what to do;
// with no limit set, the file system's largest file is what stopped it.
QString FileSizeLimitAdvice(const QString& stopped);

}  // namespace platform
