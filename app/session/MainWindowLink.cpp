#include "session/MainWindowLink.h"

#include "data/CItemDesc.h"

#include <QApplication>
#include <QWidget>
#include <algorithm>

Q_LOGGING_CATEGORY(lcMainWindowLink, "railkeep.mainwindowlink")

namespace {

MainWindowLink* g_installed = nullptr;

// Whether the process has a main window (the top-level window "frmMain"),
// shown or not.
bool MainWindowLoaded()
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return false;
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::any_of(windows.begin(), windows.end(),
                       [](const QWidget* w) { return w->objectName() == QLatin1String("frmMain"); });
}

}  // namespace

MainWindowLink::~MainWindowLink()
{
    if (g_installed == this)
        g_installed = nullptr;
}

MainWindowLink& MainWindowLink::Current()
{
    if (g_installed)
        return *g_installed;
    static MainWindowLink standby;
    // A program with a main window whose requests reach the standby link has
    // not installed the shell's link: the request does nothing, and says so.
    if (MainWindowLoaded())
        qCCritical(lcMainWindowLink).noquote()
            << "A window's request reached the standby link while the main window is loaded: the shell's link is "
               "not installed (InstallShellWindowLink), and the request does nothing.";
    return standby;
}

void MainWindowLink::Install() { g_installed = this; }

const CItemDescList& MainWindowLink::ItemPositions()
{
    static const CItemDescList none;
    return none;
}
