#include "platform/spreadsheet/PartialFile.h"

#include "platform/core/ComError.h"
#include "platform/spreadsheet/SpreadsheetErrors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::spreadsheet {

namespace {

const QString kSuffix = QStringLiteral(".xlsx.partial");

QString SystemReason() { return QString::fromLocal8Bit(std::strerror(errno)); }

// The same file as the open one, by device and inode.
bool SameFile(int fd, const QByteArray& path)
{
    struct stat open { };
    struct stat named { };
    return ::fstat(fd, &open) == 0 && ::lstat(path.constData(), &named) == 0 && open.st_dev == named.st_dev &&
           open.st_ino == named.st_ino;
}

// Locks the open file or folder `fd` named `path` (waiting for another
// process's lock when `wait`), and answers whether it is locked and still
// the one the name leads to: a name removed or replaced meanwhile is not.
bool LockedAndSame(int fd, const QByteArray& path, bool wait)
{
    return ::flock(fd, wait ? LOCK_EX : LOCK_EX | LOCK_NB) == 0 && SameFile(fd, path);
}

const QString kScratchPrefix = QStringLiteral("railkeep-export-");

// Removes, by `remove`, the entries of `folder` (of the kinds `filters`
// lists) whose name `ours` takes, that open with `flags` as a file of `type`
// (S_IFREG, S_IFDIR) of this user, and that no running export holds locked
// (a killed one's lock went with it); gives how many.
int RemoveUnheld(const QString& folder, QDir::Filters filters, bool (*ours)(const QString&), int flags, mode_t type,
                 const std::function<bool(const QString&)>& remove)
{
    int removed = 0;
    const QDir dir(folder);
    const QStringList names = dir.entryList(filters | QDir::Hidden | QDir::System | QDir::NoSymLinks);
    for (const QString& name : names) {
        if (!ours(name))
            continue;
        const QString found = dir.filePath(name);
        const QByteArray path = QFile::encodeName(found);
        const int fd = ::open(path.constData(), flags | O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0)
            continue;
        struct stat st { };
        if (::fstat(fd, &st) == 0 && (st.st_mode & S_IFMT) == type && st.st_uid == ::geteuid() &&
            LockedAndSame(fd, path, false) && remove(found))
            ++removed;
        ::close(fd);
    }
    return removed;
}

}  // namespace

QString PartialFile::NameFor(const QString& target)
{
    const QFileInfo info(target);
    return info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".partial");
}

bool PartialFile::IsPartialName(const QString& fileName)
{
    return fileName.size() > 1 + kSuffix.size() && fileName.startsWith(QLatin1Char('.')) &&
           fileName.endsWith(kSuffix, Qt::CaseInsensitive);
}

int PartialFile::RemoveStale(const QString& folder)
{
    return RemoveUnheld(folder, QDir::Files, &IsPartialName, 0, S_IFREG,
                        [](const QString& path) { return ::unlink(QFile::encodeName(path).constData()) == 0; });
}

PartialFile::PartialFile(const QString& target) : m_target(target), m_path(NameFor(target))
{
    RemoveStale(QFileInfo(target).absolutePath());
    const QByteArray path = QFile::encodeName(m_path);
    // Made and locked; made again should a removal come between the two.
    for (int attempt = 0; attempt < 2 && m_fd < 0; ++attempt) {
        const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0)
            throw ComError(errors::kUnwritable, kErrorSource,
                           QStringLiteral("Could not write %1: %2").arg(target, SystemReason()));
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd);
            throw ComError(errors::kUnwritable, kErrorSource,
                           QStringLiteral("Could not write %1: another export is writing it now.").arg(target));
        }
        if (SameFile(fd, path))
            m_fd = fd;
        else
            ::close(fd);
    }
    if (m_fd < 0)
        throw ComError(errors::kUnwritable, kErrorSource,
                       QStringLiteral("Could not write %1: its working file was removed as it was made.").arg(target));
}

PartialFile::~PartialFile() { Discard(); }

void PartialFile::Discard()
{
    if (m_fd < 0)
        return;
    ::unlink(QFile::encodeName(m_path).constData());
    ::close(m_fd);
    m_fd = -1;
}

void PartialFile::Commit()
{
    // rename(2) puts the whole file in place at once, over an older one.
    if (std::rename(QFile::encodeName(m_path).constData(), QFile::encodeName(m_target).constData()) != 0) {
        const QString why = SystemReason();
        Discard();
        throw ComError(errors::kUnwritable, kErrorSource, QStringLiteral("Could not write %1: %2").arg(m_target, why));
    }
    ::close(m_fd);
    m_fd = -1;
}

bool ScratchFolder::IsScratchName(const QString& fileName)
{
    return fileName.size() == kScratchPrefix.size() + 6 && fileName.startsWith(kScratchPrefix);
}

int ScratchFolder::RemoveStale(const QString& folder)
{
    return RemoveUnheld(folder, QDir::Dirs | QDir::NoDotAndDotDot, &IsScratchName, O_DIRECTORY, S_IFDIR,
                        [](const QString& path) { return QDir(path).removeRecursively(); });
}

ScratchFolder::ScratchFolder()
{
    const QString temp = QDir::tempPath();
    RemoveStale(temp);
    // Made and locked; made again should another export's clean-up remove
    // it between the two.
    for (int attempt = 0; attempt < 3 && m_fd < 0; ++attempt) {
        QByteArray name = QFile::encodeName(QDir(temp).filePath(kScratchPrefix + QStringLiteral("XXXXXX")));
        if (!::mkdtemp(name.data()))
            throw ComError(errors::kUnwritable, kErrorSource,
                           QStringLiteral("Could not make a working folder in %1: %2").arg(temp, SystemReason()));
        const int fd = ::open(name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            continue;
        if (LockedAndSame(fd, name, true)) {
            m_fd = fd;
            m_path = QFile::decodeName(name);
        } else {
            ::close(fd);
        }
    }
    if (m_fd < 0)
        throw ComError(
            errors::kUnwritable, kErrorSource,
            QStringLiteral("Could not make a working folder in %1: it was removed as it was made.").arg(temp));
}

ScratchFolder::~ScratchFolder()
{
    QDir(m_path).removeRecursively();
    ::close(m_fd);
}

}  // namespace platform::spreadsheet
