#include "platform/core/FileSizeLimit.h"

#include <cerrno>
#include <cstring>
#include <sys/resource.h>

namespace platform {

qint64 FileSizeLimit()
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return 0;
    return qint64(limit.rlim_cur);
}

bool PastTheFileSizeLimit(const QString& description)
{
    return description.contains(QString::fromLocal8Bit(std::strerror(EFBIG)));
}

QString FileSizeLimitAdvice(const QString& stopped)
{
    const qint64 limit = FileSizeLimit();
    const QString size = limit > 0 ? QStringLiteral(" of %1 KB").arg((limit + 1023) / 1024) : QString();
    return QStringLiteral("A file-size limit%1 is set for Railkeep (\"ulimit -f\"): it stops %2. Raise or remove "
                          "the limit, then start Railkeep again.")
        .arg(size, stopped);
}

}  // namespace platform
