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
// A note of a partial file being written: its path, in the temporary folder.
const QString kNotePrefix = QStringLiteral("railkeep-partial-");

// The mode a new file of this user has: what the umask leaves of 0666.
mode_t NewFileMode()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly))
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("Umask:"))
                return 0666 & ~mode_t(line.mid(6).trimmed().toUInt(nullptr, 8));
    return 0644;
}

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
        const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0)
            throw ComError(errors::kUnwritable, kErrorSource,
                           QStringLiteral("Could not write %1: %2").arg(target, SystemReason()));
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd);
            throw ComError(errors::kUnwritable, kErrorSource,
                           QStringLiteral("Could not write %1: another export is writing it now.").arg(target));
        }
        // A partial file an older export left is made the collector's alone too.
        if (SameFile(fd, path) && ::fchmod(fd, 0600) == 0)
            m_fd = fd;
        else
            ::close(fd);
    }
    if (m_fd < 0)
        throw ComError(errors::kUnwritable, kErrorSource,
                       QStringLiteral("Could not write %1: its working file was removed as it was made.").arg(target));
    WriteNote();
}

PartialFile::~PartialFile() { Discard(); }

// The note goes only once the partial file is made and locked, and goes
// after it: a start that reads the note finds the file held or gone.
void PartialFile::WriteNote()
{
    QByteArray name = QFile::encodeName(QDir(QDir::tempPath()).filePath(kNotePrefix + QStringLiteral("XXXXXX")));
    const int fd = ::mkstemp(name.data());
    if (fd < 0)
        return;  // without its note, the partial file is still removed by the next export into its folder
    const QByteArray path = QFile::encodeName(QFileInfo(m_path).absoluteFilePath());
    const bool written = ::write(fd, path.constData(), size_t(path.size())) == path.size();
    ::close(fd);
    if (written)
        m_note = QFile::decodeName(name);
    else
        ::unlink(name.constData());
}

void PartialFile::RemoveNote()
{
    if (!m_note.isEmpty())
        ::unlink(QFile::encodeName(m_note).constData());
    m_note.clear();
}

void PartialFile::Discard()
{
    if (m_fd < 0)
        return;
    ::unlink(QFile::encodeName(m_path).constData());
    ::close(m_fd);
    m_fd = -1;
    RemoveNote();
}

void PartialFile::Commit()
{
    // The finished file has the mode any new file of the collector's has.
    // rename(2) puts the whole file in place at once, over an older one.
    if (::fchmod(m_fd, NewFileMode()) != 0 ||
        std::rename(QFile::encodeName(m_path).constData(), QFile::encodeName(m_target).constData()) != 0) {
        const QString why = SystemReason();
        Discard();
        throw ComError(errors::kUnwritable, kErrorSource, QStringLiteral("Could not write %1: %2").arg(m_target, why));
    }
    ::close(m_fd);
    m_fd = -1;
    RemoveNote();
}

int RemoveLeftoversOfKilledExports()
{
    const QString temp = QDir::tempPath();
    int removed = ScratchFolder::RemoveStale(temp);
    const QDir dir(temp);
    for (const QString& name : dir.entryList({kNotePrefix + QStringLiteral("*")}, QDir::Files | QDir::Hidden)) {
        const QByteArray note = QFile::encodeName(dir.filePath(name));
        const int fd = ::open(note.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0)
            continue;
        struct stat st { };
        char path[4097] = {};
        const bool ours = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid();
        const ssize_t length = ours ? ::read(fd, path, sizeof path - 1) : -1;
        ::close(fd);
        if (length <= 0)
            continue;
        // Only a file of a partial file's name, as the next export would.
        const QFileInfo partial(QFile::decodeName(QByteArray(path, int(length))));
        if (!PartialFile::IsPartialName(partial.fileName()))
            continue;
        removed += PartialFile::RemoveStale(partial.absolutePath());
        if (!partial.exists() && !partial.isSymLink())
            ::unlink(note.constData());
    }
    return removed;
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
