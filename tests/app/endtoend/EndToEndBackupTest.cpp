// The road to a backup, as the collector takes it: the about window's backup
// button shuts the program down and starts the real backup program; then a
// backup and a restore through the backup program's window bring a changed
// catalogue back as it was.
#include "backup/frmMain.h"
#include "backup/modBackup.h"
#include "platform/db/Connection.h"
#include "platform/sys/Launcher.h"
#include "platform/sys/Screen.h"
#include "platform/sys/SingleInstance.h"
#include "session/modStartup.h"
#include "shell/frmMain.h"
#include "shell/modProgramStart.h"
#include "support/Child.h"
#include "support/ProgramStart.h"
#include "support/RealInput.h"
#include "support/RecordingLauncher.h"
#include "support/ScriptedPrompter.h"
#include "support/TempProgramFolder.h"
#include "support/Waits.h"

#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using testsupport::Child;

using testsupport::ScriptedChooser;
using testsupport::ScriptedModalRunner;
using testsupport::ScriptedPrompter;

using testsupport::RecordingLauncher;

namespace {

const QString kColour = QStringLiteral("D8E9E7");

class EndToEndBackup : public ::testing::Test {
protected:
    void SetUp() override
    {
        qputenv("RAILKEEP_REGISTRY_DIR", registry.path().toUtf8());
        platform::sys::SetScreenWidthForTesting([] { return 1280; });
        // The backup program in the program folder, so that the about window offers it.
        ASSERT_TRUE(QFile::link(QDir(testsupport::BuiltProgramFolder()).filePath(QStringLiteral("RailkeepBackup")),
                                folder.File(QStringLiteral("RailkeepBackup"))));
    }
    void TearDown() override
    {
        delete frmMain::Instance();
        delete RailkeepBackup::frmMain::Instance();
        platform::sys::SetScreenWidthForTesting(nullptr);
        qunsetenv("RAILKEEP_REGISTRY_DIR");
    }
    qint64 Items()
    {
        auto db = platform::db::OpenDatabaseFile(folder.DatabasePath(), testsupport::TempProgramFolder::Password());
        return db->Scalar(QStringLiteral("SELECT Count(*) FROM Items")).toLongLong();
    }
    RailkeepBackup::frmMain& BackupWindow(bool backup, const QString& archive)
    {
        EXPECT_TRUE(RailkeepBackup::modBackup::Start(0));
        auto* w = RailkeepBackup::frmMain::Instance();
        EXPECT_NE(w, nullptr);
        // Browse opens after the window's first tick, which cannot have come
        // before the event loop has run.
        EXPECT_FALSE(w->cmdBrowse->isEnabled());
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w, testsupport::kPatience));
        EXPECT_EQ(w->optBackup->isChecked(), backup);
        if (!backup)
            w->optRestore->click();
        EXPECT_TRUE(testsupport::WaitUntil([w] { return w->cmdBrowse->isEnabled(); }, testsupport::kPatience));
        ScriptedChooser chooser;
        chooser.ExpectFile(archive);
        testsupport::Click(w->cmdBrowse);
        EXPECT_TRUE(w->cmdCompact->isEnabled());
        return *w;
    }

    testsupport::TempProgramFolder folder;
    QTemporaryDir registry;
    QTemporaryDir archives;
};

TEST_F(EndToEndBackup, TheAboutWindowStartsTheBackupProgramAndABackupComesBack)
{
    RecordingLauncher launcher;
    launcher.openResult = false;
    int exitCode = 0;
    ASSERT_TRUE(testsupport::StartTheProgram(&exitCode));
    frmMain* main = frmMain::Instance();
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main, testsupport::kPatience));
    // While the program runs, the backup program may not take the catalogue.
    EXPECT_FALSE(platform::sys::SingleInstance(QStringLiteral("RailkeepApp")).IsFirst());

    {
        ScriptedModalRunner runner;
        runner.Expect(QStringLiteral("frmSplash"), [](QDialog& about) {
            auto* button = about.findChild<QPushButton*>(QStringLiteral("cmdBackup"));
            ASSERT_NE(button, nullptr);
            ASSERT_TRUE(button->isVisible());
            testsupport::Click(button);
        });
        ScriptedPrompter prompts;
        prompts.ExpectPrefix(QStringLiteral("Warning"),
                             QStringLiteral("The backup/restore utility requires Railkeep to be shut down."),
                             QStringLiteral("Yes"));
        testsupport::Click(Child<QPushButton>(*main, "cmdAbout"));
        EXPECT_EQ(runner.Shown(), 1);
        EXPECT_TRUE(prompts.AllShown());
    }
    ASSERT_EQ(launcher.started, QStringList{folder.File(QStringLiteral("RailkeepBackup"))});
    EXPECT_TRUE(launcher.startedArguments.value(0).isEmpty());
    // The main program has shut down and let go of the catalogue.
    EXPECT_FALSE(main->isVisible());
    delete main;
    EXPECT_TRUE(platform::sys::SingleInstance(QStringLiteral("RailkeepApp")).IsFirst());

    // The program the about window asked for really starts and shows its window:
    // its instance lock names it while the window is up (read, not taken, so
    // that the check never stands in its way).
    {
        QProcess backup;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("RAILKEEP_PROGRAM_FOLDER"), folder.Path());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        backup.setProcessEnvironment(env);
        backup.start(launcher.started.first(), launcher.startedArguments.first());
        ASSERT_TRUE(backup.waitForStarted(testsupport::kPatience));
        const QString lockPath = platform::sys::SingleInstance::LockPath(QStringLiteral("RailkeepBackup"));
        EXPECT_TRUE(testsupport::WaitUntil(
            [&] {
                qint64 pid = 0;
                QString host, application;
                return QLockFile(lockPath).getLockInfo(&pid, &host, &application) && pid == backup.processId();
            },
            testsupport::kPatience));
        EXPECT_EQ(backup.state(), QProcess::Running)
            << backup.exitCode() << " " << backup.readAllStandardError().toStdString();
        backup.kill();
        backup.waitForFinished(testsupport::kPatience);
    }

    // A backup, a change, and a restore through the backup program's window.
    const qint64 items = Items();
    const QString archive = archives.filePath(QStringLiteral("sunday.rkb"));
    {
        RailkeepBackup::frmMain& w = BackupWindow(true, archive);
        ScriptedPrompter prompts;
        prompts.ExpectColoured(QStringLiteral("Backup Utility"), QStringLiteral("Backup completed successfully."),
                               kColour);
        testsupport::Click(w.cmdCompact);
        // The run goes on a thread of its own: its boxes come while the event loop runs.
        EXPECT_TRUE(testsupport::WaitUntil([&] { return prompts.AllShown(); }, testsupport::kPatience));
        EXPECT_TRUE(testsupport::WaitUntil([] { return RailkeepBackup::frmMain::Instance() == nullptr; },
                                           testsupport::kPatience));
    }
    ASSERT_TRUE(QFileInfo::exists(archive));
    {
        auto db = platform::db::OpenDatabaseFile(folder.DatabasePath(), testsupport::TempProgramFolder::Password());
        db->Execute(QStringLiteral("INSERT INTO Items (CollectionID, Title) VALUES (2, 'bought after the backup')"));
    }
    ASSERT_EQ(Items(), items + 1);
    {
        RailkeepBackup::frmMain& w = BackupWindow(true, archive);
        w.optRestore->click();
        EXPECT_TRUE(w.cmdCompact->isEnabled());
        ScriptedPrompter prompts;
        prompts.ExpectColoured(
            QStringLiteral("Question"),
            QStringLiteral("Performing a restore will overwrite your exisitng Railkeep data. Are you sure you want to "
                           "continue?"),
            kColour, QStringLiteral("Yes"));
        prompts.ExpectColoured(QStringLiteral("Restore Utility"), QStringLiteral("Restore completed successfully."),
                               kColour);
        testsupport::Click(w.cmdCompact);
        // The run goes on a thread of its own: its boxes come while the event loop runs.
        EXPECT_TRUE(testsupport::WaitUntil([&] { return prompts.AllShown(); }, testsupport::kPatience));
        EXPECT_TRUE(testsupport::WaitUntil([] { return RailkeepBackup::frmMain::Instance() == nullptr; },
                                           testsupport::kPatience));
    }
    EXPECT_EQ(Items(), items);

    // The main program starts again on the restored catalogue.
    ASSERT_TRUE(testsupport::StartTheProgram(&exitCode));
    ASSERT_NE(frmMain::Instance(), nullptr);
    EXPECT_TRUE(frmMain::Instance()->close());
}

}  // namespace
