#pragma once

// Shared set-up of the backup program's tests: a private program folder, the
// window started as the program starts it, and the files it works on.
#include "backup/JetEngine.h"
#include "backup/RestoreJob.h"
#include "backup/frmMain.h"
#include "backup/modBackup.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlCipherApi.h"
#include "platform/sys/ProgramFolder.h"
#include "platform/sys/SingleInstance.h"
#include "platform/ui/Prompt.h"
#include "support/FileSizeLimit.h"
#include "support/RealInput.h"
#include "support/RunTool.h"
#include "support/ScriptedPrompter.h"
#include "support/TempProgramFolder.h"
#include "support/Waits.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

#include <csignal>
#include <cstring>
#include <sys/fsuid.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

namespace backuptest {

inline const QString kColour = QStringLiteral("D8E9E7");
inline const QString kRestoreQuestion = QStringLiteral(
    "Performing a restore will overwrite your exisitng Railkeep data. Are you sure you want to continue?");
// The longest a backup or restore of a test's small catalogue may take on a
// loaded machine; a run that ends sooner ends the wait.
constexpr int kRunWaitMs = 120000;

inline QByteArray ReadFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

inline void WriteFile(const QString& path, const QByteArray& data)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(data);
}

// Runs a tool nobody here wrote; gives its exit code and merged output.
inline std::pair<int, QString> Tool(const QString& program, const QStringList& args, const QString& folder = QString())
{
    return testsupport::RunTool(program, args, folder);
}

// While it lives, this thread's file access is checked as another login's
// would be: a superuser (as containers run tests) writes even where the
// permissions forbid it, so it takes the file rights of "nobody" instead.
// Other logins need no change: the permissions apply to them already.
// The size of the working copy a backup makes of the catalogue: the same
// catalogue compacts to the same size every time.
inline qint64 CompactedSize(const QString& catalogue)
{
    QTemporaryDir measure;
    const QString copy = measure.filePath(QStringLiteral("copy.tda"));
    RailkeepBackup::JetEngine().CompactDatabase(catalogue, copy, testsupport::TempProgramFolder::Password());
    const qint64 size = QFileInfo(copy).size();
    EXPECT_GT(size, 0) << "the catalogue did not compact";
    return size;
}

class WithoutSuperuserFileRights {
public:
    WithoutSuperuserFileRights()
    {
        if (::geteuid() == 0)
            m_previous = ::setfsuid(65534);
    }
    WithoutSuperuserFileRights(const WithoutSuperuserFileRights&) = delete;
    WithoutSuperuserFileRights& operator=(const WithoutSuperuserFileRights&) = delete;
    ~WithoutSuperuserFileRights()
    {
        if (m_previous >= 0)
            ::setfsuid(uid_t(m_previous));
    }

private:
    int m_previous = -1;
};

// A disk of its own, `bytes` large, in a temporary folder: a folder that
// fills up as a real disk does ("No space left on device"). Mounting it takes
// the superuser's rights; where they are refused, Mounted() is false and
// Refusal() says why.
class SmallDisk {
public:
    explicit SmallDisk(qint64 bytes)
    {
        const QByteArray where = QFile::encodeName(m_dir.path());
        const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0700";
        if (::mount("railkeep-test", where.constData(), "tmpfs", MS_NOSUID | MS_NODEV, options.constData()) == 0)
            m_mounted = true;
        else
            m_refusal = QString::fromLocal8Bit(std::strerror(errno));
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;
    ~SmallDisk()
    {
        if (m_mounted)
            ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
    }
    bool Mounted() const { return m_mounted; }
    QString Refusal() const { return m_refusal; }
    QString File(const QString& name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
    QString m_refusal;
};

// Answers every box through a function, for checks made while a box is up.
class FunctionPrompter : public platform::ui::Prompter {
public:
    using Answer = std::function<QString(const platform::ui::PromptRequest&)>;
    explicit FunctionPrompter(Answer answer) : m_answer(std::move(answer)) { platform::ui::SetPrompter(this); }
    ~FunctionPrompter() override { platform::ui::SetPrompter(nullptr); }
    QString Ask(const platform::ui::PromptRequest& r) override
    {
        shown.append(r);
        return m_answer(r);
    }
    QList<platform::ui::PromptRequest> shown;

private:
    Answer m_answer;
};

// The backup program started as it starts by itself; gives its window.
inline RailkeepBackup::frmMain& StartBackupProgram()
{
    EXPECT_TRUE(RailkeepBackup::modBackup::Start(0));
    auto* window = RailkeepBackup::frmMain::Instance();
    EXPECT_NE(window, nullptr);
    return *window;
}

// Browse answered with `path`, as the collector picks it.
inline void BrowseTo(RailkeepBackup::frmMain& w, const QString& path)
{
    testsupport::ScriptedChooser chooser;
    chooser.ExpectFile(path);
    w.cmdBrowse->click();
}

// Presses Start as the collector does and waits until the run has ended:
// the window idle again, or closing after a success.
inline void PressStart(RailkeepBackup::frmMain& w)
{
    QSignalSpy ended(&w, &RailkeepBackup::frmMain::RunEnded);
    testsupport::Click(w.cmdCompact);
    EXPECT_TRUE(!ended.isEmpty() || ended.wait(kRunWaitMs)) << "the run did not end";
}

// True once the backup program's window has been unloaded (the program would end).
inline bool BackupProgramUnloaded()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return RailkeepBackup::frmMain::Instance() == nullptr;
}

// A backup the window has been set up for, which succeeds: the success
// told, the window unloaded.
inline void BackupConfirmed(RailkeepBackup::frmMain& w)
{
    testsupport::ScriptedPrompter prompts;
    prompts.ExpectColoured(QStringLiteral("Backup Utility"), QStringLiteral("Backup completed successfully."), kColour);
    PressStart(w);
    EXPECT_TRUE(prompts.AllShown());
    EXPECT_TRUE(BackupProgramUnloaded());
}

// A restore the collector confirms, which succeeds: the question answered
// Yes, the success told, the window unloaded.
inline void RestoreConfirmed(RailkeepBackup::frmMain& w)
{
    testsupport::ScriptedPrompter prompts;
    prompts.ExpectColoured(QStringLiteral("Question"), kRestoreQuestion, kColour, QStringLiteral("Yes"));
    prompts.ExpectColoured(QStringLiteral("Restore Utility"), QStringLiteral("Restore completed successfully."),
                           kColour);
    PressStart(w);
    EXPECT_TRUE(prompts.AllShown());
    EXPECT_TRUE(BackupProgramUnloaded());
}

class BackupFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(archives.isValid());
        platform::sys::ClearCommandLineForTesting();
    }
    void TearDown() override
    {
        delete RailkeepBackup::frmMain::Instance();
        RailkeepBackup::modBackup::CloseTestConnection();
        RailkeepBackup::RestoreJob::SetRenameForTesting(nullptr);
    }

    QString Catalogue() const { return folder.DatabasePath(); }
    QString InFolder(const QString& name) const { return folder.File(name); }
    QString Archive(const QString& name = QStringLiteral("weekly.rkb")) const { return archives.filePath(name); }
    QStringList ArchiveFiles() const { return QDir(archives.path()).entryList(QDir::Files, QDir::Name); }

    void SetSetting(const QString& key, const QVariant& value)
    {
        QSettings conf(folder.File(QStringLiteral("Railkeep.conf")), QSettings::IniFormat);
        conf.setValue(key, value);
    }

    std::unique_ptr<platform::db::Connection> Open(const QString& path,
                                                   const QString& password = testsupport::TempProgramFolder::Password())
    {
        return platform::db::OpenDatabaseFile(path, password);
    }
    qint64 Count(const QString& path, const QString& table = QStringLiteral("Items"))
    {
        return Open(path)->Scalar(QStringLiteral("SELECT Count(*) FROM ") + table).toLongLong();
    }
    // Adds items with long notes, so that deleting some leaves free pages.
    void AddItems(int count, const QString& title)
    {
        auto db = Open(Catalogue());
        db->BeginTrans();
        for (int i = 0; i < count; ++i)
            db->Execute(QStringLiteral("INSERT INTO Items (CollectionID, Title, GeneralNotes) VALUES (2, ?, ?)"),
                        {title, QString(QStringLiteral("note ")).repeated(60)});
        db->CommitTrans();
    }

    static RailkeepBackup::frmMain& StartProgram() { return StartBackupProgram(); }
    static void Tick(RailkeepBackup::frmMain& w) { w.Timer1_Timer(); }
    static void Browse(RailkeepBackup::frmMain& w, const QString& path) { BrowseTo(w, path); }
    static void RunStart(RailkeepBackup::frmMain& w) { PressStart(w); }
    // Runs a job without a window to its end.
    static void RunJob(RailkeepBackup::Job& job)
    {
        // The end as a window hears it: queued to this thread. (A signal spy
        // would record it on the job's thread, beside this one reading it.)
        bool ended = false;
        QObject here;
        QObject::connect(
            &job, &RailkeepBackup::Job::Finished, &here, [&ended] { ended = true; }, Qt::QueuedConnection);
        job.Start();
        EXPECT_TRUE(testsupport::WaitUntil([&ended] { return ended; }, kRunWaitMs)) << "the job did not end";
    }
    static bool Unloaded() { return BackupProgramUnloaded(); }
    // The window with Restore chosen and the archive picked.
    RailkeepBackup::frmMain& RestoreWindow(const QString& archive)
    {
        RailkeepBackup::frmMain& w = StartProgram();
        Tick(w);
        w.optRestore->click();
        Browse(w, archive);
        EXPECT_TRUE(w.cmdCompact->isEnabled());
        return w;
    }
    static void RestoreAndSucceed(RailkeepBackup::frmMain& w) { RestoreConfirmed(w); }
    // Makes an archive of the catalogue as it stands, through the window.
    void BackUpTo(const QString& archive)
    {
        auto& w = StartProgram();
        Tick(w);
        Browse(w, archive);
        BackupConfirmed(w);
    }
    // Another program holding the catalogue's file to itself, as one writing to it does.
    std::unique_ptr<platform::db::Connection> HoldCatalogue()
    {
        auto db = Open(Catalogue());
        EXPECT_EQ(platform::db::Api().exec(db->Handle(), "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
        return db;
    }
    // Holds the main program's instance lock, as a running main program does.
    std::unique_ptr<platform::sys::SingleInstance> HoldMainProgramLock()
    {
        auto lock = std::make_unique<platform::sys::SingleInstance>(QStringLiteral("RailkeepApp"));
        EXPECT_TRUE(lock->IsFirst());
        return lock;
    }

    testsupport::TempProgramFolder folder;
    QTemporaryDir archives;
};

}  // namespace backuptest
