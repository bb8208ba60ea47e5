/*
 * Runs a backup or a restore, on a thread of its own or the caller's, and carries its questions to
 * whoever shows them. Start and RunHere both lead to RunToEnd, which calls the concrete job's Run
 * and then emits Finished. Ask emits Asked and blocks until Answer or Cancel wakes it; the mutex
 * guards the pending answer. Attach ties an archive component's events to the job, so that its
 * disk requests pass through DiskRequest and Ask too.
 */
#include "backup/Job.h"

#include "backup/modBackup.h"
#include "platform/core/ComError.h"
#include "platform/sys/ProgramFolder.h"

#include <QLocale>
#include <algorithm>
#include <memory>

namespace RailkeepBackup {

JobSettings JobSettings::Current(const QString& archive)
{
    // The braces fill the fields in their declared order, so moving a field of JobSettings shifts
    // these values.
    JobSettings settings{platform::sys::DataFolder(), archive, QString(), QString()};
    settings.password = modBackup::DatabasePassword(&settings.passwordProblem);
    return settings;
}

namespace {

const QString kCancelAnswer = QStringLiteral("Cancel");

Question Box(const QString& title, const QString& text, bool yes, bool no, bool ok, bool cancel)
{
    Question q;
    q.title = title;
    q.text = text;
    q.yes = yes;
    q.no = no;
    q.ok = ok;
    q.cancel = cancel;
    return q;
}

// The box of a disk request by its number (the volume and count written as
// decimal numbers); none for request 6 and for numbers not listed.
std::optional<Question> DiskQuestion(int request, int volume, int count, const QString& drive, const QString& fileName)
{
    namespace requests = platform::zip::requests;
    const QString v = QString::number(volume);
    const QString c = QString::number(count);
    const QString action = QStringLiteral("Action");
    switch (request) {
    case requests::kOverwriteDisk:
        return Box(QStringLiteral("Question"), QStringLiteral("Overwrite previous disk No %1.").arg(v), false, false,
                   true, true);
    case requests::kOverwriteFile:
        return Box(QStringLiteral("Question"), QStringLiteral("Overwrite previousfile %1.").arg(fileName), true, true,
                   false, false);
    case requests::kNoSpace:
        return Box(QStringLiteral("Information"),
                   QStringLiteral("This disk (%1) has not enough free space available.").arg(drive), false, false, true,
                   false);
    case requests::kInsertVolumeOfCount:
        return Box(action, QStringLiteral("Please insert disk volume %1 of %2.").arg(v, c), false, false, true, true);
    case requests::kInsertVolume:
        return Box(action, QStringLiteral("Please insert disk volume %1.").arg(v), false, false, true, true);
    case requests::kInsertVolumeInDrive:
        return Box(action, QStringLiteral("Please insert disk volume %1 of %2 in drive %3.").arg(v, c, drive), false,
                   false, true, true);
    case requests::kInsertLastDisk:
        return Box(action, QStringLiteral("Please insert last disk in set."), false, false, true, true);
    default:
        return std::nullopt;
    }
}

// Requests 4, 7 and 8 move the bar to the volumes done; a count of 0 leaves it.
bool SetsBar(int request)
{
    namespace requests = platform::zip::requests;
    return request == requests::kInsertVolumeOfCount || request == requests::kInsertVolumeInDrive ||
           request == requests::kInsertLastDisk;
}

}  // namespace

// A Question crosses threads in a queued signal, which needs its type registered with Qt.
Job::Job(QObject* parent) : QObject(parent) { qRegisterMetaType<RailkeepBackup::Question>(); }

Job::~Job()
{
    // A concrete job has stopped its thread already; this is the last guard.
    StopAndWait();
}

void Job::Start()
{
    // A thread whose work is over stays joinable until it is joined, so a second Start does
    // nothing even then.
    if (m_thread.joinable())
        return;
    m_thread = std::thread([this] { RunToEnd(); });
}

void Job::RunHere() { RunToEnd(); }

void Job::RunToEnd()
{
    try {
        Run();
    } catch (const std::exception& e) {
        // The edge of the job's thread: a failure that no step handled reaches
        // the collector instead of ending the program.
        Notice(Title(), QString::fromLocal8Bit(e.what()));
    }
    // Emitted after a caught exception as well; the value is false unless Run reached
    // SetSucceeded.
    emit Finished(m_succeeded);
}

void Job::StopAndWait()
{
    // Cancel comes before the join: a job waiting in Ask for an answer would otherwise never end,
    // and the join would hang.
    Cancel();
    if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id())
        m_thread.join();
}

void Job::Cancel()
{
    {
        // The flag is atomic, yet it is set under the mutex: otherwise it could change between
        // Ask's test of it and Ask's sleep, and the wake-up would be lost.
        const std::lock_guard lock(m_mutex);
        m_cancelRequested = true;
    }
    m_answered.notify_all();
}

void Job::Answer(const QString& pressed)
{
    {
        const std::lock_guard lock(m_mutex);
        m_answer = pressed;
    }
    m_answered.notify_all();
}

QString Job::Ask(const Question& question)
{
    std::unique_lock lock(m_mutex);
    // Once cancelled, a job shows no more boxes: questions and notices alike return "Cancel" at
    // once.
    if (m_cancelRequested)
        return kCancelAnswer;
    // An answer left from an earlier press must not settle this question. It is dropped before the
    // signal, so that one given during the emit is kept.
    m_answer.reset();
    // The mutex is free during the emit, as a directly connected slot may call Answer on this same
    // thread and would deadlock.
    lock.unlock();
    emit Asked(question);
    lock.lock();
    m_answered.wait(lock, [this] { return m_answer.has_value() || m_cancelRequested; });
    // When an answer and a cancel have both arrived, the answer given wins.
    const QString answer = m_answer.value_or(kCancelAnswer);
    m_answer.reset();
    return answer;
}

// Blocks like any question until the box is answered; which button it was does not matter.
void Job::Notice(const QString& title, const QString& text) { Ask(Box(title, text, false, false, true, false)); }

void Job::Attach(platform::zip::Zip& zip)
{
    using platform::zip::Zip;
    zip.SetMediumProbe(m_probe);
    zip.SetCancelCheck([this] { return bool(m_cancelRequested); });
    // With the component itself as context, these slots run directly when it emits on its own
    // thread, so DiskRequest can fill *answer before the emit returns. They capture the job, so
    // the component must not outlive it.
    QObject::connect(&zip, &Zip::Progress, &zip, [this](double percent) { Progress(percent); });
    QObject::connect(&zip, &Zip::ResetTotal, &zip, [this] { emit Bar(0); });
    QObject::connect(&zip, &Zip::ResetFile, &zip, [this] { emit Bar(0); });
    QObject::connect(&zip, &Zip::Error, &zip, [this](int code, const QString&) {
        if (code == platform::zip::errors::kUserCancelled)
            m_cancelled = true;
    });
    QObject::connect(&zip, &Zip::DiskRequest, &zip,
                     [this, &zip](int request, int volume, int count, const QString& drive, int* answer) {
                         DiskRequest(request, volume, count, drive, zip.FileName(), answer);
                     });
}

platform::zip::Medium Job::MediumOf(const QString& folder) const
{
    return m_probe ? m_probe(folder) : platform::zip::ProbeMedium(folder);
}

void Job::CountFiles(platform::zip::Zip& zip)
{
    // The last text shown is shared with the slot, which goes on using it after this method has
    // returned.
    auto shown = std::make_shared<QString>();
    QObject::connect(&zip, &platform::zip::Zip::Counted, &zip,
                     [this, shown](int filesDone, int files, qint64 bytesDone, qint64 bytes) {
                         const QLocale locale;
                         // The file in hand is counted: with 4 of 10 done it reads "File 5 of 10",
                         // and the minimum keeps it at 10 of 10 when all are done. A MB is a
                         // million bytes.
                         const QString text =
                             QStringLiteral("File %1 of %2, %3 of %4 MB")
                                 .arg(locale.toString(std::min(filesDone + 1, files)), locale.toString(files),
                                      locale.toString(double(bytesDone) / 1e6, 'f', 0),
                                      locale.toString(double(bytes) / 1e6, 'f', 0));
                         // Many counts give the same rounded text; only a changed one is emitted.
                         if (text != *shown)
                             emit FilesCounted(*shown = text);
                     });
}

void Job::DiskRequest(int request, int volume, int count, const QString& drive, const QString& fileName, int* answer)
{
    namespace answers = platform::zip::answers;
    emit Status(QStringLiteral("Processing disk(s)..."));
    const std::optional<Question> box = DiskQuestion(request, volume, count, drive, fileName);
    // A request without a box leaves *answer as the caller set it.
    if (!box)
        return;
    QString pressed = Ask(*box).toUpper();
    // Not enough room: whatever the collector pressed, the run is cancelled.
    if (request == platform::zip::requests::kNoSpace)
        pressed = QStringLiteral("CANCEL");
    // The volume asked for is not done yet: volume 3 of 5 sets the bar to 2 / 5, which is 40.
    if (SetsBar(request) && count != 0)
        emit Bar(double(volume - 1) / double(count) * 100.0);
    if (pressed == QLatin1String("OK")) {
        *answer = answers::kOK;
    } else if (pressed == QLatin1String("YES")) {
        *answer = answers::kYes;
    } else if (pressed == QLatin1String("CANCEL")) {
        *answer = answers::kCancel;
        m_cancelled = true;
    } else if (pressed == QLatin1String("NO")) {
        *answer = answers::kNo;
        // Only the box for overwriting a file offers No, and it marks the job cancelled just as
        // Cancel does.
        m_cancelled = true;
    }
}

}  // namespace RailkeepBackup
