// RailkeepApp: the main program.
#include "platform/html/PageView.h"
#include "platform/ui/Fonts.h"
#include "shell/frmMain.h"
#include "shell/modStartup.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char** argv)
{
    platform::html::AllowEngineWithoutSandboxForRoot();
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Railkeep"));
    platform::ui::LoadApplicationFonts();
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
