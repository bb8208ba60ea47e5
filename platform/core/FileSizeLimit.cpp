/*
 * Reads the process's file-size limit, recognises a failure it caused by the system's wording, and
 * words the advice.
 */
#include "platform/core/FileSizeLimit.h"

#include <cerrno>
#include <cstring>
#include <sys/resource.h>

namespace platform {

qint64 FileSizeLimit()
{
    rlimit limit{};
    // The soft limit is the one the system enforces; a failed query counts as no limit.
    if (::getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return 0;
    return qint64(limit.rlim_cur);
}

bool PastTheFileSizeLimit(const QString& description)
{
    // strerror follows the process's locale, so the description must have been worded under the
    // same one.
    return description.contains(QString::fromLocal8Bit(std::strerror(EFBIG)));
}

QString FileSizeLimitAdvice(const QString& stopped)
{
    const qint64 limit = FileSizeLimit();
    // No limit set: the disk's file system refused a file that large.
    if (limit == 0)
        return QStringLiteral("The file system of the disk it writes to cannot hold a file that large (a USB stick "
                              "formatted FAT holds files of up to 4 GB): this stops %1. Choose a folder on another "
                              "disk, then try again.")
            .arg(stopped);
    // Rounded up to whole KB: a limit of 1025 bytes is shown as 2.
    return QStringLiteral("A file-size limit of %1 KB is set for Railkeep (\"ulimit -f\"): it stops %2. Raise or "
                          "remove the limit, then start Railkeep again.")
        .arg((limit + 1023) / 1024)
        .arg(stopped);
}

}  // namespace platform
