#include "support/TempProgramFolder.h"

#include "platform/sys/ProgramFolder.h"

#include <QFile>
#include <QSettings>
#include <stdexcept>

namespace testsupport {

QString BuiltProgramFolder() { return QStringLiteral(RAILKEEP_PROGRAM_DIR); }

TempProgramFolder::TempProgramFolder(bool withDatabase)
{
    if (!m_dir.isValid())
        throw std::runtime_error("cannot create a temporary folder");
    const QString built = BuiltProgramFolder();
    QFile::copy(built + QStringLiteral("/Railkeep.conf"), File(QStringLiteral("Railkeep.conf")));
    if (withDatabase) {
        if (!QFile::copy(built + QStringLiteral("/objects.tda"), DatabasePath()))
            throw std::runtime_error("the built program folder has no objects.tda");
        QFile(DatabasePath()).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    }
    m_previous = platform::sys::ProgramFolder();
    platform::sys::SetProgramFolder(m_dir.path());
}

TempProgramFolder::~TempProgramFolder() { platform::sys::SetProgramFolder(QString()); }

QString TempProgramFolder::Password()
{
    QSettings s(BuiltProgramFolder() + QStringLiteral("/Railkeep.conf"), QSettings::IniFormat);
    return s.value(QStringLiteral("Database/Password")).toString();
}

}  // namespace testsupport
