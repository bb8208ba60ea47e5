#include "platform/report/RunProgress.h"

#include "platform/report/Report.h"
#include "platform/report/ReportRunner_p.h"
#include "platform/ui/WorkerProgress.h"

#include <QApplication>
#include <QDeadlineTimer>

namespace platform::report {

namespace {

bool HasScreen() { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }

// The progress window over the window the collector is using.
void Prepare(WorkerProgress& progress, const QString& unit, int showAfterMs)
{
    progress.SetCounted(unit);
    progress.setObjectName(QStringLiteral("dlgReportProgress"));
    progress.setWindowTitle(QStringLiteral("Report"));
    progress.SetShowAfter(showAfterMs);
}

}  // namespace

bool RunWithProgress(Report& report, int showAfterMs)
{
    // Without a screen (a library used by a tool) there is nothing to show.
    if (!HasScreen()) {
        report.Run();
        return !report.WasCancelled();
    }
    detail::ReportRunner::Stepped run(report);
    int done = 0;
    int total = 0;
    const QMetaObject::Connection progressed = QObject::connect(&report, &Report::Progress, [&](int d, int t) {
        done = d;
        total = t;
    });
    const struct Disconnect {
        const QMetaObject::Connection& connection;
        ~Disconnect() { QObject::disconnect(connection); }
    } disconnect{progressed};

    WorkerProgress progress(QStringLiteral("Preparing the report"), QApplication::activeWindow());
    Prepare(progress, QStringLiteral("item"), showAfterMs);
    // A few rows at a time from the event loop, which paints the windows and
    // hears Cancel between them; the run ends at its next row once cancelled.
    bool cancelled = false;
    progress.RunSteps([&](const WorkerProgress::Report& tell) {
        if (!tell(done, total) && !cancelled) {
            cancelled = true;
            report.Cancel();
        }
        return run.Step(QDeadlineTimer(40));
    });
    return !report.WasCancelled();
}

bool WorkWithProgress(const QString& title, const std::function<bool(const PageProgress&)>& work, int showAfterMs)
{
    if (!HasScreen())
        return work([](int, int) { return true; });

    WorkerProgress progress(title, QApplication::activeWindow());
    Prepare(progress, QStringLiteral("page"), showAfterMs);
    // The work waited for to its end: cancelled after the last page, it is
    // whole and is kept.
    bool result = false;
    progress.Run([&](const WorkerProgress::Report& report) { result = work(report); });
    return result;
}

}  // namespace platform::report
