#include "platform/ui/WorkerProgress.h"

#include "platform/core/ComError.h"
#include "platform/core/PassedOver.h"
#include "platform/ui/Prompt.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <new>

namespace platform::ui {

namespace {
// How long the work runs before its window shows.
constexpr int kShowAfterMs = 1000;
// How often the window is told how far the work has come.
constexpr int kTellEveryMs = 50;
}  // namespace

struct WorkerProgress::Shared {
    std::mutex mutex;
    // The window the worker reports to; none once the work is let go.
    WorkerProgress* window = nullptr;
    std::atomic<bool> cancel{false};
    std::exception_ptr failure;
    // The worker's own: when the window was last told.
    QElapsedTimer sinceTold;
};

WorkerProgress::WorkerProgress(const QString& text, QWidget* owner, Stop stop)
    : QDialog(owner), m_text(text), m_stop(stop), m_showAfterMs(kShowAfterMs), m_shared(std::make_shared<Shared>())
{
    setWindowTitle(owner ? owner->window()->windowTitle() : QString());
    setWindowModality(Qt::WindowModal);
    auto* layout = new QVBoxLayout(this);
    lblText = new QLabel(text, this);
    lblText->setObjectName(QStringLiteral("lblText"));
    layout->addWidget(lblText);
    barProgress = new QProgressBar(this);
    barProgress->setObjectName(QStringLiteral("barProgress"));
    barProgress->setRange(0, 0);
    barProgress->setMinimumWidth(320);
    layout->addWidget(barProgress);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    cmdCancel = buttons->button(QDialogButtonBox::Cancel);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    layout->addWidget(buttons);
    connect(cmdCancel, &QPushButton::clicked, this, &WorkerProgress::reject);
    connect(this, &WorkerProgress::Progressed, this, &WorkerProgress::Show, Qt::QueuedConnection);
}

WorkerProgress::~WorkerProgress()
{
    const std::lock_guard lock(m_shared->mutex);
    m_shared->window = nullptr;
}

bool WorkerProgress::WasCancelled() const { return m_shared->cancel.load(); }

void WorkerProgress::SetShowAfter(int ms) { m_showAfterMs = std::max(0, ms); }

void WorkerProgress::SetCounted(const QString& unit)
{
    m_unit = unit;
    // Wide enough for the count, so that the window is not laid out again as it grows.
    lblText->setMinimumWidth(lblText->fontMetrics().horizontalAdvance(m_text + QStringLiteral(": ") + unit +
                                                                      QStringLiteral(" 00,000 of 00,000")));
}

void WorkerProgress::reject()
{
    if (m_shared->cancel.exchange(true))
        return;
    if (m_stop == Stop::LetGo && m_loop && !m_stepped) {
        m_loop->quit();
        return;
    }
    // The window stays until the work has stopped: it says so meanwhile.
    lblText->setText(QStringLiteral("Stopping..."));
    cmdCancel->setEnabled(false);
}

bool WorkerProgress::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::ShortcutOverride:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::Close:
        break;
    default:
        return false;
    }
    if (watched == windowHandle())
        return false;
    for (QObject* o = watched; o; o = o->parent())
        if (o == this)
            return false;
    // A close refused is one not accepted; input is taken, and dropped.
    event->setAccepted(event->type() != QEvent::Close);
    return true;
}

void WorkerProgress::Show(int done, int total)
{
    // Work that cannot tell its total keeps the bar that only says it is busy.
    if (total <= 0)
        return;
    barProgress->setRange(0, std::max(1, total));
    barProgress->setValue(std::min(done, std::max(1, total)));
    // Once cancelled, the window says it is stopping instead.
    if (m_unit.isEmpty() || m_shared->cancel.load())
        return;
    const QLocale locale;
    lblText->setText(QStringLiteral("%1: %2 %3 of %4")
                         .arg(m_text, m_unit, locale.toString(std::clamp(done + 1, 1, total)), locale.toString(total)));
}

WorkerProgress::Report WorkerProgress::Begin()
{
    {
        // A run let go before keeps its own state and reaches this window no more.
        const std::lock_guard lock(m_shared->mutex);
        m_shared->window = nullptr;
    }
    m_shared = std::make_shared<Shared>();
    m_shared->window = this;
    lblText->setText(m_text);
    barProgress->setRange(0, 0);
    cmdCancel->setEnabled(true);
    // The work may report every row: the window is told a few times a second.
    return [shared = m_shared](int done, int total) {
        if ((total > 0 && done >= total) || !shared->sinceTold.isValid() ||
            shared->sinceTold.elapsed() >= kTellEveryMs) {
            const std::lock_guard lock(shared->mutex);
            if (shared->window)
                emit shared->window->Progressed(done, total);
            shared->sinceTold.start();
        }
        return !shared->cancel.load();
    };
}

void WorkerProgress::Hold(QEventLoop& loop, const std::function<void()>& start)
{
    // The other windows are held as a modal window holds them, also before this one shows.
    qApp->installEventFilter(this);
    const auto release = qScopeGuard([this] {
        qApp->removeEventFilter(this);
        m_loop = nullptr;
    });
    m_loop = &loop;
    QTimer later;
    later.setSingleShot(true);
    connect(&later, &QTimer::timeout, this, &QDialog::show);
    later.start(m_showAfterMs);
    start();
    loop.exec();
}

void WorkerProgress::End()
{
    emit WorkEnded();
    // A window manager gives the focus of a window that goes to whichever it
    // likes, or to none: the owner, which the collector was using, takes it
    // back, so that the next key reaches it.
    const bool shown = isVisible();
    hide();
    if (shown && parentWidget())
        parentWidget()->window()->activateWindow();
}

void WorkerProgress::Run(const Work& work)
{
    const Report report = Begin();
    std::unique_ptr<QThread> thread(QThread::create([shared = m_shared, work, report] {
        try {
            work(report);
        } catch (...) {
            const std::lock_guard lock(shared->mutex);
            if (shared->window)
                shared->failure = std::current_exception();
            else
                platform::PassedOver("WorkerProgress: work let go", Reason());
        }
    }));
    QEventLoop loop;
    connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit);
    Hold(loop, [&thread] { thread->start(); });
    std::exception_ptr failure;
    if (thread->isFinished()) {
        thread->wait();
        failure = m_shared->failure;
    } else {
        // Let go: it ends by itself, and its thread object with it.
        {
            const std::lock_guard lock(m_shared->mutex);
            m_shared->window = nullptr;
        }
        QThread* left = thread.release();
        connect(left, &QThread::finished, left, &QObject::deleteLater);
        if (left->isFinished())
            left->deleteLater();
    }
    End();
    if (failure)
        std::rethrow_exception(failure);
}

void WorkerProgress::RunSteps(const Step& step)
{
    const Report report = Begin();
    m_stepped = true;
    const auto stepped = qScopeGuard([this] { m_stepped = false; });
    QEventLoop loop;
    std::exception_ptr failure;
    QTimer steps;
    // Not 0: a timer that is always due would keep the loop's other timers
    // waiting.
    steps.setInterval(1);
    steps.setTimerType(Qt::PreciseTimer);
    connect(&steps, &QTimer::timeout, &loop, [&] {
        try {
            if (!step(report))
                return;
        } catch (...) {
            failure = std::current_exception();
        }
        steps.stop();
        loop.quit();
    });
    Hold(loop, [&steps] { steps.start(); });
    End();
    if (failure)
        std::rethrow_exception(failure);
}

bool WorkerProgress::Told(const std::function<void()>& run, const QString& failed)
{
    try {
        run();
        return true;
    } catch (...) {
        ShowSystemBox(PromptIcon::Exclamation, windowTitle(), failed + QStringLiteral("\n\n") + Reason());
        return false;
    }
}

bool WorkerProgress::Attempt(const Work& work, const QString& failed)
{
    return Told([&] { Run(work); }, failed);
}

bool WorkerProgress::AttemptSteps(const Step& step, const QString& failed)
{
    return Told([&] { RunSteps(step); }, failed);
}

QString WorkerProgress::Reason()
{
    if (!std::current_exception())
        return QStringLiteral("It stopped on an unexpected failure.");
    try {
        throw;
    } catch (const platform::ComError& e) {
        return e.Description();
    } catch (const std::bad_alloc&) {
        return QStringLiteral("There was not enough memory for it.");
    } catch (const std::exception& e) {
        return QString::fromLocal8Bit(e.what());
    } catch (...) {
        return QStringLiteral("It stopped on an unexpected failure.");
    }
}

}  // namespace platform::ui
