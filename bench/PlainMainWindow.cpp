// The start-up benchmark's baseline: a plain Qt main window that opens the
// same catalogue (the key derived, the first page read) and is shown
// maximised, ending the process once it has been painted. The program folder
// comes from RAILKEEP_PROGRAM_FOLDER, as for the program.
#include "platform/db/Connection.h"
#include "platform/sys/ProgramFolder.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

namespace {

class EndAtFirstPaint : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !m_ending) {
            m_ending = true;
            QTimer::singleShot(0, [] {
                std::fflush(stdout);
                std::_Exit(0);
            });
        }
        return false;
    }

private:
    bool m_ending = false;
};

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    try {
        auto cn = platform::db::OpenDatabaseFile(platform::sys::ProgramFile(QStringLiteral("objects.tda")),
                                                 platform::sys::ProgramSetting(QStringLiteral("Database/Password"))
                                                     .toString());
        const QString collections = cn->Scalar(QStringLiteral("SELECT count(*) FROM Collections")).toString();
        QMainWindow window;
        window.menuBar()->addMenu(QStringLiteral("&File"));
        window.setCentralWidget(new QLabel(QStringLiteral("%1 collections").arg(collections)));
        window.statusBar()->showMessage(QStringLiteral("Ready"));
        window.installEventFilter(new EndAtFirstPaint(&window));
        window.showMaximized();
        return QApplication::exec();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "the catalogue could not be opened: %s\n", e.what());
        return 1;
    }
}
