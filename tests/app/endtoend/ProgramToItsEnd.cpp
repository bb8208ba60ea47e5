// The main program as it ships, its own main() compiled in beside this file,
// driven from the inside as the collector drives it: once the main window is
// up, WWW shows the web control's home page; "ready" on the standard output
// says that the page has loaded, and a line on the standard input then
// closes the main window as its close box does, so that the program ends by
// its own road.
#include "shell/frmMain.h"
#include "support/WhenTheMainWindowShows.h"
#include "web/WebBrowser.h"
#include "web/uscOpening.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>
#include <cstdio>

#include <unistd.h>

namespace {

void CloseOnInput(frmMain* main)
{
    auto* input = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, main);
    QObject::connect(input, &QSocketNotifier::activated, main, [main, input] {
        input->setEnabled(false);
        main->close();
    });
}

void ShowTheWebControl()
{
    frmMain* main = frmMain::Instance();
    auto* www = main ? main->findChild<QAbstractButton*>(QStringLiteral("cmdButton%1").arg(frmMain::WWW)) : nullptr;
    // The collector may choose the mode before the idle time after the first
    // paint has made the panel: choosing it makes it. Its page loads once
    // the event loop runs again.
    if (www)
        www->click();
    auto* web = main ? main->findChild<uscOpening*>(QStringLiteral("uscOpening1")) : nullptr;
    auto* browser = web ? web->findChild<WebBrowser*>(QStringLiteral("WebBrowser1")) : nullptr;
    if (!browser || !www) {
        std::fprintf(stderr, "the main window has no web control\n");
        QCoreApplication::exit(3);
        return;
    }
    QObject::connect(browser, &WebBrowser::LoadFinished, main, [main](bool) {
        static bool said = false;
        if (said)
            return;
        said = true;
        std::printf("ready\n");
        std::fflush(stdout);
        CloseOnInput(main);
    });
}

// Runs as the application object is made, before start-up.
void Drive()
{
    testsupport::WhenTheMainWindowShows([](frmMain*) { ShowTheWebControl(); });
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(Drive)
