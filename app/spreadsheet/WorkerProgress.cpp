#include "spreadsheet/WorkerProgress.h"

#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <exception>
#include <memory>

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
    hide();
    if (failure)
        std::rethrow_exception(failure);
}
