/*
 * Finds where a window really stands by running xwininfo and xprop and reading their text, and
 * runs other X tools for the tests. Report fetches the text for a window, PlaceIn turns it into a
 * rectangle, and the public look-ups build on that pair. A failure along the way becomes an empty
 * report and then an empty rectangle. Nothing is kept between looks: each one starts a new
 * process.
 */
#include "OnScreen.h"
#include "support/Waits.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <QWidget>

namespace screens {

namespace {

// One value of xwininfo's report, such as "Absolute upper-left X".
int Value(const QString& report, const QString& name, bool& ok)
{
    // The pattern must fill a whole line, which MultilineOption allows by matching ^ and $ at line
    // breaks. The sign is optional because a window partly off the left or top edge has negative
    // coordinates.
    const QRegularExpression line(QStringLiteral("^\\s*%1:\\s*(-?\\d+)\\s*$").arg(QRegularExpression::escape(name)),
                                  QRegularExpression::MultilineOption);
    const QRegularExpressionMatch m = line.match(report);
    if (!m.hasMatch()) {
        // The flag is only ever cleared here, so one flag can gather the outcome of several calls;
        // the caller must start it as true.
        ok = false;
        return 0;
    }
    return m.captured(1).toInt();
}

// What the X server says of the window: xwininfo's report, or nothing when
// the window is not on show.
QString Report(const QWidget& top)
{
    // internalWinId() is 0 while there is no native window and, unlike winId(), does not create
    // one.
    if (!top.isVisible() || !top.internalWinId())
        return {};
    QProcess xwininfo;
    xwininfo.start(QStringLiteral("xwininfo"),
                   {QStringLiteral("-id"), QStringLiteral("0x%1").arg(top.internalWinId(), 0, 16)});
    if (!xwininfo.waitForFinished(30000) || xwininfo.exitStatus() != QProcess::NormalExit || xwininfo.exitCode() != 0)
        return {};
    const QString report = QString::fromLocal8Bit(xwininfo.readAllStandardOutput());
    // xwininfo also succeeds for an unmapped window, so its exit code alone does not prove the
    // window is showing.
    return report.contains(QLatin1String("Map State: IsViewable")) ? report : QString();
}

QRect PlaceIn(const QString& report)
{
    if (report.isEmpty())
        return {};
    bool ok = true;
    const QRect shown(Value(report, QStringLiteral("Absolute upper-left X"), ok),
                      Value(report, QStringLiteral("Absolute upper-left Y"), ok),
                      Value(report, QStringLiteral("Width"), ok), Value(report, QStringLiteral("Height"), ok));
    return ok ? shown : QRect();
}

// Whether the window manager has taken the window in: it tells the window its
// frame's extents (none for a window without a frame) once it manages it. A
// pop-up the manager leaves alone counts as taken in.
bool TakenIn(const QWidget& top, const QString& report)
{
    if (report.contains(QLatin1String("Override Redirect State: yes")))
        return true;
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"), {QStringLiteral("-id"), QStringLiteral("0x%1").arg(top.internalWinId(), 0, 16),
                                          QStringLiteral("_NET_FRAME_EXTENTS")});
    if (!xprop.waitForFinished(30000) || xprop.exitStatus() != QProcess::NormalExit || xprop.exitCode() != 0)
        return false;
    // xprop exits with 0 even when the property is missing; only a property that is set is printed
    // with an equals sign, zero extents included.
    return QString::fromLocal8Bit(xprop.readAllStandardOutput()).contains(QLatin1Char('='));
}

}  // namespace

QRect WindowOnScreen(const QWidget& widget) { return PlaceIn(Report(*widget.window())); }

QRect OnScreen(const QWidget& widget)
{
    const QRect window = WindowOnScreen(widget);
    if (window.isEmpty())
        return {};
    // With the window at (100, 50) and the widget at (10, 20) inside it, the result starts at
    // (110, 70).
    return QRect(window.topLeft() + widget.mapTo(widget.window(), QPoint(0, 0)), widget.size());
}

QRect SettledOnScreen(const QWidget& widget, int timeoutMs)
{
    const QWidget& top = *widget.window();
    QRect last;
    int alike = 0;
    QRect settled;
    // Never settled: the empty rectangle tells the caller.
    (void)testsupport::WaitUntil(
        [&] {
            const QString report = Report(top);
            const QRect now = PlaceIn(report);
            if (now.isEmpty() || !TakenIn(top, report)) {
                alike = 0;
                last = QRect();
                return false;
            }
            // Places A, B, B, B count 1, 1, 2, 3, so the fourth look settles.
            alike = now == last ? alike + 1 : 1;
            last = now;
            if (alike < 3)
                return false;
            settled = now;
            return true;
        },
        timeoutMs);
    return settled;
}

bool RunXTool(const QString& program, const QStringList& args, QString* error)
{
    QProcess tool;
    tool.start(program, args);
    if (!testsupport::WaitUntil([&] { return tool.state() == QProcess::NotRunning; }, 60000)) {
        tool.kill();
        tool.waitForFinished();
        if (error)
            *error = program + QStringLiteral(" did not end");
        return false;
    }
    if (tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0)
        return true;
    if (error)
        *error = program + QStringLiteral(": ") +
                 (tool.error() == QProcess::FailedToStart ? tool.errorString()
                                                          : QString::fromLocal8Bit(tool.readAllStandardError()));
    return false;
}

}  // namespace screens
