// RailkeepApp: the main program.
#include "shell/frmMain.h"
#include "shell/modStartup.h"

#include <QApplication>
#include <QTimer>
#include <unistd.h>

int main(int argc, char** argv)
{
    // The web engine refuses its sandbox to the superuser; run it without.
    if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Railkeep"));
    int exitCode = 0;
    if (!modGeneral::Start(&exitCode))
        return exitCode;
    // For the start-up check: a picture of the main window once it is up.
    const QString screenshot = qEnvironmentVariable("RAILKEEP_SCREENSHOT");
    if (!screenshot.isEmpty())
        QTimer::singleShot(300, [screenshot] {
            if (frmMain* main = frmMain::Instance())
                main->grab().save(screenshot);
        });
    return QApplication::exec();
}
