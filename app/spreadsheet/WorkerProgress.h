#pragma once

#include <QDialog>
#include <atomic>
#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;

// Runs a long piece of spreadsheet work on a worker thread while a small
// window over its owner tells how far it has come. The work reports through
// a callback that is safe to call from the worker, as often as every row:
// the figures reach the window as queued signals a few times a second, and
// the answer is false once the collector has pressed Cancel (or Escape, or
// closed the window), for the work to stop at its next step. The caller's
// thread keeps running its event loop all the while, so every window
// repaints and answers input; the window shows only once the work has taken
// longer than a second; until then, as once it shows, no other window of
// the program takes a click, a key or a close, so nothing the work relies on
// can change under it. Whatever the work raises is raised again to the
// caller when the worker has ended; Attempt instead tells it in a message
// over the owner, whatever it is, so that no failure of the work can end
// the program.
//
//   WorkerProgress progress(QStringLiteral("Exporting..."), this);
//   progress.setObjectName(QStringLiteral("ExportProgress"));
//   progress.Run([&](const WorkerProgress::Report& report) { Export(report); });   // on the worker
class WorkerProgress : public QDialog {
    Q_OBJECT
public:
    // Done and total so far; false asks the work to stop.
    using Report = std::function<bool(int done, int total)>;

    WorkerProgress(const QString& text, QWidget* owner);
    ~WorkerProgress() override;

    // Returns when the work has ended, its window hidden.
    void Run(const std::function<void(const Report&)>& work);
    bool WasCancelled() const { return m_cancel.load(); }
    // As Run, and answers whether the work ended without raising anything.
    // What it raised (the program's own error, std::bad_alloc, any other
    // exception) is told in a message over the owner: `failed` ("Reading
    // collection.csv failed."), then the reason.
    bool Attempt(const std::function<void(const Report&)>& work, const QString& failed);
    // What the exception being handled says to the collector: call it in a catch block.
    static QString Reason();

    void reject() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    // From the worker: how far the work has come.
    void Progressed(int done, int total);
    // The worker has ended (the window is still up).
    void WorkEnded();

private:
    void Show(int done, int total);

    QLabel* lblText = nullptr;
    QProgressBar* barProgress = nullptr;
    QPushButton* cmdCancel = nullptr;
    std::atomic<bool> m_cancel{false};
};
