#pragma once

// The windows of programs started on a desktop of run-on-desktop, as the X
// server and the window manager have them: which is active, the stacking
// order, a window's states, the one window a process shows. Each is read with
// the X tools (xprop, xdotool), as the window manager keeps it.
//
//   testsupport::DesktopProgram main(QStringLiteral("RailkeepApp"), env);
//   const quint64 window = main.WindowInFront(true);
//   ... ASSERT_TRUE(testsupport::WaitUntil(testsupport::Paced([&] { return testsupport::InFront(window); }), ...));
#include "support/TempProgramFolder.h"
#include "support/Waits.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace testsupport {

// Long enough for a loaded machine; a condition that holds ends each wait.
inline constexpr int kDesktopWaitMs = 60000;

inline QString Tool(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(kDesktopWaitMs))
        ADD_FAILURE() << program.toStdString() << " did not end";
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// A window id as the X server writes it after "# " ("0x600006"), as a number.
inline quint64 WindowId(const QString& text)
{
    bool ok = false;
    const quint64 id = text.toULongLong(&ok, 16);
    return ok ? id : 0;
}

inline quint64 ActiveWindow()
{
    return WindowId(Tool(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_ACTIVE_WINDOW")})
                        .section(QStringLiteral("# "), 1)
                        .section(QLatin1Char(','), 0, 0)
                        .trimmed());
}

// The windows the window manager keeps, bottom to top.
inline QList<quint64> Stacking()
{
    QList<quint64> ids;
    const QString list =
        Tool(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST_STACKING")})
            .section(QStringLiteral("# "), 1);
    for (const QString& id : list.split(QLatin1Char(','), Qt::SkipEmptyParts))
        ids.append(WindowId(id.trimmed()));
    return ids;
}

inline bool Maximised(quint64 window)
{
    return Tool(QStringLiteral("xprop"),
                {QStringLiteral("-id"), QString::number(window), QStringLiteral("_NET_WM_STATE")})
        .contains(QStringLiteral("_NET_WM_STATE_MAXIMIZED_VERT"));
}

// The one window of a process that the window manager manages, once the
// process shows no other; 0 while it shows none or more than one.
inline quint64 ManagedWindowOf(qint64 pid)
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

inline quint64 Top()
{
    const QList<quint64> stacking = Stacking();
    return stacking.isEmpty() ? 0 : stacking.last();
}

// What the window manager has, for a failure's message.
inline std::string Seen()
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
inline bool InFront(quint64 window) { return window && ActiveWindow() == window && Top() == window; }

// A check that starts the X tools, made at most every 50 ms: a wait asks
// again as soon as the event loop has run, and so many tools at once would
// keep the X server and the window manager from their own work.
inline std::function<bool()> Paced(std::function<bool()> check)
{
    auto since = std::make_shared<QElapsedTimer>();
    return [since, check = std::move(check)] {
        if (since->isValid() && since->elapsed() < 50)
            return false;
        since->start();
        return check();
    };
}

class DesktopProgram {
public:
    DesktopProgram(const QString& name, const QProcessEnvironment& env)
    {
        m_process.setProcessEnvironment(env);
        m_process.setProcessChannelMode(QProcess::ForwardedChannels);
        m_process.start(QDir(BuiltProgramFolder()).filePath(name), {});
        EXPECT_TRUE(m_process.waitForStarted(kDesktopWaitMs)) << name.toStdString();
    }
    ~DesktopProgram()
    {
        m_process.kill();
        m_process.waitForFinished(kDesktopWaitMs);
    }
    DesktopProgram(const DesktopProgram&) = delete;
    DesktopProgram& operator=(const DesktopProgram&) = delete;
    // Its one window once the window manager manages it, and it has come
    // to the front; `maximised` for the main program's window (its loading
    // window comes and goes first).
    quint64 WindowInFront(bool maximised = false)
    {
        quint64 window = 0;
        EXPECT_TRUE(WaitUntil(Paced([&] {
                                  window = ManagedWindowOf(m_process.processId());
                                  return InFront(window) && (!maximised || Maximised(window));
                              }),
                              kDesktopWaitMs))
            << Seen();
        return window;
    }

    qint64 Pid() const { return m_process.processId(); }

private:
    QProcess m_process;
};

// A window's states as the window manager keeps them (_NET_WM_STATE).
inline QString WindowStates(quint64 window)
{
    return Tool(QStringLiteral("xprop"),
                {QStringLiteral("-id"), QString::number(window), QStringLiteral("_NET_WM_STATE")});
}

// Minimised (iconified): the window manager hides it.
inline bool Minimised(quint64 window) { return WindowStates(window).contains(QStringLiteral("_NET_WM_STATE_HIDDEN")); }

}  // namespace testsupport
