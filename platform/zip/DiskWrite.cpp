/*
 * Writes bytes and syncs them through a QFile's raw descriptor, past its buffer, and turns errno
 * into text right at the failing call, before another call can change it.
 */
#include "platform/zip/DiskWrite.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace platform::zip {

QString SystemError(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

bool WriteAll(QFile& file, const char* data, qint64 size, QString* error)
{
    const int fd = file.handle();
    if (fd < 0) {
        *error = SystemError(EBADF);
        return false;
    }
    qint64 done = 0;
    // A write may take only part: of 100 bytes 60 may go first, and the next pass sends the 40
    // from data + 60.
    while (done < size) {
        const ssize_t n = ::write(fd, data + done, size_t(size - done));
        if (n > 0) {
            done += n;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        // A call that writes nothing and gives no reason is a full disk.
        *error = SystemError(n < 0 ? errno : ENOSPC);
        return false;
    }
    return true;
}

bool SyncToDisk(QFile& file, QString* error)
{
    const int fd = file.handle();
    if (fd < 0 || ::fsync(fd) != 0) {
        *error = SystemError(fd < 0 ? EBADF : errno);
        return false;
    }
    return true;
}

}  // namespace platform::zip
