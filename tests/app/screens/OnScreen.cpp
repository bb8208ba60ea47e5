#include "OnScreen.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <QWidget>

namespace screens {

namespace {

// One value of xwininfo's report, such as "Absolute upper-left X".
int Value(const QString& report, const QString& name, bool& ok)
{
    const QRegularExpression line(QStringLiteral("^\\s*%1:\\s*(-?\\d+)\\s*$").arg(QRegularExpression::escape(name)),
                                  QRegularExpression::MultilineOption);
    const QRegularExpressionMatch m = line.match(report);
    if (!m.hasMatch()) {
        ok = false;
        return 0;
    }
    return m.captured(1).toInt();
}

}  // namespace

QRect WindowOnScreen(const QWidget& widget)
{
    const QWidget* top = widget.window();
    if (!top->isVisible() || !top->internalWinId())
        return {};
    QProcess xwininfo;
    xwininfo.start(QStringLiteral("xwininfo"),
                   {QStringLiteral("-id"), QStringLiteral("0x%1").arg(top->internalWinId(), 0, 16)});
    if (!xwininfo.waitForFinished(10000) || xwininfo.exitStatus() != QProcess::NormalExit || xwininfo.exitCode() != 0)
        return {};
    const QString report = QString::fromLocal8Bit(xwininfo.readAllStandardOutput());
    if (!report.contains(QLatin1String("Map State: IsViewable")))
        return {};
    bool ok = true;
    const QRect shown(Value(report, QStringLiteral("Absolute upper-left X"), ok),
                      Value(report, QStringLiteral("Absolute upper-left Y"), ok),
                      Value(report, QStringLiteral("Width"), ok), Value(report, QStringLiteral("Height"), ok));
    return ok ? shown : QRect();
}

QRect OnScreen(const QWidget& widget)
{
    const QRect window = WindowOnScreen(widget);
    if (window.isEmpty())
        return {};
    return QRect(window.topLeft() + widget.mapTo(widget.window(), QPoint(0, 0)), widget.size());
}

QRect SettledOnScreen(const QWidget& widget, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    QRect last;
    int still = 0;
    while (clock.elapsed() < timeoutMs) {
        QTest::qWait(50);
        const QRect now = WindowOnScreen(widget);
        still = !now.isEmpty() && now == last ? still + 1 : 0;
        last = now;
        // Unmoved for a quarter of a second.
        if (still >= 5)
            return now;
    }
    return {};
}

}  // namespace screens
