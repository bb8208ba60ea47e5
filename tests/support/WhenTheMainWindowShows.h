#pragma once

// For a program that runs the shipped main() with a driver compiled in beside
// it: calls `then` once, with the main window, when start-up has shown it and
// its loading window is gone. Made as the application object is made
// (Q_COREAPP_STARTUP_FUNCTION), before start-up; it looks again each time the
// event loop has run a while, until the window is up or the program closes.
#include "session/frmLoading.h"
#include "shell/frmMain.h"

#include <QCoreApplication>
#include <QTimer>
#include <functional>

namespace testsupport {

inline void WhenTheMainWindowShows(std::function<void(frmMain*)> then)
{
    auto* wait = new QTimer(QCoreApplication::instance());
    QObject::connect(wait, &QTimer::timeout, wait, [wait, then = std::move(then)] {
        frmMain* main = frmMain::Instance();
        if (!main || !main->isVisible() || frmLoading::Current() || QCoreApplication::closingDown())
            return;
        wait->stop();
        wait->deleteLater();
        then(main);
    });
    wait->start(50);
}

}  // namespace testsupport
