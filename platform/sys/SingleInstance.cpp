#include "platform/sys/SingleInstance.h"

#include "platform/sys/ProgramFolder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QStandardPaths>
#include <QThread>

namespace platform::sys {

QString SingleInstance::LockPath(const QString& name, const QString& lockFolder)
{
    QString folder = lockFolder;
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    QDir().mkpath(folder);
    const QByteArray key =
        QCryptographicHash::hash(ProgramFolder().toUtf8(), QCryptographicHash::Sha1).toHex().left(12);
    return QDir(folder).filePath(QStringLiteral("%1-%2.lock").arg(name, QString::fromLatin1(key)));
}

namespace {

// A lock file names its owner right after it is made. One that still names
// nobody a moment later was left by a process that died between the two
// steps: no owner's death can ever be seen, so it would keep every later
// instance out for good.
bool LeftHalfWritten(const QLockFile& lock)
{
    qint64 pid = 0;
    QString host, app;
    if (lock.getLockInfo(&pid, &host, &app))
        return false;
    QThread::msleep(SingleInstance::kOwnerWriteGraceMs);
    return !lock.getLockInfo(&pid, &host, &app);
}

}  // namespace

SingleInstance::SingleInstance(const QString& name, const QString& lockFolder)
{
    m_lock = std::make_unique<QLockFile>(LockPath(name, lockFolder));
    // A lock left by a process that died is taken over: the lock file names
    // its owner, whose death the lock sees, whatever the lock's age.
    m_lock->setStaleLockTime(0);
    m_first = m_lock->tryLock(0);
    if (!m_first && m_lock->error() == QLockFile::LockFailedError && LeftHalfWritten(*m_lock)) {
        m_lock->removeStaleLockFile();
        m_first = m_lock->tryLock(0);
    }
}

SingleInstance::~SingleInstance()
{
    if (m_first)
        m_lock->unlock();
}

}  // namespace platform::sys
