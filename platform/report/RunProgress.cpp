#include "platform/report/RunProgress.h"

#include "platform/report/Report.h"
#include "platform/report/ReportRunner_p.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <atomic>
#include <exception>
#include <memory>

namespace platform::report {

namespace {

// The words under the title: the item or page at, of how many.
QString CountText(const QString& title, const char* unit, int done, int total)
{
    const QLocale locale;
    return QStringLiteral("%1: %2 %3 of %4")
        .arg(title, QLatin1String(unit), locale.toString(std::clamp(done + 1, 1, std::max(1, total))),
             locale.toString(total));
}

// The progress window: what is being done, how far, and Cancel (the button,
// Escape or the window's close box). Its text changes a few times a second
// at most: each change lays the window out again.
class ProgressWindow {
public:
    ProgressWindow(const QString& text, std::function<void()> cancel)
        : m_dialog(std::make_unique<QDialog>(QApplication::activeWindow()))
    {
        m_dialog->setObjectName(QStringLiteral("dlgReportProgress"));
        m_dialog->setWindowTitle(QStringLiteral("Report"));
        m_dialog->setWindowModality(Qt::ApplicationModal);
        auto* layout = new QVBoxLayout(m_dialog.get());
        m_label = new QLabel(text, m_dialog.get());
        m_label->setObjectName(QStringLiteral("lblProgress"));
        m_label->setMinimumWidth(
            m_label->fontMetrics().horizontalAdvance(text + QStringLiteral(": item 00,000 of 00,000")));
        layout->addWidget(m_label);
        m_bar = new QProgressBar(m_dialog.get());
        m_bar->setRange(0, 1);
        m_bar->setValue(0);
        layout->addWidget(m_bar);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, m_dialog.get());
        buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancel"));
        layout->addWidget(buttons);
        QObject::connect(buttons, &QDialogButtonBox::rejected, m_dialog.get(), &QDialog::reject);
        QObject::connect(m_dialog.get(), &QDialog::rejected, m_dialog.get(), [this, cancel = std::move(cancel)] {
            if (m_cancelled)
                return;
            m_cancelled = true;
            cancel();
        });
        m_sinceText.start();
    }

    QDialog* Dialog() const { return m_dialog.get(); }
    void Show() { m_dialog->show(); }

    void Tell(const QString& text, int done, int total)
    {
        if (m_cancelled)
            return;
        m_bar->setMaximum(std::max(1, total));
        m_bar->setValue(std::clamp(done, 0, std::max(1, total)));
        if (m_dialog->isVisible() && (m_sinceText.elapsed() >= 100 || done >= total)) {
            m_label->setText(text);
            m_sinceText.restart();
        }
    }

private:
    std::unique_ptr<QDialog> m_dialog;
    QLabel* m_label = nullptr;
    QProgressBar* m_bar = nullptr;
    QElapsedTimer m_sinceText;
    bool m_cancelled = false;
};

bool HasScreen() { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }

// Runs `loop` until the work ends (`over`): at first without the collector's
// input, so that nothing else is started meanwhile, and once `showAfterMs`
// has passed with the window shown. The work quits the loop when it ends.
void WaitFor(QEventLoop& loop, ProgressWindow& window, int showAfterMs, const std::function<bool()>& over)
{
    QTimer::singleShot(std::max(0, showAfterMs), &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (over())
        return;
    window.Show();
    loop.exec();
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
    const QString title = QStringLiteral("Preparing the report");
    ProgressWindow window(title, [&report] { report.Cancel(); });
    const QMetaObject::Connection progress =
        QObject::connect(&report, &Report::Progress, window.Dialog(),
                         [&](int done, int total) { window.Tell(CountText(title, "item", done, total), done, total); });
    struct Disconnect {
        const QMetaObject::Connection& connection;
        ~Disconnect() { QObject::disconnect(connection); }
    } disconnect{progress};

    // A few rows at a time from the event loop, which paints the windows and
    // hears Cancel between them.
    QEventLoop loop;
    std::exception_ptr failure;
    bool over = false;
    QTimer steps;
    // Not 0: a timer that is always due would keep the loop's other timers
    // waiting.
    steps.setInterval(1);
    steps.setTimerType(Qt::PreciseTimer);
    QObject::connect(&steps, &QTimer::timeout, &loop, [&] {
        try {
            if (!run.Step(QDeadlineTimer(40)))
                return;
        } catch (...) {
            failure = std::current_exception();
        }
        over = true;
        steps.stop();
        loop.quit();
    });
    steps.start();
    WaitFor(loop, window, showAfterMs, [&over] { return over; });
    if (failure)
        std::rethrow_exception(failure);
    return !report.WasCancelled();
}

bool WorkWithProgress(const QString& title, const std::function<bool(const PageProgress&)>& work, int showAfterMs)
{
    if (!HasScreen())
        return work([](int, int) { return true; });

    std::atomic<bool> cancelled{false};
    ProgressWindow window(title, [&cancelled] { cancelled = true; });
    QDialog* dialog = window.Dialog();
    // Told from the worker: the window hears of it through the event loop
    // (and not at all once it has gone).
    const PageProgress progress = [&window, dialog, title, &cancelled](int done, int total) {
        QMetaObject::invokeMethod(
            dialog, [&window, title, done, total] { window.Tell(CountText(title, "page", done, total), done, total); },
            Qt::QueuedConnection);
        return !cancelled.load();
    };
    bool result = false;
    std::exception_ptr failure;
    QEventLoop loop;
    bool over = false;
    std::unique_ptr<QThread> worker(QThread::create([&] {
        try {
            result = work(progress);
        } catch (...) {
            failure = std::current_exception();
        }
        QMetaObject::invokeMethod(
            &loop,
            [&] {
                over = true;
                loop.quit();
            },
            Qt::QueuedConnection);
    }));
    worker->start();
    WaitFor(loop, window, showAfterMs, [&over] { return over; });
    worker->wait();
    if (failure)
        std::rethrow_exception(failure);
    // Cancelled after the last page, the work is whole and is kept.
    return result;
}

}  // namespace platform::report
