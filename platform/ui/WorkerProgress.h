#pragma once

#include <QDialog>
#include <functional>
#include <memory>

class QEventLoop;
class QLabel;
class QProgressBar;
class QPushButton;

namespace platform::ui {

// Runs a long piece of work on a worker thread while a small window over its
// owner tells how far it has come: the one cancel and the one failure path of
// the program's long tasks. The work reports through a callback that is safe
// to call from the worker, as often as every row: the figures reach the
// window as queued signals a few times a second, and the answer is false once
// the collector has pressed Cancel (or Escape, or closed the window), for the
// work to stop at its next step. The caller's thread keeps running its event
// loop all the while, so every window repaints and answers input; the window
// shows only once the work has taken longer than a second; until then, as
// once it shows, no other window of the program takes a click, a key or a
// close, so nothing the work relies on can change under it. Whatever the work
// raises is raised again to the caller when the worker has ended; Attempt
// instead tells it in a message over the owner, whatever it is, so that no
// failure of the work can end the program.
//
// Cancel waits for the work to stop, saying so meanwhile. Work that may be
// held where nothing can stop it (a folder on a network mount that no longer
// answers) is let go instead (Stop::LetGo): Cancel returns at once, and the
// work, which then must hold what it uses by value, ends by itself later,
// reaching nothing; what it raises then is traced (PassedOver).
//
//   WorkerProgress progress(QStringLiteral("Exporting..."), this);
//   progress.setObjectName(QStringLiteral("ExportProgress"));
//   if (progress.Attempt([&](const WorkerProgress::Report& report) { Export(report); },   // on the worker
//                        QStringLiteral("The export failed.")) && !progress.WasCancelled())
//       ...
//
// Work that must stay on the caller's thread (its objects live there) is made
// step by step instead (RunSteps): each step, called from the event loop
// that keeps the windows going, does a short piece and answers whether the
// work is over. It has the same window, the same Cancel and the same failure
// path: what a step raises ends the run and is raised again to the caller,
// or told by AttemptSteps. Such work cannot be let go: Cancel waits for a
// step to answer that it has stopped.
class WorkerProgress : public QDialog {
    Q_OBJECT
public:
    // Done and total so far; false asks the work to stop.
    using Report = std::function<bool(int done, int total)>;
    using Work = std::function<void(const Report&)>;
    // One short piece of work on the caller's thread; true once the work is over.
    using Step = std::function<bool(const Report&)>;
    enum class Stop { Wait, LetGo };

    WorkerProgress(const QString& text, QWidget* owner, Stop stop = Stop::Wait);
    ~WorkerProgress() override;

    // Returns when the work has ended (or, let go, was cancelled), its window hidden.
    void Run(const Work& work);
    // As Run, for work made step by step on the caller's thread.
    void RunSteps(const Step& step);
    // Whether the collector cancelled the last run.
    bool WasCancelled() const;
    // As Run, and answers whether the work ended without raising anything.
    // What it raised (the program's own error, std::bad_alloc, any other
    // exception) is told in a message over the owner: `failed` ("Reading
    // collection.csv failed."), then the reason.
    bool Attempt(const Work& work, const QString& failed);
    // As Attempt, for work made step by step.
    bool AttemptSteps(const Step& step, const QString& failed);
    // How long a run goes before the window shows (a second unless set).
    void SetShowAfter(int ms);
    // Has the window say how far the work is in `unit`s ("page" gives
    // "Writing the report: page 3 of 40"), beside the bar.
    void SetCounted(const QString& unit);
    // What the exception being handled says to the collector: call it in a catch block.
    static QString Reason();

    void reject() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    // From the worker: how far the work has come.
    void Progressed(int done, int total);
    // The worker has ended, or was let go (the window is still up).
    void WorkEnded();

private:
    struct Shared;

    void Show(int done, int total);
    Report Begin();
    void Hold(QEventLoop& loop, const std::function<void()>& start);
    void End();
    bool Told(const std::function<void()>& run, const QString& failed);

    QString m_text;
    Stop m_stop;
    int m_showAfterMs;
    QString m_unit;
    // The run under way is made step by step on this thread.
    bool m_stepped = false;
    QLabel* lblText = nullptr;
    QProgressBar* barProgress = nullptr;
    QPushButton* cmdCancel = nullptr;
    // The run's state, shared with its worker, which may outlive the window when let go.
    std::shared_ptr<Shared> m_shared;
    QEventLoop* m_loop = nullptr;
};

}  // namespace platform::ui

// Reached by its plain name across the program.
using platform::ui::WorkerProgress;
