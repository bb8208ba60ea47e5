#include "support/TempProgramFolder.h"

#include "platform/sys/ProgramFolder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <stdexcept>

namespace testsupport {

QString BuiltProgramFolder() { return QStringLiteral(RAILKEEP_PROGRAM_DIR); }

QString FreshCatalogue() { return QStringLiteral(RAILKEEP_FRESH_CATALOGUE); }

namespace {

// Copies every file of the built program folder but the programs, the
// libraries, the database and the registry.
void CopyDataFiles(const QString& from, const QString& to)
{
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = QDir(from).relativeFilePath(path);
        const QFileInfo info(path);
        if (info.isExecutable() || info.fileName().contains(QStringLiteral(".so")) ||
            relative == QLatin1String("objects.tda") || relative.startsWith(QStringLiteral("Registry/")))
            continue;
        const QString target = QDir(to).filePath(relative);
        QDir().mkpath(QFileInfo(target).absolutePath());
        QFile::copy(path, target);
    }
}

}  // namespace

TempProgramFolder::TempProgramFolder(bool withDatabase)
{
    if (!m_dir.isValid())
        throw std::runtime_error("cannot create a temporary folder");
    const QString built = BuiltProgramFolder();
    CopyDataFiles(built, m_dir.path());
    if (withDatabase) {
        if (!QFile::copy(FreshCatalogue(), DatabasePath()))
            throw std::runtime_error("the build made no fresh objects.tda");
        QFile(DatabasePath()).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    }
    m_previous = platform::sys::ProgramFolder();
    platform::sys::SetProgramFolder(m_dir.path());
}

TempProgramFolder::~TempProgramFolder() { platform::sys::SetProgramFolder(QString()); }

QString TempProgramFolder::Password()
{
    return platform::sys::ReadSettingWhole(BuiltProgramFolder() + QStringLiteral("/Railkeep.conf"),
                                           QStringLiteral("Database/Password"));
}

}  // namespace testsupport
