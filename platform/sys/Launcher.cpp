#include "platform/sys/Launcher.h"

#include "platform/sys/ProgramFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace platform::sys {

namespace {

class DesktopLauncher : public Launcher {
public:
    bool OpenDocument(const QString& pathOrUrl) override
    {
        // The argument goes to the opener as one argument, never through a shell.
        return QProcess::startDetached(QStringLiteral("xdg-open"), {pathOrUrl});
    }
    bool StartProgram(const QString& program, const QStringList& arguments) override
    {
        return QProcess::startDetached(program, arguments, QFileInfo(program).absolutePath());
    }
};

Launcher*& Override()
{
    static Launcher* launcher = nullptr;
    return launcher;
}

}  // namespace

Launcher& CurrentLauncher()
{
    static DesktopLauncher desktop;
    return Override() ? *Override() : desktop;
}

void SetLauncher(Launcher* launcher) { Override() = launcher; }

bool OpenHelp(const QString& fileName)
{
    const QString path = QDir(ProgramFile(QStringLiteral("Help"))).filePath(fileName);
    if (!QFileInfo::exists(path))
        return false;
    return CurrentLauncher().OpenDocument(QUrl::fromLocalFile(path).toString());
}

}  // namespace platform::sys
