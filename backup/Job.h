#pragma once

#include "platform/zip/Zip.h"

#include <QMetaType>
#include <QObject>
#include <QString>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

namespace RailkeepBackup {

// A question or notice a job puts to the collector: the utilities library's
// coloured message box with the buttons whose switches are set, or, for
// `systemBox`, a plain system box with the critical-stop icon and OK.
struct Question {
    QString title;
    QString text;
    bool yes = false;
    bool no = false;
    bool ok = false;
    bool cancel = false;
    bool systemBox = false;
    // A folder chooser in place of a box, opening at `folder`: the answer is
    // the chosen folder, or the empty text when the collector cancels.
    bool chooseFolder = false;
    QString folder;
};

// What a backup and a restore both work on: the catalogue's folder (the data
// folder), the archive and the catalogue's password.
struct JobSettings {
    QString programFolder;  // the folder of the catalogue and the working files
    QString archive;  // the path text as the collector chose it, untrimmed
    QString password;
    // Why the password is not known (the configuration file missing, or
    // giving none); empty when it is. A job refuses to start its work then.
    QString passwordProblem;
    // Those of the program folder in force, for `archive`.
    static JobSettings Current(const QString& archive);
};

// The work of a backup or a restore, without a window: it runs on a thread of
// its own, tells its progress through signals, and asks its questions through
// Asked, waiting (on its own thread) until Answer() gives the button pressed.
// Whoever shows the questions answers every one; a job that is cancelled or
// destroyed while a question is open takes the answer "Cancel".
//
// Cancel() is a flag the job reads between its steps and the archive reads at
// every block it writes or reads; the job then ends as when the collector
// cancels a disk request: quietly.
//
// Signals are emitted on the job's thread; connected to an object of the
// user-interface thread they arrive there in order, Finished last.
class Job : public QObject {
    Q_OBJECT
public:
    ~Job() override;
    Job(const Job&) = delete;
    Job& operator=(const Job&) = delete;

    // Starts the work on its own thread; once per job.
    void Start();
    // Runs the work on the calling thread to its end (for a caller that has a
    // thread of its own to give it).
    void RunHere();
    void Cancel();
    // The button pressed for the question asked last ("Yes", "No", "OK" or "Cancel").
    void Answer(const QString& pressed);

    bool Succeeded() const { return m_succeeded; }
    // The collector cancelled a disk request, or the job was cancelled.
    bool Cancelled() const { return m_cancelled; }

    // Tests stand in for removable media; the archive's component takes it.
    void SetMediumProbe(platform::zip::MediumProbe probe) { m_probe = std::move(probe); }

    // The disk-request event of the archive component: the box of the
    // request's number, its answer, and the bar where the request sets it.
    // Runs on the job's thread (or the caller's, for a test).
    void DiskRequest(int request, int volume, int count, const QString& drive, const QString& fileName, int* answer);

signals:
    // The work begins: from here Start is not offered and the pointer is busy.
    void Busy();
    void Status(const QString& text);
    void Bar(double percent);
    void BarShown(bool shown);
    // The files and bytes done of a backup or restore that carries files;
    // the empty text when the counting has ended.
    void FilesCounted(const QString& text);
    void Asked(const RailkeepBackup::Question& question);
    // The job has ended; a successful one ends the program.
    void Finished(bool succeeded);

protected:
    explicit Job(QObject* parent);
    // The steps of the work, on the job's thread.
    virtual void Run() = 0;
    // The progress event of the archive component.
    virtual void Progress(double percent) = 0;
    // The title of the job's notices.
    virtual QString Title() const = 0;

    // Every concrete job calls this first in its destructor: the work stops
    // and its thread ends before the job's parts go.
    void StopAndWait();

    QString Ask(const Question& question);
    void Notice(const QString& title, const QString& text);
    bool CancelRequested() const { return m_cancelRequested; }
    void SetCancelled() { m_cancelled = true; }
    void SetSucceeded() { m_succeeded = true; }

    // The archive component set up for this job: its events handled here,
    // its blocks checked against Cancel.
    void Attach(platform::zip::Zip& zip);
    // The archive's count of files and bytes told through FilesCounted.
    void CountFiles(platform::zip::Zip& zip);
    // The medium of a folder, as the archive component sees it for this job.
    platform::zip::Medium MediumOf(const QString& folder) const;

private:
    void RunToEnd();

    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_answered;
    std::optional<QString> m_answer;
    std::atomic<bool> m_cancelRequested{false};
    std::atomic<bool> m_cancelled{false};
    std::atomic<bool> m_succeeded{false};
    platform::zip::MediumProbe m_probe;
};

}  // namespace RailkeepBackup

Q_DECLARE_METATYPE(RailkeepBackup::Question)
