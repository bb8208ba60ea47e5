// The backup program started by hand while the main program runs, as the
// README says to start it on a screen of 800 x 600: on a desktop with a
// window manager, its window comes to the front, and after the collector has
// gone back to the main window, Alt+Tab brings it forward again. What is in
// front is taken from the X server, as the window manager has it.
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

// Long enough for a loaded machine; a condition that holds ends each wait.
constexpr int kWaitMs = 60000;

QString Tool(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(kWaitMs))
        ADD_FAILURE() << program.toStdString() << " did not end";
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// A window id as the X server writes it after "# " ("0x600006"), as a number.
quint64 WindowId(const QString& text)
{
    bool ok = false;
    const quint64 id = text.toULongLong(&ok, 16);
    return ok ? id : 0;
}

quint64 ActiveWindow()
{
    return WindowId(Tool(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_ACTIVE_WINDOW")})
                        .section(QStringLiteral("# "), 1)
                        .section(QLatin1Char(','), 0, 0)
                        .trimmed());
}

// The windows the window manager keeps, bottom to top.
QList<quint64> Stacking()
{
    QList<quint64> ids;
    const QString list =
        Tool(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST_STACKING")})
            .section(QStringLiteral("# "), 1);
    for (const QString& id : list.split(QLatin1Char(','), Qt::SkipEmptyParts))
        ids.append(WindowId(id.trimmed()));
    return ids;
}

bool Maximised(quint64 window)
{
    return Tool(QStringLiteral("xprop"),
                {QStringLiteral("-id"), QString::number(window), QStringLiteral("_NET_WM_STATE")})
        .contains(QStringLiteral("_NET_WM_STATE_MAXIMIZED_VERT"));
}

// The one window of a process that the window manager manages, once the
// process shows no other; 0 while it shows none or more than one.
quint64 ManagedWindowOf(qint64 pid)
{
    const QList<quint64> managed = Stacking();
    const QString found =
        Tool(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--pid"), QString::number(pid)});
    QList<quint64> windows;
    for (const QString& id : found.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        if (managed.contains(id.toULongLong()))
            windows.append(id.toULongLong());
    return windows.size() == 1 ? windows.first() : 0;
}

quint64 Top()
{
    const QList<quint64> stacking = Stacking();
    return stacking.isEmpty() ? 0 : stacking.last();
}

// What the window manager has, for a failure's message.
std::string Seen()
{
    QStringList names;
    for (quint64 id : Stacking())
        names.append(
            QString::number(id, 16) + QLatin1Char(' ') +
            Tool(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(id), QStringLiteral("WM_NAME")}));
    return QStringLiteral("active %1; bottom to top: %2")
        .arg(QString::number(ActiveWindow(), 16), names.join(QStringLiteral("; ")))
        .toStdString();
}

// Active, and above every other window.
bool InFront(quint64 window) { return window && ActiveWindow() == window && Top() == window; }

// A check that starts the X tools, made at most every 50 ms: a wait asks
// again as soon as the event loop has run, and so many tools at once would
// keep the X server and the window manager from their own work.
std::function<bool()> Paced(std::function<bool()> check)
{
    auto since = std::make_shared<QElapsedTimer>();
    return [since, check = std::move(check)] {
        if (since->isValid() && since->elapsed() < 50)
            return false;
        since->start();
        return check();
    };
}

class Program {
public:
    Program(const QString& name, const QProcessEnvironment& env)
    {
        m_process.setProcessEnvironment(env);
        m_process.setProcessChannelMode(QProcess::ForwardedChannels);
        m_process.start(QDir(testsupport::BuiltProgramFolder()).filePath(name), {});
        EXPECT_TRUE(m_process.waitForStarted(kWaitMs)) << name.toStdString();
    }
    ~Program()
    {
        m_process.kill();
        m_process.waitForFinished(kWaitMs);
    }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;
    // Its one window once the window manager manages it, and it has come
    // to the front; `maximised` for the main program's window (its loading
    // window comes and goes first).
    quint64 WindowInFront(bool maximised = false)
    {
        quint64 window = 0;
        EXPECT_TRUE(testsupport::WaitUntil(Paced([&] {
                                               window = ManagedWindowOf(m_process.processId());
                                               return InFront(window) && (!maximised || Maximised(window));
                                           }),
                                           kWaitMs))
            << Seen();
        return window;
    }

private:
    QProcess m_process;
};

TEST(BackupProgramOnTheDesktop, ComesToTheFrontOfTheRunningMainProgramAndAltTabBringsItBack)
{
    testsupport::TempProgramFolder folder;
    QTemporaryDir registry;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("RAILKEEP_PROGRAM_FOLDER"), folder.Path());
    env.insert(QStringLiteral("RAILKEEP_REGISTRY_DIR"), registry.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));

    Program mainProgram(QStringLiteral("RailkeepApp"), env);
    const quint64 main = mainProgram.WindowInFront(true);
    ASSERT_NE(main, 0u);

    // Started as the README says, while the main program runs.
    Program backup(QStringLiteral("RailkeepBackup"), env);
    const quint64 window = backup.WindowInFront();
    ASSERT_NE(window, 0u);

    // The collector goes back to the main window, at a point the backup's
    // window does not cover, then presses Alt+Tab.
    Tool(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QStringLiteral("3"), QStringLiteral("300"),
                                     QStringLiteral("click"), QStringLiteral("1")});
    ASSERT_TRUE(testsupport::WaitUntil(Paced([&] { return InFront(main); }), kWaitMs)) << Seen();
    Tool(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("alt+Tab")});
    QList<quint64> activeSeen;
    EXPECT_TRUE(testsupport::WaitUntil(Paced([&] {
                                           const quint64 active = ActiveWindow();
                                           if (activeSeen.isEmpty() || activeSeen.last() != active)
                                               activeSeen.append(active);
                                           return InFront(window);
                                       }),
                                       kWaitMs))
        << Seen() << " backup " << window << " active in turn: " << QDebug::toString(activeSeen).toStdString();
}

}  // namespace
