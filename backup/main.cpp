// RailkeepBackup: compacts the catalogue into a zip archive and puts it back from one.
#include "backup/modBackup.h"
#include "platform/ui/Fonts.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("RailkeepBackup"));
    platform::ui::LoadApplicationFonts();
    return RailkeepBackup::modBackup::Main();
}
