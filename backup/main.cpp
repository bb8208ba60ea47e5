// RailkeepBackup: the backup and restore program. Its windows arrive with the
// backup issue; until then it says so and ends.
#include "platform/ui/Prompt.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Railkeep Backup"));
    platform::ui::ShowSystemBox(platform::ui::PromptIcon::Information, QStringLiteral("Railkeep Backup"),
                                QStringLiteral("Backup and restore are not available in this version."));
    return 0;
}
