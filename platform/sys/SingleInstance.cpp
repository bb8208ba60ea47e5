#include "platform/sys/SingleInstance.h"

#include "platform/sys/ProgramFolder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QStandardPaths>

namespace platform::sys {

QString SingleInstance::LockPath(const QString& name, const QString& lockFolder)
{
    QString folder = lockFolder;
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    QDir().mkpath(folder);
    const QByteArray key = QCryptographicHash::hash(ProgramFolder().toUtf8(), QCryptographicHash::Sha1).toHex().left(12);
    return QDir(folder).filePath(QStringLiteral("%1-%2.lock").arg(name, QString::fromLatin1(key)));
}

SingleInstance::SingleInstance(const QString& name, const QString& lockFolder)
{
    m_lock = std::make_unique<QLockFile>(LockPath(name, lockFolder));
    // A lock left by a process that died is taken over.
    m_lock->setStaleLockTime(0);
    m_first = m_lock->tryLock(0);
}

SingleInstance::~SingleInstance()
{
    if (m_first)
        m_lock->unlock();
}

}  // namespace platform::sys
