// Railkeep started again while a copy runs, on a desktop with a window
// manager: the second start ends, and the running copy's window comes to the
// front, whether it was minimised or covered by another window. While the
// backup program holds the catalogue, the second start says so and brings the
// backup program's window forward. What is in front is read from the X
// server, as the window manager has it.
#include "platform/sys/SingleInstance.h"
#include "support/DesktopWindows.h"
#include "support/TempProgramFolder.h"
#include "support/Waits.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using namespace testsupport;

QProcessEnvironment Desktop(const testsupport::TempProgramFolder& folder, const QTemporaryDir& registry)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("RAILKEEP_PROGRAM_FOLDER"), folder.Path());
    env.insert(QStringLiteral("RAILKEEP_REGISTRY_DIR"), registry.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    return env;
}

struct Ended {
    int exitCode = -1;
    QString said;
};

// Railkeep started again, as the collector starts it from the menu, to its
// end; the boxes it shows are read and answered by the installed-program
// hands (printed "box: <title>: <text>").
Ended StartAgain(QProcessEnvironment env)
{
    env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(RAILKEEP_INSTALLED_DRIVER));
    QProcess again;
    again.setProcessEnvironment(env);
    again.start(QDir(BuiltProgramFolder()).filePath(QStringLiteral("RailkeepApp")), {});
    Ended ended;
    if (!again.waitForFinished(kDesktopWaitMs)) {
        again.kill();
        again.waitForFinished(kDesktopWaitMs);
        ended.said = QStringLiteral("the second start did not end");
        return ended;
    }
    ended.exitCode = again.exitStatus() == QProcess::NormalExit ? again.exitCode() : -1;
    ended.said = QString::fromLocal8Bit(again.readAllStandardOutput() + again.readAllStandardError());
    return ended;
}

TEST(SecondStart, BringsTheRunningWindowForwardFromMinimisedAndFromBehindAnother)
{
    testsupport::TempProgramFolder folder;
    QTemporaryDir registry;
    const QProcessEnvironment env = Desktop(folder, registry);
    DesktopProgram running(QStringLiteral("RailkeepApp"), env);
    const quint64 main = running.WindowInFront(true);
    ASSERT_NE(main, 0u);

    // Minimised: the second start ends, and the window is back, maximised as it was, in front.
    Tool(QStringLiteral("xdotool"), {QStringLiteral("windowminimize"), QString::number(main)});
    ASSERT_TRUE(WaitUntil(Paced([&] { return Minimised(main) && ActiveWindow() != main; }), kDesktopWaitMs)) << Seen();
    const Ended fromMinimised = StartAgain(env);
    EXPECT_EQ(fromMinimised.exitCode, 0) << fromMinimised.said.toStdString();
    EXPECT_FALSE(fromMinimised.said.contains(QStringLiteral("box:"))) << fromMinimised.said.toStdString();
    EXPECT_TRUE(WaitUntil(Paced([&] { return InFront(main) && !Minimised(main) && Maximised(main); }), kDesktopWaitMs))
        << Seen() << " states " << WindowStates(main).toStdString();

    // Covered by another program's window, which has the focus.
    DesktopProgram cover(QStringLiteral("RailkeepBackup"), env);
    ASSERT_NE(cover.WindowInFront(), 0u);
    ASSERT_FALSE(InFront(main));
    const Ended fromBehind = StartAgain(env);
    EXPECT_EQ(fromBehind.exitCode, 0) << fromBehind.said.toStdString();
    EXPECT_TRUE(WaitUntil(Paced([&] { return InFront(main); }), kDesktopWaitMs)) << Seen();
}

// A backup or a restore holds the catalogue's lock as the main program does:
// the second start names the backup program and brings its window forward.
TEST(SecondStart, WhileTheBackupProgramHoldsTheCatalogueSaysSoAndBringsItForward)
{
    testsupport::TempProgramFolder folder;
    QTemporaryDir registry;
    const QProcessEnvironment env = Desktop(folder, registry);
    DesktopProgram backup(QStringLiteral("RailkeepBackup"), env);
    const quint64 window = backup.WindowInFront();
    ASSERT_NE(window, 0u);
    Tool(QStringLiteral("xdotool"), {QStringLiteral("windowminimize"), QString::number(window)});
    ASSERT_TRUE(WaitUntil(Paced([&] { return Minimised(window); }), kDesktopWaitMs)) << Seen();

    // The catalogue's lock as the backup program's job takes it while it runs.
    const QString name = QCoreApplication::applicationName();
    QCoreApplication::setApplicationName(QStringLiteral("RailkeepBackup"));
    platform::sys::SingleInstance job(QStringLiteral("RailkeepApp"));
    QCoreApplication::setApplicationName(name);
    ASSERT_TRUE(job.IsFirst());

    const Ended ended = StartAgain(env);
    EXPECT_EQ(ended.exitCode, 0) << ended.said.toStdString();
    EXPECT_TRUE(ended.said.contains(QStringLiteral("box: Railkeep: The backup utility is backing up or restoring "
                                                   "your catalogue, so Railkeep cannot start now.")))
        << ended.said.toStdString();
    EXPECT_TRUE(WaitUntil(Paced([&] { return InFront(window) && !Minimised(window); }), kDesktopWaitMs)) << Seen();
}

}  // namespace
