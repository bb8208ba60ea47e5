#pragma once

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QString>

namespace testsupport {

// The XDG folders of a collector's account under `home`, each its owner's
// alone, as a login makes them, and named in `env` as the desktop names them
// to the programs it starts.
inline void MakeCollectorFolders(const QDir& home, QProcessEnvironment& env)
{
    for (const char* place :
         {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"}) {
        const QString folder = home.filePath(QString::fromLatin1(place));
        QDir().mkpath(folder);
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        env.insert(QString::fromLatin1(place), folder);
    }
}

}  // namespace testsupport
