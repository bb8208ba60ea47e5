#include "spreadsheet/WorkerProgress.h"

#include "platform/core/ComError.h"
#include "platform/ui/Prompt.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>
#include <exception>
#include <memory>
#include <new>

namespace {
// How long the work runs before its window shows.
constexpr int kShowAfterMs = 1000;
// How often the window is told how far the work has come.
constexpr int kTellEveryMs = 50;
}  // namespace

WorkerProgress::WorkerProgress(const QString& text, QWidget* owner) : QDialog(owner)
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

WorkerProgress::~WorkerProgress() = default;

void WorkerProgress::reject()
{
    // The window stays until the work has stopped: it says so meanwhile.
    if (m_cancel.exchange(true))
        return;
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
    barProgress->setRange(0, std::max(1, total));
    barProgress->setValue(std::min(done, std::max(1, total)));
}

void WorkerProgress::Run(const std::function<void(const Report&)>& work)
{
    m_cancel = false;
    cmdCancel->setEnabled(true);
    std::exception_ptr failure;
    // The work may report every row: the window is told a few times a second.
    QElapsedTimer sinceTold;
    const Report report = [this, &sinceTold](int done, int total) {
        if (done >= total || !sinceTold.isValid() || sinceTold.elapsed() >= kTellEveryMs) {
            emit Progressed(done, total);
            sinceTold.start();
        }
        return !m_cancel.load();
    };
    const std::unique_ptr<QThread> thread(QThread::create([&] {
        try {
            work(report);
        } catch (...) {
            failure = std::current_exception();
        }
    }));
    // The other windows are held as a modal window holds them, also before this one shows.
    qApp->installEventFilter(this);
    const auto release = qScopeGuard([this] { qApp->removeEventFilter(this); });
    QEventLoop loop;
    connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit);
    QTimer later;
    later.setSingleShot(true);
    connect(&later, &QTimer::timeout, this, &QDialog::show);
    later.start(kShowAfterMs);
    thread->start();
    loop.exec();
    thread->wait();
    later.stop();
    emit WorkEnded();
    // A window manager gives the focus of a window that goes to whichever it
    // likes, or to none: the owner, which the collector was using, takes it
    // back, so that the next key reaches it.
    const bool shown = isVisible();
    hide();
    if (shown && parentWidget())
        parentWidget()->window()->activateWindow();
    if (failure)
        std::rethrow_exception(failure);
}

bool WorkerProgress::Attempt(const std::function<void(const Report&)>& work, const QString& failed)
{
    try {
        Run(work);
        return true;
    } catch (...) {
        platform::ui::ShowSystemBox(platform::ui::PromptIcon::Exclamation, windowTitle(),
                                    failed + QStringLiteral("\n\n") + Reason());
        return false;
    }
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
