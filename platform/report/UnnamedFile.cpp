/*
 * Keeps bytes in a temporary file without a directory entry, reached through its descriptor alone.
 * The first Write opens it, and the destructor closes it, at which the system frees its space.
 * Write and Read take explicit offsets and share no file position, so their order matters only in
 * that bytes must be written before they are read. Both repeat partial transfers until the whole
 * range is done, or raise ComError.
 */
#include "platform/report/UnnamedFile_p.h"

#include "platform/core/ComError.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace platform::report::detail {

namespace {
constexpr qint32 kPathAccess = 75;
constexpr qint32 kDiskFull = 61;

QString SystemReason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }
}  // namespace

UnnamedFile::~UnnamedFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

void UnnamedFile::Open()
{
    const QString folder = QDir::tempPath();
    const QByteArray path = QFile::encodeName(folder);
    int fd = ::open(path.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    // A file system without unnamed files: a named one, unlinked at once.
    if (fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
        // mkostemp fills in the X's within this buffer, so afterwards it holds the real name for
        // unlink. The open descriptor keeps the data usable once the name is gone.
        QByteArray name = path + "/railkeep-" + m_what.toLatin1() + "-XXXXXX";
        fd = ::mkostemp(name.data(), O_CLOEXEC);
        if (fd >= 0)
            ::unlink(name.constData());
    }
    if (fd < 0)
        throw ComError(kPathAccess, QStringLiteral("Report"),
                       QStringLiteral("The report's %1 cannot be kept in the temporary folder \"%2\": %3.")
                           .arg(m_what, QDir::toNativeSeparators(folder), SystemReason(errno)));
    m_fd = fd;
}

void UnnamedFile::Write(qint64 offset, QByteArrayView bytes)
{
    if (m_fd < 0)
        Open();
    qint64 written = 0;
    while (written < bytes.size()) {
        const ssize_t n =
            ::pwrite(m_fd, bytes.data() + written, size_t(bytes.size() - written), off_t(offset + written));
        if (n < 0 && errno == EINTR)
            continue;
        // A write that takes nothing counts as a full disk; going round again could loop without
        // end.
        if (n <= 0) {
            const int error = n < 0 ? errno : ENOSPC;
            // A used-up quota and the file size limit are reported as a full disk too, under code
            // 61.
            const bool full = error == ENOSPC || error == EDQUOT || error == EFBIG;
            throw ComError(full ? kDiskFull : kPathAccess, QStringLiteral("Report"),
                           QStringLiteral("The report's %1 cannot be kept in the temporary folder \"%2\": %3.")
                               .arg(m_what, QDir::toNativeSeparators(QDir::tempPath()), SystemReason(error)));
        }
        written += n;
    }
}

QByteArray UnnamedFile::Read(qint64 offset, qint64 size) const
{
    QByteArray bytes(size, Qt::Uninitialized);
    qint64 read = 0;
    while (read < size) {
        // With no file open the count is 0, the same as at the end of the file, so both raise the
        // error below with EIO as the reason.
        const ssize_t n = m_fd < 0 ? 0 : ::pread(m_fd, bytes.data() + read, size_t(size - read), off_t(offset + read));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            throw ComError(kPathAccess, QStringLiteral("Report"),
                           QStringLiteral("The report's %1 could not be read back from the temporary folder: %2.")
                               .arg(m_what, SystemReason(n < 0 ? errno : EIO)));
        read += n;
    }
    return bytes;
}

}  // namespace platform::report::detail
