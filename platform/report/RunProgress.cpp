#include "platform/report/RunProgress.h"

#include "platform/report/Report.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLocale>
#include <QPointer>
#include <QProgressDialog>
#include <memory>

namespace platform::report {

namespace {

QString ProgressText(int done, int total)
{
    const QLocale locale;
    return QStringLiteral("Preparing the report: item %1 of %2")
        .arg(locale.toString(std::min(done + 1, total)), locale.toString(total));
}

}  // namespace

bool RunWithProgress(Report& report, const std::function<void()>& run, int showAfterMs)
{
    // Without a screen (a library used by a tool) there is nothing to show.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        run();
        return !report.WasCancelled();
    }
    auto dialog = std::make_unique<QProgressDialog>(QStringLiteral("Preparing the report"), QStringLiteral("Cancel"), 0,
                                                    1, QApplication::activeWindow());
    dialog->setObjectName(QStringLiteral("dlgReportProgress"));
    dialog->setWindowTitle(QStringLiteral("Report"));
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->setAutoClose(false);
    dialog->setAutoReset(false);
    dialog->setMinimumDuration(std::max(0, showAfterMs));
    dialog->setValue(0);
    QObject::connect(dialog.get(), &QProgressDialog::canceled, &report, [&report] { report.Cancel(); });
    QElapsedTimer sinceLabel;
    sinceLabel.start();
    const QMetaObject::Connection progress =
        QObject::connect(&report, &Report::Progress, dialog.get(), [&](int done, int total) {
            if (dialog->wasCanceled())
                return;
            if (dialog->maximum() != std::max(1, total))
                dialog->setMaximum(std::max(1, total));
            // The words change a few times a second: each change lays the window out again.
            if (dialog->isVisible() && (sinceLabel.elapsed() >= 100 || done >= total)) {
                dialog->setLabelText(ProgressText(done, total));
                sinceLabel.restart();
            }
            // Shows the window when the run is expected to outlast the
            // moment, and once shown lets the event loop run (Cancel).
            dialog->setValue(std::min(done, std::max(1, total)));
        });
    struct Disconnect {
        const QMetaObject::Connection& connection;
        ~Disconnect() { QObject::disconnect(connection); }
    } disconnect{progress};
    run();
    return !report.WasCancelled();
}

}  // namespace platform::report
