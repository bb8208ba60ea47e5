// Backup and restore as jobs, with no window: their progress, their
// questions (the volume question among them), a cancel part-way, the
// catalogue's lock held for the job's life, and a job or window that goes
// while a question waits for its answer.
#include "BackupTestSupport.h"

#include "backup/BackupJob.h"
#include "backup/JetEngine.h"
#include "backup/RestoreJob.h"
#include "platform/zip/Zip.h"
#include "support/Waits.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QRadioButton>
#include <QTest>
#include <atomic>
#include <mutex>
#include <optional>
#include <thread>

using RailkeepBackup::BackupJob;
using RailkeepBackup::Job;
using RailkeepBackup::Question;
using RailkeepBackup::RestoreJob;

namespace backuptest {
namespace {

// What a job told and asked, recorded on the job's own thread as it goes.
// Each question is answered by `answer` there, as a window would.
class Recorder {
public:
    using Answerer = std::function<QString(const Question&)>;
    Recorder(Job& job, Answerer answer) : m_answer(std::move(answer))
    {
        const auto direct = Qt::DirectConnection;
        QObject::connect(
            &job, &Job::Busy, &job, [this] { Add(QStringLiteral("busy")); }, direct);
        QObject::connect(
            &job, &Job::Status, &job, [this](const QString& s) { Add(QStringLiteral("status ") + s); }, direct);
        QObject::connect(
            &job, &Job::Bar, &job,
            [this](double v) {
                const std::lock_guard lock(m_mutex);
                bars.append(v);
            },
            direct);
        QObject::connect(
            &job, &Job::Asked, &job,
            [this, &job](const Question& q) {
                Add(QStringLiteral("asked ") + q.title + QStringLiteral(": ") + q.text);
                job.Answer(m_answer(q));
            },
            direct);
    }
    QStringList Events()
    {
        const std::lock_guard lock(m_mutex);
        return events;
    }
    QList<double> Bars()
    {
        const std::lock_guard lock(m_mutex);
        return bars;
    }
    QStringList Asked()
    {
        QStringList asked;
        for (const QString& e : Events())
            if (e.startsWith(QStringLiteral("asked ")))
                asked.append(e.mid(6));
        return asked;
    }

private:
    void Add(const QString& e)
    {
        const std::lock_guard lock(m_mutex);
        events.append(e);
    }
    std::mutex m_mutex;
    QStringList events;
    QList<double> bars;
    Answerer m_answer;
};

// OK to notices, Yes to questions.
QString Agree(const Question& q) { return q.yes ? QStringLiteral("Yes") : QStringLiteral("OK"); }

bool CatalogueLockFree() { return platform::sys::SingleInstance(QStringLiteral("RailkeepApp")).IsFirst(); }

class JobTest : public BackupFixture {
protected:
    BackupJob::Settings BackupSettings(const QString& archive) { return BackupJob::CurrentSettings(archive); }
    RestoreJob::Settings RestoreSettings(const QString& archive) { return RestoreJob::CurrentSettings(archive); }
    // A catalogue of more than two blocks of the archive (1 MiB each), so
    // that a run can be stopped between them.
    void MakeCatalogueOfSeveralBlocks()
    {
        AddItems(9000, QStringLiteral("many"));
        ASSERT_GT(QFileInfo(Catalogue()).size(), 3 << 20);
    }
};

TEST_F(JobTest, ABackupReportsItsStepsAndItsBarAndHoldsTheCatalogueThroughout)
{
    AddItems(300, QStringLiteral("kept"));
    const QByteArray before = ReadFile(Catalogue());
    BackupJob job(BackupSettings(Archive()));
    bool lockFreeAtTheNotice = true;
    Recorder record(job, [&](const Question& q) {
        lockFreeAtTheNotice = CatalogueLockFree();
        return Agree(q);
    });
    RunJob(job);
    EXPECT_TRUE(job.Succeeded());
    EXPECT_FALSE(job.Cancelled());
    EXPECT_EQ(record.Events(), (QStringList{QStringLiteral("busy"), QStringLiteral("status Initialising..."),
                                            QStringLiteral("status Processing backup..."), QStringLiteral("status "),
                                            QStringLiteral("asked Backup Utility: Backup completed successfully.")}));
    // The bar starts at 0 and follows the archive up to 100.
    const QList<double> bars = record.Bars();
    ASSERT_GE(bars.size(), 2);
    EXPECT_EQ(bars.first(), 0.0);
    EXPECT_EQ(bars.last(), 100.0);
    EXPECT_TRUE(std::is_sorted(bars.begin() + 1, bars.end()));
    // The main program could not have started while the job ran; it can now.
    EXPECT_FALSE(lockFreeAtTheNotice);
    EXPECT_TRUE(CatalogueLockFree());
    EXPECT_EQ(ReadFile(Catalogue()), before);
    EXPECT_FALSE(QFileInfo::exists(InFolder(QStringLiteral("rkqbackup.tda"))));
    const auto [code, names] = Tool(QStringLiteral("unzip"), {QStringLiteral("-Z1"), Archive()});
    EXPECT_EQ(code, 0) << names.toStdString();
    EXPECT_EQ(names.trimmed(), QStringLiteral("rkqbackup.tda"));
}

TEST_F(JobTest, ARestoreAsksFirstAndItsBarStopsAt90WhileTheFileIsChecked)
{
    AddItems(300, QStringLiteral("archived"));
    BackUpTo(Archive());
    AddItems(5, QStringLiteral("after"));
    RestoreJob job(RestoreSettings(Archive()));
    Recorder record(job, Agree);
    RunJob(job);
    EXPECT_TRUE(job.Succeeded());
    const QStringList events = record.Events();
    ASSERT_FALSE(events.isEmpty());
    EXPECT_TRUE(events.first().startsWith(QStringLiteral("asked Question: Performing a restore will overwrite")));
    EXPECT_EQ(events.value(1), QStringLiteral("busy"));
    EXPECT_TRUE(events.contains(QStringLiteral("status Checking file...")));
    EXPECT_EQ(events.last(), QStringLiteral("asked Restore Utility: Restore completed successfully."));
    const QList<double> bars = record.Bars();
    ASSERT_GE(bars.size(), 6);
    EXPECT_EQ(bars.mid(bars.size() - 6), (QList<double>{0, 92, 95, 97, 99, 100}));
    for (double v : bars.mid(0, bars.size() - 5))
        EXPECT_LE(v, 90.0);
    EXPECT_EQ(Open(Catalogue())->Scalar(QStringLiteral("SELECT Count(*) FROM Items WHERE Title = 'after'")).toInt(), 0);
    EXPECT_TRUE(CatalogueLockFree());
}

// The archive written onto removable disks of 1 MiB asks for each next disk;
// read back with a disk missing, it asks for that one, and goes on once it is
// put back and OK pressed.
TEST_F(JobTest, TheVolumeQuestionIsAskedAndItsAnswerTaken)
{
    AddItems(6000, QStringLiteral("split"));
    const qint64 items = Count(Catalogue());
    {
        BackupJob job(BackupSettings(Archive()));
        job.SetMediumProbe([](const QString&) { return platform::zip::Medium{true, 1 << 20}; });
        Recorder record(job, Agree);
        RunJob(job);
        ASSERT_TRUE(job.Succeeded());
        const QStringList asked = record.Asked();
        ASSERT_GE(asked.size(), 2);
        EXPECT_EQ(asked.first(), QStringLiteral("Action: Please insert disk volume 2."));
        EXPECT_TRUE(record.Events().contains(QStringLiteral("status Processing disk(s)...")));
    }
    const QStringList files = ArchiveFiles();
    ASSERT_GE(files.size(), 2) << files.join(QLatin1Char(' ')).toStdString();
    const int count = int(files.size());
    AddItems(5, QStringLiteral("after"));

    const QString away = archives.filePath(QStringLiteral("away"));
    ASSERT_TRUE(QFile::rename(Archive(QStringLiteral("weekly.z01")), away));
    RestoreJob job(RestoreSettings(Archive()));
    bool lockFreeAtTheRequest = true;
    Recorder record(job, [&](const Question& q) {
        if (q.title == QLatin1String("Action")) {
            lockFreeAtTheRequest = CatalogueLockFree();
            EXPECT_TRUE(QFile::rename(away, Archive(QStringLiteral("weekly.z01"))));
        }
        return Agree(q);
    });
    RunJob(job);
    EXPECT_TRUE(job.Succeeded());
    EXPECT_EQ(record.Asked().value(1),
              QStringLiteral("Action: Please insert disk volume 1 of %1 in drive %2.").arg(count).arg(archives.path()));
    EXPECT_FALSE(lockFreeAtTheRequest);
    EXPECT_TRUE(record.Bars().contains(0.0));
    EXPECT_EQ(Count(Catalogue()), items);
}

TEST_F(JobTest, DiskRequestsAskTheirBoxesAndSetTheBar)
{
    struct Case {
        int request, volume, count;
        const char* title;
        QString text;
        QStringList buttons;
        const char* answer;
        int expected;
        double bar;  // -1: unchanged
    };
    const QStringList okCancel{QStringLiteral("OK"), QStringLiteral("Cancel")};
    const Case cases[] = {
        {1, 2, 0, "Question", QStringLiteral("Overwrite previous disk No 2."), okCancel, "OK", 1, -1},
        {2,
         1,
         0,
         "Question",
         QStringLiteral("Overwrite previousfile /media/floppy/weekly.rkb."),
         {QStringLiteral("Yes"), QStringLiteral("No")},
         "Yes",
         6,
         -1},
        {3,
         1,
         0,
         "Information",
         QStringLiteral("This disk (/media/floppy) has not enough free space available."),
         {QStringLiteral("OK")},
         "OK",
         2,
         -1},
        {4, 3, 4, "Action", QStringLiteral("Please insert disk volume 3 of 4."), okCancel, "OK", 1, 50},
        {5, 2, 0, "Action", QStringLiteral("Please insert disk volume 2."), okCancel, "Cancel", 2, -1},
        {7, 2, 3, "Action", QStringLiteral("Please insert disk volume 2 of 3 in drive /media/floppy."), okCancel, "OK",
         1, 100.0 / 3},
        {8, 1, 0, "Action", QStringLiteral("Please insert last disk in set."), okCancel, "OK", 1, -1},
        {7, 2, 0, "Action", QStringLiteral("Please insert disk volume 2 of 0 in drive /media/floppy."), okCancel, "No",
         7, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request);
        BackupJob job(BackupSettings(Archive()));
        QList<Question> asked;
        QList<double> bars;
        QStringList status;
        QObject::connect(&job, &Job::Asked, [&](const Question& q) {
            asked.append(q);
            job.Answer(QString::fromLatin1(c.answer));
        });
        QObject::connect(&job, &Job::Bar, [&](double v) { bars.append(v); });
        QObject::connect(&job, &Job::Status, [&](const QString& s) { status.append(s); });
        int answer = 1;
        job.DiskRequest(c.request, c.volume, c.count, QStringLiteral("/media/floppy"),
                        QStringLiteral("/media/floppy/weekly.rkb"), &answer);
        ASSERT_EQ(asked.size(), 1);
        EXPECT_EQ(asked[0].title, QString::fromLatin1(c.title));
        EXPECT_EQ(asked[0].text, c.text);
        QStringList buttons;
        for (const auto& [on, caption] : {std::pair{asked[0].ok, "OK"}, std::pair{asked[0].yes, "Yes"},
                                          std::pair{asked[0].no, "No"}, std::pair{asked[0].cancel, "Cancel"}})
            if (on)
                buttons.append(QString::fromLatin1(caption));
        EXPECT_EQ(buttons, c.buttons);
        EXPECT_EQ(answer, c.expected);
        EXPECT_EQ(job.Cancelled(), c.expected == 2 || c.expected == 7);
        if (c.bar < 0) {
            EXPECT_TRUE(bars.isEmpty());
        } else {
            ASSERT_EQ(bars.size(), 1);
            EXPECT_DOUBLE_EQ(bars[0], c.bar);
        }
        EXPECT_EQ(status, QStringList{QStringLiteral("Processing disk(s)...")});
    }
    // Request 6, and a number not listed, ask nothing and leave the answer.
    for (int request : {6, 9}) {
        BackupJob job(BackupSettings(Archive()));
        int asked = 0;
        QObject::connect(&job, &Job::Asked, [&] { ++asked; });
        int answer = 42;
        job.DiskRequest(request, 1, 1, QString(), QString(), &answer);
        EXPECT_EQ(asked, 0);
        EXPECT_EQ(answer, 42);
    }
}

// Cancel() part-way through the archive ends a backup and a restore as a
// cancelled disk request does: quietly, with nothing of the run left.
TEST_F(JobTest, CancelPartWayEndsQuietlyAndLeavesNothing)
{
    MakeCatalogueOfSeveralBlocks();
    BackUpTo(Archive(QStringLiteral("whole.rkb")));
    const QByteArray before = ReadFile(Catalogue());
    auto cancelAtTheFirstBlock = [](Job& job) {
        auto* seen = new std::atomic<bool>(false);
        QObject::connect(&job, &QObject::destroyed, [seen] { delete seen; });
        QObject::connect(
            &job, &Job::Status, &job,
            [seen](const QString& s) { *seen = *seen || s.startsWith(QStringLiteral("Processing")); },
            Qt::DirectConnection);
        QObject::connect(
            &job, &Job::Bar, &job,
            [&job, seen](double v) {
                if (*seen && v > 0)
                    job.Cancel();
            },
            Qt::DirectConnection);
    };
    {
        SCOPED_TRACE("backup");
        BackupJob job(BackupSettings(Archive()));
        cancelAtTheFirstBlock(job);
        Recorder record(job, Agree);
        RunJob(job);
        EXPECT_FALSE(job.Succeeded());
        EXPECT_TRUE(job.Cancelled());
        EXPECT_TRUE(record.Asked().isEmpty()) << record.Asked().join(QLatin1Char('\n')).toStdString();
        // The archive stopped before its end.
        EXPECT_LT(record.Bars().last(), 100.0);
        EXPECT_EQ(ArchiveFiles(), QStringList{QStringLiteral("whole.rkb")});
        EXPECT_FALSE(QFileInfo::exists(InFolder(QStringLiteral("rkqbackup.tda"))));
        EXPECT_EQ(ReadFile(Catalogue()), before);
    }
    {
        SCOPED_TRACE("restore");
        AddItems(1, QStringLiteral("after"));
        const QByteArray changed = ReadFile(Catalogue());
        RestoreJob job(RestoreSettings(Archive(QStringLiteral("whole.rkb"))));
        cancelAtTheFirstBlock(job);
        Recorder record(job, Agree);
        RunJob(job);
        EXPECT_FALSE(job.Succeeded());
        EXPECT_TRUE(job.Cancelled());
        // Only the confirmation was asked.
        EXPECT_EQ(record.Asked().size(), 1);
        EXPECT_LT(record.Bars().last(), 90.0);
        EXPECT_EQ(ReadFile(Catalogue()), changed);
        EXPECT_FALSE(QFileInfo::exists(InFolder(QStringLiteral("rkqbackup.tda"))));
        EXPECT_FALSE(QFileInfo::exists(InFolder(QStringLiteral("rkqbackup.tda.partial"))));
        EXPECT_FALSE(QFileInfo::exists(InFolder(QStringLiteral("objectstemp.tda"))));
    }
}

// The handshake alone, with no event queue between the threads: each question
// waits on the job's thread until this thread answers it, and one left open
// ends with Cancel when this thread cancels the job.
TEST_F(JobTest, EachQuestionWaitsOnTheJobsThreadUntilAnotherThreadAnswersIt)
{
    AddItems(30, QStringLiteral("kept"));
    // Runs a backup, handing each question to this thread, which gives it to
    // `reply`; the texts asked, in order.
    const auto backUp = [&](const std::function<void(Job&, const Question&)>& reply) {
        BackupJob job(BackupSettings(Archive()));
        std::mutex mutex;
        QList<Question> open;
        std::atomic<bool> ended{false};
        QObject::connect(
            &job, &Job::Asked, &job,
            [&](const Question& q) {
                const std::lock_guard lock(mutex);
                open.append(q);
            },
            Qt::DirectConnection);
        QObject::connect(
            &job, &Job::Finished, &job, [&] { ended = true; }, Qt::DirectConnection);
        job.Start();
        QStringList asked;
        const QDeadlineTimer deadline(kRunWaitMs);
        while (!ended && !deadline.hasExpired()) {
            std::optional<Question> question;
            {
                const std::lock_guard lock(mutex);
                if (!open.isEmpty())
                    question = open.takeFirst();
            }
            if (question) {
                asked.append(question->text);
                reply(job, *question);
            } else {
                std::this_thread::yield();
            }
        }
        EXPECT_TRUE(ended) << "the job did not end";
        return std::pair{asked, job.Succeeded()};
    };
    const QString done = QStringLiteral("Backup completed successfully.");
    const auto agree = [](Job& job, const Question& q) { job.Answer(Agree(q)); };

    EXPECT_EQ(backUp(agree), std::pair(QStringList{done}, true));
    // The archive is there now: the job asks first whether to overwrite it.
    const auto [asked, succeeded] = backUp(agree);
    ASSERT_EQ(asked.size(), 2) << asked.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(asked.last(), done);
    EXPECT_TRUE(succeeded);
    // Cancelled instead of answered: the open question takes Cancel.
    EXPECT_EQ(backUp([](Job& job, const Question&) { job.Cancel(); }), std::pair(asked.mid(0, 1), false));
}

// Nobody answers: the job waits on its own thread, and destroying it (as the
// window does when it goes) ends that wait with Cancel, without a deadlock.
TEST_F(JobTest, AJobThatGoesWhileItsQuestionIsOpenEndsWithoutAnAnswer)
{
    BackUpTo(Archive());
    AddItems(3, QStringLiteral("after"));
    const QByteArray before = ReadFile(Catalogue());
    auto job = std::make_unique<RestoreJob>(RestoreSettings(Archive()));
    std::atomic<int> asked{0};
    QObject::connect(
        job.get(), &Job::Asked, job.get(), [&] { ++asked; }, Qt::DirectConnection);
    job->Start();
    ASSERT_TRUE(testsupport::WaitUntil([&] { return asked > 0; }, kRunWaitMs));
    job.reset();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(ReadFile(Catalogue()), before);
    EXPECT_FALSE(QFileInfo::exists(InFolder(QStringLiteral("rkqbackup.tda"))));
    EXPECT_TRUE(CatalogueLockFree());
}

// The window goes while its job's question is on its way to it: the job
// takes Cancel and ends, and nothing waits on anything.
TEST_F(JobTest, TheWindowClosedWhileItsJobWaitsForAnAnswerEndsTheJob)
{
    BackUpTo(Archive());
    AddItems(3, QStringLiteral("after"));
    const QByteArray before = ReadFile(Catalogue());
    RailkeepBackup::frmMain& w = StartProgram();
    Tick(w);
    w.optRestore->click();
    Browse(w, Archive());
    std::atomic<int> asked{0};
    QObject::connect(&w, &RailkeepBackup::frmMain::JobCreated, [&](Job& job) {
        QObject::connect(
            &job, &Job::Asked, &job, [&] { ++asked; }, Qt::DirectConnection);
    });
    // Started as the Start button starts it, and the window deleted before
    // the event loop hands it the question.
    w.RestoreDatabase();
    const QDeadlineTimer deadline(kRunWaitMs);
    while (asked == 0 && !deadline.hasExpired())
        std::this_thread::yield();
    ASSERT_EQ(asked, 1);
    delete &w;
    EXPECT_EQ(RailkeepBackup::frmMain::Instance(), nullptr);
    EXPECT_EQ(ReadFile(Catalogue()), before);
    EXPECT_FALSE(QFileInfo::exists(InFolder(QStringLiteral("rkqbackup.tda"))));
    EXPECT_TRUE(CatalogueLockFree());
}

// A failure names its cause: the system's own reason where a write is cut
// short, and a missing configuration file by its name, found before the
// archive or the catalogue is touched.
TEST_F(JobTest, AFailureNamesItsCause)
{
    AddItems(300, QStringLiteral("kept"));
    BackUpTo(Archive());
    const QByteArray archived = ReadFile(Archive());
    const QByteArray catalogue = ReadFile(Catalogue());
    const QString conf = InFolder(QStringLiteral("Railkeep.conf"));
    const QByteArray settings = ReadFile(conf);
    const qint64 workingCopy = CompactedSize(Catalogue());
    ASSERT_GT(workingCopy, 0);
    const QString confirm = QStringLiteral(
        "Question: Performing a restore will overwrite your exisitng Railkeep data. Are you sure you want to "
        "continue?");
    const QString noConf =
        QStringLiteral("The configuration file '%1' is missing, so the database password is not known. "
                       "Restore the file that came with Railkeep.")
            .arg(conf);
    const QString next = Archive(QStringLiteral("next.rkb"));
    std::unique_ptr<FileSizeLimit> limit;
    struct Case {
        const char* name;
        bool backup;
        std::function<void()> arrange;
        QStringList asked;
    };
    const Case cases[] = {
        {"a backup past the file-size limit",
         true,
         // Room for the working copy, not for the archive that holds it.
         [&] { limit = std::make_unique<FileSizeLimit>(workingCopy + 60); },
         {QStringLiteral("Backup Utility: Failed to backup database.\r\n\r\nCould not write %1.partial: File too large")
              .arg(next)}},
        {"a restore past the file-size limit",
         false,
         [&] { limit = std::make_unique<FileSizeLimit>(workingCopy / 2); },
         {confirm, QStringLiteral("Restore Utility: Restore failed.\r\n\r\nCould not write %1: File too large")
                       .arg(InFolder(QStringLiteral("rkqbackup.tda.partial")))}},
        {"a restore without the configuration file",
         false,
         [&] { QFile::remove(conf); },
         {confirm, QStringLiteral("Restore Utility: Restore failed.\r\n\r\n") + noConf}},
        {"a backup without the configuration file",
         true,
         [&] { QFile::remove(conf); },
         {QStringLiteral("Backup Utility: Failed to backup database.\r\n") + noConf}},
        {"a backup with no password in the configuration file",
         true,
         [&] { WriteFile(conf, "[Database]\n"); },
         {QStringLiteral("Backup Utility: Failed to backup database.\r\nThe configuration file '%1' gives no "
                         "database password (the setting Password of the section [Database]).")
              .arg(conf)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        std::unique_ptr<Job> job;
        if (c.backup)
            job = std::make_unique<BackupJob>(BackupSettings(next));
        else
            job = std::make_unique<RestoreJob>(RestoreSettings(Archive()));
        Recorder record(*job, Agree);
        RunJob(*job);
        limit.reset();
        EXPECT_FALSE(job->Succeeded());
        EXPECT_EQ(record.Asked().join(QLatin1Char('\n')).toStdString(), c.asked.join(QLatin1Char('\n')).toStdString());
        EXPECT_EQ(ReadFile(Catalogue()), catalogue);
        EXPECT_EQ(ReadFile(Archive()), archived);
        EXPECT_EQ(ArchiveFiles(), QStringList{QStringLiteral("weekly.rkb")});
        EXPECT_EQ(
            QDir(folder.Path()).entryList({QStringLiteral("rkqbackup*"), QStringLiteral("*.partial")}, QDir::Files),
            QStringList());
        WriteFile(conf, settings);
    }
}

// The archive's disk fills up: the notice says so in the system's words, and
// nothing of the archive is left on that disk.
TEST_F(JobTest, ABackupToAFullDiskSaysTheDiskIsFull)
{
    AddItems(300, QStringLiteral("kept"));
    SmallDisk disk(64 << 10);
    if (!disk.Mounted())
        GTEST_SKIP() << "a small disk cannot be mounted here (" << disk.Refusal().toStdString()
                     << "), so a full disk is not tried";
    const QByteArray before = ReadFile(Catalogue());
    ASSERT_GT(before.size(), 64 << 10);
    const QString archive = disk.File(QStringLiteral("weekly.rkb"));
    BackupJob job(BackupSettings(archive));
    Recorder record(job, Agree);
    RunJob(job);
    EXPECT_FALSE(job.Succeeded());
    EXPECT_EQ(record.Asked().join(QLatin1Char('\n')).toStdString(),
              QStringLiteral("Backup Utility: Failed to backup database.\r\n\r\nCould not write %1.partial: No space "
                             "left on device")
                  .arg(archive)
                  .toStdString());
    EXPECT_FALSE(QFileInfo::exists(archive));
    EXPECT_FALSE(QFileInfo::exists(archive + QStringLiteral(".partial")));
    EXPECT_EQ(ReadFile(Catalogue()), before);
    EXPECT_FALSE(QFileInfo::exists(InFolder(QStringLiteral("rkqbackup.tda"))));
}

// A backup cut short leaves its archive unfinished (<name>.rkb.partial): the
// next backup into that folder removes it, whatever name it backs up under,
// and leaves the collector's other files alone.
TEST_F(JobTest, TheNextBackupRemovesUnfinishedArchivesWhateverTheirName)
{
    const QString folder = QFileInfo(Archive()).absolutePath();
    const QStringList unfinished = {QDir(folder).filePath(QStringLiteral("Monday.rkb.partial")),
                                    QDir(folder).filePath(QStringLiteral("Before the show.rkb.partial"))};
    for (const QString& file : unfinished)
        WriteFile(file, "PK half an archive");
    const QString mine = QDir(folder).filePath(QStringLiteral("notes.partial"));
    WriteFile(mine, "the collector's own");
    BackupJob job(BackupSettings(Archive()));
    Recorder record(job, Agree);
    RunJob(job);
    ASSERT_TRUE(job.Succeeded()) << record.Asked().join(QLatin1Char('\n')).toStdString();
    for (const QString& file : unfinished)
        EXPECT_FALSE(QFileInfo::exists(file)) << file.toStdString();
    EXPECT_EQ(ReadFile(mine), QByteArray("the collector's own"));
    EXPECT_TRUE(QFileInfo(Archive()).isFile());
}

// The data folder's disk fills up while the working copy is made there: the
// notice names that folder, whichever disk the archive goes to, and the
// catalogue stays as it was.
TEST_F(JobTest, ABackupWhoseDataFolderIsFullNamesTheDataFolder)
{
    AddItems(300, QStringLiteral("kept"));
    const QByteArray before = ReadFile(Catalogue());
    // Room for the catalogue, not for its working copy.
    SmallDisk disk(before.size() + (16 << 10));
    if (!disk.Mounted())
        GTEST_SKIP() << "a small disk cannot be mounted here (" << disk.Refusal().toStdString()
                     << "), so a full disk is not tried";
    const QString data = QFileInfo(disk.File(QStringLiteral("objects.tda"))).absolutePath();
    ASSERT_TRUE(QFile::copy(Catalogue(), disk.File(QStringLiteral("objects.tda"))));
    BackupJob::Settings settings = BackupSettings(Archive());
    settings.programFolder = data;
    BackupJob job(settings);
    Recorder record(job, Agree);
    RunJob(job);
    EXPECT_FALSE(job.Succeeded());
    const QString asked = record.Asked().join(QLatin1Char('\n'));
    EXPECT_TRUE(asked.startsWith(QStringLiteral("Backup Utility: Failed to backup database."))) << asked.toStdString();
    EXPECT_TRUE(asked.contains(QStringLiteral("database or disk is full"))) << asked.toStdString();
    EXPECT_TRUE(asked.contains(QStringLiteral("The disk that holds the data folder '%1' is full").arg(data)))
        << asked.toStdString();
    EXPECT_EQ(ReadFile(disk.File(QStringLiteral("objects.tda"))), before);
    EXPECT_FALSE(QFileInfo::exists(disk.File(QStringLiteral("rkqbackup.tda"))));
    EXPECT_FALSE(QFileInfo::exists(Archive()));
}

}  // namespace
}  // namespace backuptest
