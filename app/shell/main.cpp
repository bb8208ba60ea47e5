// RailkeepApp: the main program. Start-up grows into the full shell; for now
// it opens the catalogue and shows the main window's frame.
#include "data/modDatabase.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Railkeep"));
    modDatabase::SetADOProvider();
    if (!modDatabase::OpenPennetsConnection())
        return 1;
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Railkeep"));
    auto* label = new QLabel(QStringLiteral("Railkeep"), &window);
    label->setAlignment(Qt::AlignCenter);
    window.setCentralWidget(label);
    window.resize(1024, 700);
    window.show();
    const int rc = app.exec();
    modDatabase::ReleaseSharedConnection();
    return rc;
}
