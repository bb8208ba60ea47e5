// RailkeepApp: the main program.
#include "platform/html/PageView.h"
#include "platform/sys/WriteLimit.h"
#include "platform/ui/Conventions.h"
#include "session/modStartup.h"
#include "shell/GraphicsCaches.h"
#include "shell/ShellWindowLink.h"
#include "shell/frmMain.h"
#include "shell/modProgramStart.h"

#include <QApplication>
#include <QSaveFile>
#include <QTimer>

int main(int argc, char** argv)
{
    // A write past a file-size limit fails and is reported; it never ends the program.
    platform::sys::LetWritesPastTheFileSizeLimitFail();
    platform::html::AllowEngineWithoutSandboxForRoot();
    // A full cache folder costs the driver's cache, never the program.
    TurnOffTheGraphicsDriversDiskCache();
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Railkeep"));
    // Enter, Tab and the default button as the windows were designed for.
    platform::ui::InstallControlConventions();
    // The windows' requests to the main window, its item list and the other windows.
    InstallShellWindowLink();
    int exitCode = 0;
    const bool loading = modGeneral::Start(&exitCode, [](bool started) {
        if (!started) {
            QCoreApplication::exit(1);
            return;
        }
        // For the start-up check: a picture of the main window once it is up.
        const QString screenshot = qEnvironmentVariable("RAILKEEP_SCREENSHOT");
        if (!screenshot.isEmpty())
            QTimer::singleShot(300, [screenshot] {
                // Written aside and renamed into place: a reader never sees half a picture.
                if (frmMain* main = frmMain::Instance()) {
                    QSaveFile file(screenshot);
                    if (file.open(QIODevice::WriteOnly) && main->grab().save(&file, "PNG"))
                        file.commit();
                }
            });
    });
    if (!loading)
        return exitCode;
    return QApplication::exec();
}
