// RailkeepBackup: compacts the catalogue into a zip archive and puts it back from one.
#include "backup/modBackup.h"
#include "platform/sys/WriteLimit.h"
#include "platform/ui/Conventions.h"

#include <QApplication>

int main(int argc, char** argv)
{
    // A write past a file-size limit fails and is reported; it never ends the program.
    platform::sys::LetWritesPastTheFileSizeLimitFail();
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("RailkeepBackup"));
    // Enter, Tab and the default button as the windows were designed for.
    platform::ui::InstallControlConventions();
    // The program's faces load during start-up, beside the catalogue's test-open.
    return RailkeepBackup::modBackup::Main();
}
