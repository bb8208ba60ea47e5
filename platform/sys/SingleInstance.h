#pragma once

#include <QLockFile>
#include <QString>
#include <memory>

namespace platform::sys {

// Tells whether another instance of the program is already running, by a lock
// that the first instance holds for its whole life. The lock is per user and
// per program folder, so two installations do not block each other.
class SingleInstance {
public:
    // `name` tells programs apart (e.g. "RailkeepApp"); `lockFolder` defaults
    // to the user's runtime folder.
    explicit SingleInstance(const QString& name, const QString& lockFolder = QString());
    ~SingleInstance();

    // How long a lock file that names no owner is given to be written before
    // it is taken for one left by a process that died while making it.
    static constexpr unsigned long kOwnerWriteGraceMs = 500;

    // True when this process took the lock (no other instance runs).
    bool IsFirst() const { return m_first; }

    // The file of the lock for `name` and the current program folder.
    static QString LockPath(const QString& name, const QString& lockFolder = QString());

private:
    std::unique_ptr<QLockFile> m_lock;
    bool m_first = false;
};

}  // namespace platform::sys
