// The backup program started by hand while the main program runs, as the
// README says to start it on a screen of 800 x 600: on a desktop with a
// window manager, its window comes to the front, and after the collector has
// gone back to the main window, Alt+Tab brings it forward again. What is in
// front is taken from the X server, as the window manager has it.
#include "support/DesktopWindows.h"
#include "support/TempProgramFolder.h"
#include "support/Waits.h"

#include <QDebug>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using namespace testsupport;

TEST(BackupProgramOnTheDesktop, ComesToTheFrontOfTheRunningMainProgramAndAltTabBringsItBack)
{
    testsupport::TempProgramFolder folder;
    QTemporaryDir registry;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("RAILKEEP_PROGRAM_FOLDER"), folder.Path());
    env.insert(QStringLiteral("RAILKEEP_REGISTRY_DIR"), registry.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));

    DesktopProgram mainProgram(QStringLiteral("RailkeepApp"), env);
    const quint64 main = mainProgram.WindowInFront(true);
    ASSERT_NE(main, 0u);

    // Started as the README says, while the main program runs.
    DesktopProgram backup(QStringLiteral("RailkeepBackup"), env);
    const quint64 window = backup.WindowInFront();
    ASSERT_NE(window, 0u);

    // The collector goes back to the main window, at a point the backup's
    // window does not cover, then presses Alt+Tab.
    Tool(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QStringLiteral("3"), QStringLiteral("300"),
                                     QStringLiteral("click"), QStringLiteral("1")});
    ASSERT_TRUE(testsupport::WaitUntil(Paced([&] { return InFront(main); }), kDesktopWaitMs)) << Seen();
    Tool(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("alt+Tab")});
    QList<quint64> activeSeen;
    EXPECT_TRUE(testsupport::WaitUntil(Paced([&] {
                                           const quint64 active = ActiveWindow();
                                           if (activeSeen.isEmpty() || activeSeen.last() != active)
                                               activeSeen.append(active);
                                           return InFront(window);
                                       }),
                                       kDesktopWaitMs))
        << Seen() << " backup " << window << " active in turn: " << QDebug::toString(activeSeen).toStdString();
}

}  // namespace
