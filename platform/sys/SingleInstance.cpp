#include "platform/sys/SingleInstance.h"

#include "platform/core/PassedOver.h"
#include "platform/sys/ProgramFolder.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QSysInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::sys {

namespace {

// How often a lock file that its holder removed while we opened it is tried
// again; each round can only fail that way when the holder just let go.
constexpr int kRounds = 20;

QString SystemError(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

QString Native(const QString& path) { return QDir::toNativeSeparators(path); }

// The holder's own description, in the layout QLockFile reads: its process
// number, the program's name and the computer's name, a line each.
QByteArray OwnerText(const QString& name)
{
    QString program = QCoreApplication::applicationName();
    if (program.isEmpty())
        program = name;
    return QByteArray::number(qint64(::getpid())) + '\n' + program.toUtf8() + '\n' +
           QSysInfo::machineHostName().toUtf8() + '\n';
}

struct Owner {
    QString pid;
    QString program;
    QString host;
};

Owner ReadOwner(int fd)
{
    QByteArray text;
    char buffer[512];
    ssize_t n = 0;
    off_t at = 0;
    while ((n = ::pread(fd, buffer, sizeof buffer, at)) > 0 && text.size() < 4096) {
        text.append(buffer, n);
        at += n;
    }
    const QList<QByteArray> lines = text.split('\n');
    Owner owner;
    owner.pid = QString::fromUtf8(lines.value(0)).trimmed();
    owner.program = QString::fromUtf8(lines.value(1)).trimmed();
    owner.host = QString::fromUtf8(lines.value(2)).trimmed();
    return owner;
}

bool SameFile(int fd, const QString& path)
{
    struct stat held { };
    struct stat named { };
    return ::fstat(fd, &held) == 0 && ::stat(QFile::encodeName(path).constData(), &named) == 0 &&
           held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

// Opens the lock file for writing, creating it, or, where it may not be
// written, an existing one for reading (a lock needs no more). On failure
// `error` is the reason that counts: a folder that may not be written, where
// the file does not exist yet, fails for want of permission, not because the
// read-only attempt found no file.
int OpenLockFile(const QByteArray& file, int* error)
{
    const int fd = ::open(file.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    *error = errno;
    if (fd >= 0 || (*error != EACCES && *error != EPERM && *error != EROFS))
        return fd;
    const int readOnly = ::open(file.constData(), O_RDONLY | O_CLOEXEC);
    if (readOnly < 0 && errno != ENOENT)
        *error = errno;
    return readOnly;
}

// The socket a later start calls the holder of the lock at `lockPath` on: in
// the login's runtime folder, named after the lock's path, so that a program
// folder, a portable folder and the data folder each have their own.
QString CallSocket(const QString& lockPath)
{
    const QByteArray hash =
        QCryptographicHash::hash(QFile::encodeName(QDir::cleanPath(lockPath)), QCryptographicHash::Sha1)
            .toHex()
            .left(20);
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return QDir(runtime.isEmpty() ? QDir::tempPath() : runtime)
        .filePath(QStringLiteral("railkeep-%1.call").arg(QString::fromLatin1(hash)));
}

const QByteArray kComeForward = "come forward\n";
const QByteArray kComing = "coming\n";
// How long a later start waits for the holder's answer: its event loop runs
// the call between two other events, but may be busy with a long step.
constexpr int kCallPatienceMs = 5000;

}  // namespace

QString SingleInstance::LockPath(const QString& name, const QString& folder)
{
    const QString where = folder.isEmpty() ? DataFolder() : folder;
    return QDir(where).filePath(name + QStringLiteral(".lock"));
}

SingleInstance::SingleInstance(const QString& name, const QString& folder)
{
    // The lock stands beside the catalogue it guards.
    if (folder.isEmpty())
        EnsureDataFolder();
    m_path = LockPath(name, folder);
    m_state = Take(m_path);
    if (m_state == State::First) {
        const QByteArray owner = OwnerText(name);
        // Only for the reader's information: the lock is the flock, so a
        // holder that cannot write its name (a file of another login) still holds it.
        if (::ftruncate(m_fd, 0) == 0 && ::pwrite(m_fd, owner.constData(), size_t(owner.size()), 0) == owner.size())
            ::fsync(m_fd);
    }
}

SingleInstance::State SingleInstance::Take(const QString& path)
{
    const QByteArray file = QFile::encodeName(path);
    for (int round = 0; round < kRounds; ++round) {
        int openError = 0;
        const int fd = OpenLockFile(file, &openError);
        if (fd < 0) {
            m_holder = QStringLiteral("The lock file %1 cannot be opened (%2), so it cannot be told whether another "
                                      "copy of the program is using this folder. Check that the folder and the file "
                                      "can be written; when no copy of the program runs on this folder, delete the "
                                      "file.")
                           .arg(Native(path), SystemError(openError));
            return State::Unknown;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            if (error == EWOULDBLOCK) {
                const Owner owner = ReadOwner(fd);
                ::close(fd);
                // A holder of this machine is alive, or the kernel would have let go of its lock.
                // A holder that has not written its name yet is one that has just started here.
                if (owner.host.isEmpty() || owner.host == QSysInfo::machineHostName()) {
                    m_holderProgram = owner.program;
                    return State::Running;
                }
                m_holder =
                    QStringLiteral("The folder is in use by %1 (process %2) on the computer \"%3\", which "
                                   "cannot be checked from here. Close the program there; when it no longer "
                                   "runs there, delete the lock file %4.")
                        .arg(owner.program.isEmpty() ? QStringLiteral("a program") : owner.program,
                             owner.pid.isEmpty() ? QStringLiteral("unknown") : owner.pid, owner.host, Native(path));
                return State::Unknown;
            }
            ::close(fd);
            m_holder = QStringLiteral("The lock file %1 cannot be locked (%2): the file system of the folder offers "
                                      "no locks, so it cannot be told whether another copy of the program is using "
                                      "this folder. Move the program folder to a local disk.")
                           .arg(Native(path), SystemError(error));
            return State::Unknown;
        }
        // The holder before us removes its file as it lets go: a lock on the
        // removed file guards nothing, so the file now under the name is tried.
        if (!SameFile(fd, path)) {
            ::close(fd);
            continue;
        }
        // The collector's alone, whatever the umask it was made under.
        struct stat held { };
        if (::fstat(fd, &held) == 0 && held.st_uid == ::getuid() && (held.st_mode & 07777) != 0600)
            ::fchmod(fd, 0600);
        m_fd = fd;
        return State::First;
    }
    m_holder = QStringLiteral("The lock file %1 keeps being replaced by another program.").arg(Native(path));
    return State::Unknown;
}

void SingleInstance::AnswerCalls(std::function<void()> comeForward)
{
    if (m_state != State::First || m_calls)
        return;
    auto server = std::make_unique<QLocalServer>();
    server->setSocketOptions(QLocalServer::UserAccessOption);
    const QString socket = CallSocket(m_path);
    // A socket left by a holder that died: this process holds the lock now.
    QLocalServer::removeServer(socket);
    if (!server->listen(socket)) {
        // The program runs all the same; a later start then ends without bringing it forward.
        PassedOver(
            "SingleInstance::AnswerCalls",
            QStringLiteral("a later start cannot call this one at %1: %2").arg(Native(socket), server->errorString()));
        return;
    }
    QLocalServer* listening = server.get();
    QObject::connect(listening, &QLocalServer::newConnection, listening, [listening, comeForward] {
        while (QLocalSocket* caller = listening->nextPendingConnection()) {
            QObject::connect(caller, &QLocalSocket::disconnected, caller, &QObject::deleteLater);
            QObject::connect(caller, &QLocalSocket::readyRead, caller, [caller, comeForward] {
                if (!caller->canReadLine())
                    return;
                if (caller->readLine(64) == kComeForward) {
                    comeForward();
                    caller->write(kComing);
                    caller->flush();
                }
                caller->disconnectFromServer();
            });
        }
    });
    m_calls = std::move(server);
}

bool SingleInstance::CallHolder(const QString& name, const QString& folder)
{
    QLocalSocket socket;
    socket.connectToServer(CallSocket(LockPath(name, folder)));
    if (!socket.waitForConnected(kCallPatienceMs))
        return false;
    socket.write(kComeForward);
    if (!socket.waitForBytesWritten(kCallPatienceMs))
        return false;
    while (!socket.canReadLine())
        if (!socket.waitForReadyRead(kCallPatienceMs))
            return false;
    return socket.readLine(64) == kComing;
}

SingleInstance::~SingleInstance()
{
    // The call socket goes before the lock: a later start that finds the lock free calls no one.
    m_calls.reset();
    if (m_fd < 0)
        return;
    // Removed while still locked, so that no one takes a lock on a file that is going.
    if (SameFile(m_fd, m_path))
        ::unlink(QFile::encodeName(m_path).constData());
    ::close(m_fd);
}

}  // namespace platform::sys
