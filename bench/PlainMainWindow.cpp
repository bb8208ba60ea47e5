// The start-up benchmark's baseline: a plain Qt main window that opens the
// same catalogue (the key derived, the first page read) and is shown
// maximised. The benchmark marks its first paint and its readiness for input
// as it does the program's, from the library it preloads into both
// (StartMarks.h). The program folder comes from RAILKEEP_PROGRAM_FOLDER, as
// for the program.
#include "platform/db/Connection.h"
#include "platform/sys/ProgramFolder.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    try {
        auto cn = platform::db::OpenDatabaseFile(
            platform::sys::CatalogueFile(),
            platform::sys::ProgramSetting(QStringLiteral("Database/Password")).toString());
        const QString collections = cn->Scalar(QStringLiteral("SELECT count(*) FROM Collections")).toString();
        QMainWindow window;
        window.menuBar()->addMenu(QStringLiteral("&File"));
        window.setCentralWidget(new QLabel(QStringLiteral("%1 collections").arg(collections)));
        window.statusBar()->showMessage(QStringLiteral("Ready"));
        window.showMaximized();
        return QApplication::exec();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "the catalogue could not be opened: %s\n", e.what());
        return 1;
    }
}
