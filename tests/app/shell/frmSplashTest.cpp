/*
 * Exercises the window that serves both as about box and as the way into the external backup
 * program. What a window shows depends on the fixture's program folder, so tests place or remove
 * the backup program and the picture before they build a frmSplash. Answers to message boxes and
 * steps for modal windows are queued before the click that brings them up, and a test then checks
 * that the queue was used. Tests that go through the main window install a static about handler
 * and reset it to null at the end, since it would outlive them.
 */
#include "ShellFixture.h"

#include "data/CItem.h"
#include "platform/sys/ProgramFolder.h"
#include "shell/frmMain.h"
#include "shell/frmSplash.h"
#include "support/Child.h"
#include "support/FakeDesktop.h"
#include "support/RealInput.h"
#include "support/ScriptedPrompter.h"
#include "support/Waits.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using testsupport::Child;

using testsupport::RecordingLauncher;
using testsupport::ScriptedModalRunner;
using testsupport::ScriptedPrompter;

namespace {

// The line break inside the text is a carriage return plus line feed, so the prompt has to carry
// both characters.
const QString kWarning = QStringLiteral(
    "The backup/restore utility requires Railkeep to be shut down. If you continue, Railkeep will be shut down.\r\n"
    "Do you wish to continue?");

// A file that cannot be opened reads as empty, so a polling caller can use this before the file
// exists and simply see no match yet.
QByteArray ReadFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Empty permissions leave the file as the system created it. The ASSERT returns from this helper
// only: a failed open marks the test as failed, but the caller carries on with its next line.
void WriteFile(const QString& path, const QByteArray& content, QFile::Permissions permissions = {})
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
    // Closing flushes the content, so it is written out before the permissions change.
    f.close();
    if (permissions)
        f.setPermissions(permissions);
}

class frmSplashTest : public testsupport::ShellFixture {
protected:
    QString BackupProgram() const { return folder.File(QStringLiteral("RailkeepBackup")); }
    // By default the file is a script its owner may execute. A caller that leaves out ExeOwner
    // gets a file that exists but cannot be started.
    void PlaceBackupProgram(const QByteArray& content = "#!/bin/sh\n",
                            QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)
    {
        WriteFile(BackupProgram(), content, permissions);
    }
    // Reverses the stored colour pair by pair: D8E9E7 is taken apart as E7, E9 and D8 and gives
    // E7E9D8. The warning prompt is expected in this order, not in the stored one.
    QString FormColourSwapped()
    {
        const QString c =
            Db().Scalar(QStringLiteral("SELECT FormColor FROM [System] WHERE CollectionID = 0")).toString();
        return c.mid(4, 2) + c.mid(2, 2) + c.left(2);
    }
    // A main window whose current item has an unsaved title.
    std::unique_ptr<frmMain> MainWithChangedItem()
    {
        auto main = std::make_unique<frmMain>();
        main->resize(1024, 768);
        main->show();
        auto collection = Db().NewRow(QStringLiteral("Collections"));
        collection.Set(QStringLiteral("CollectionName"), QStringLiteral("Trains"));
        collection.Set(QStringLiteral("DateAdded"), QStringLiteral("20260101"));
        collection.Set(QStringLiteral("CollectionType"), 4);
        // Update stores the row and returns its ID, which the item row below needs as its link to
        // the collection.
        const qint64 collectionId = collection.Update();
        auto row = Db().NewRow(QStringLiteral("Items"));
        row.Set(QStringLiteral("CollectionID"), collectionId);
        row.Set(QStringLiteral("Title"), QStringLiteral("Flying Scotsman"));
        // Kept in the fixture so that StoredTitle can read the same row later.
        itemId = static_cast<qint32>(row.Update());
        auto item = std::make_shared<CItem>();
        item->Load(itemId, false, false);
        // The new title exists in memory only. The database still says Flying Scotsman while the
        // main window holds Mallard, and this difference is what brings up the save question.
        item->BeginEdit();
        item->SetTitle(QStringLiteral("Mallard"));
        main->SetCurrentItem(item);
        return main;
    }
    // Asks the database and not the item object, so the answer tells whether a save really took
    // place.
    QString StoredTitle()
    {
        return Db().Scalar(QStringLiteral("SELECT Title FROM Items WHERE ID = ?"), {itemId}).toString();
    }

    // Stays 0 until MainWithChangedItem has run, so StoredTitle has an item to read only after
    // that.
    qint32 itemId = 0;
};

TEST_F(frmSplashTest, ShowsBuildCopyrightSupportAndPicture)
{
    PlaceBackupProgram();
    // The window is never shown in this test. The checks therefore use isHidden, which reports an
    // explicit hide, because isVisible is false for the children of any window that is not on
    // screen.
    frmSplash splash;
    EXPECT_EQ(splash.size(), QSize(495, 440));
    EXPECT_FALSE(splash.BackupLaunched());
    // The anchors rule out other text before or after the three numbers, so "Build 1.0.12" matches
    // and "Build 1.0" does not.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Build \\d+\\.\\d+\\.\\d+$"))
                    .match(Child<QLabel>(splash, "lblVersion")->text())
                    .hasMatch())
        << Child<QLabel>(splash, "lblVersion")->text().toStdString();
    EXPECT_EQ(Child<QLabel>(splash, "lblCopyright")->text(), frmSplash::CopyrightNotice());
    EXPECT_FALSE(Child<QLabel>(splash, "lblCopyright")->text().isEmpty());
    // The address itself is not fixed here; an at sign is enough to show that the label holds one.
    EXPECT_TRUE(Child<QLabel>(splash, "lblDetails")->text().contains(QLatin1Char('@')));
    EXPECT_TRUE(Child<QLabel>(splash, "lblTitle")->isHidden());
    EXPECT_FALSE(Child<QPushButton>(splash, "cmdBackup")->isHidden());
    EXPECT_EQ(Child<QPushButton>(splash, "cmdBackup")->text(), QStringLiteral("Backup/Restore Data"));
    // The shipped picture loads.
    ASSERT_TRUE(QFile::exists(folder.File(QStringLiteral("Schemes/Splash.jpg"))));
    EXPECT_FALSE(Child<QLabel>(splash, "Image1")->pixmap().isNull());
    EXPECT_TRUE(Child<QLabel>(splash, "lblNoImage")->isHidden());
}

TEST_F(frmSplashTest, MissingOrBrokenPictureShowsTheNoticeAndNothingElse)
{
    const QString picture = folder.File(QStringLiteral("Schemes/Splash.jpg"));
    for (const bool broken : {false, true}) {
        // Removing the picture first makes the first pass the missing case, and the second pass
        // then writes a file of the same name that no image reader accepts. Both must end in the
        // same notice.
        QFile::remove(picture);
        if (broken)
            WriteFile(picture, "this is not a picture");
        ScriptedPrompter prompts;  // nothing is reported
        frmSplash splash;
        EXPECT_FALSE(Child<QLabel>(splash, "lblNoImage")->isHidden()) << broken;
        EXPECT_TRUE(Child<QLabel>(splash, "lblNoImage")
                        ->text()
                        .startsWith(QStringLiteral("Splash.jpg file in Schemes folder is missing or corrupted.")));
        EXPECT_TRUE(Child<QLabel>(splash, "Image1")->pixmap().isNull());
    }
}

TEST_F(frmSplashTest, NoBackupButtonWithoutTheBackupProgram)
{
    frmSplash splash;
    EXPECT_TRUE(Child<QPushButton>(splash, "cmdBackup")->isHidden());
    // A folder of that name is not the program either.
    QDir().mkdir(BackupProgram());
    // A new window is needed, so that the folder made above is already there when it looks for the
    // program.
    frmSplash again;
    EXPECT_TRUE(Child<QPushButton>(again, "cmdBackup")->isHidden());
}

TEST_F(frmSplashTest, OpenedAsAboutBoxWithContactAndCloseShownAndTimersIdle)
{
    auto main = std::make_unique<frmMain>();
    ScriptedModalRunner windows;
    // The callback plays the user while ShowAboutWindow is still running: it inspects the open
    // window and then clicks cmdClose.
    windows.Expect(QStringLiteral("frmSplash"), [](QDialog& dialog) {
        auto& splash = static_cast<frmSplash&>(dialog);
        EXPECT_TRUE(splash.isModal() || splash.isVisible());
        // A splash built on its own keeps this label hidden, as the first test checks, so opening
        // it as an about box has to turn the label on.
        EXPECT_FALSE(Child<QLabel>(splash, "lblTitle")->isHidden());
        EXPECT_FALSE(Child<QLabel>(splash, "lblDetails")->isHidden());
        EXPECT_FALSE(Child<QPushButton>(splash, "cmdClose")->isHidden());
        EXPECT_TRUE(Child<QProgressBar>(splash, "ProgressBar1")->isHidden());
        EXPECT_FALSE(Child<QTimer>(splash, "Timer1")->isActive());
        EXPECT_FALSE(Child<QTimer>(splash, "Timer2")->isActive());
        Child<QPushButton>(splash, "cmdClose")->click();
        EXPECT_FALSE(splash.BackupLaunched());
    });
    // A plain close without a backup gives false.
    EXPECT_FALSE(ShowAboutWindow(*main));
    EXPECT_EQ(windows.Shown(), 1);
}

TEST_F(frmSplashTest, RefusedBackupLeavesEverythingAsItWas)
{
    PlaceBackupProgram();
    auto main = MainWithChangedItem();
    // The click on cmdAbout reaches ShowAboutWindow through this handler, so it has to be in place
    // before the click.
    frmMain::SetAboutHandler(&ShowAboutWindow);
    RecordingLauncher launcher;
    ScriptedPrompter prompts;
    // Three prompts serve two clicks. The first click uses up the Cancel and stops there; the
    // second uses the Yes, which saves the item, and then the No to the shutdown warning.
    prompts
        .Expect(QStringLiteral("Warning"), QStringLiteral("Do you want to save changes to item 'Mallard'?"),
                QStringLiteral("Cancel"))
        .Expect(QStringLiteral("Warning"), QStringLiteral("Do you want to save changes to item 'Mallard'?"),
                QStringLiteral("Yes"))
        .ExpectColoured(QStringLiteral("Warning"), kWarning, FormColourSwapped(), QStringLiteral("No"))
        .WithButtons({QStringLiteral("Yes"), QStringLiteral("No")});
    ScriptedModalRunner windows;
    windows.Expect(QStringLiteral("frmSplash"), [&](QDialog& dialog) {
        auto& splash = static_cast<frmSplash&>(dialog);
        Child<QPushButton>(splash, "cmdBackup")->click();  // Cancel to the save question: no warning
        EXPECT_TRUE(splash.isVisible());
        EXPECT_EQ(StoredTitle(), QStringLiteral("Flying Scotsman"));
        Child<QPushButton>(splash, "cmdBackup")->click();  // item saved, then No to the warning
        EXPECT_TRUE(splash.isVisible());
        EXPECT_FALSE(splash.BackupLaunched());
        Child<QPushButton>(splash, "cmdClose")->click();
        EXPECT_FALSE(splash.BackupLaunched());
    });
    // The whole scripted exchange runs inside this click, so the checks below see the final state.
    Child<QPushButton>(*main, "cmdAbout")->click();
    EXPECT_TRUE(prompts.AllShown());
    EXPECT_EQ(windows.Shown(), 1);
    EXPECT_TRUE(launcher.started.isEmpty());
    EXPECT_TRUE(main->isVisible());
    // The save was made before the warning came up, and refusing the shutdown does not undo it.
    EXPECT_EQ(StoredTitle(), QStringLiteral("Mallard"));
    frmMain::SetAboutHandler(nullptr);
}

TEST_F(frmSplashTest, BackupStartsTheProgramWithoutArgumentsAndEndsTheMainProgram)
{
    PlaceBackupProgram();
    auto main = MainWithChangedItem();
    frmMain::SetAboutHandler(&ShowAboutWindow);
    RecordingLauncher launcher;
    ScriptedPrompter prompts;
    // No to the save question lets the backup go on to the warning, whereas Cancel in the test
    // above ends the click before it.
    prompts
        .Expect(QStringLiteral("Warning"), QStringLiteral("Do you want to save changes to item 'Mallard'?"),
                QStringLiteral("No"))
        .ExpectColoured(QStringLiteral("Warning"), kWarning, FormColourSwapped(), QStringLiteral("Yes"));
    ScriptedModalRunner windows;
    windows.Expect(QStringLiteral("frmSplash"), [&](QDialog& dialog) {
        auto& splash = static_cast<frmSplash&>(dialog);
        Child<QPushButton>(splash, "cmdBackup")->click();
        EXPECT_TRUE(splash.BackupLaunched());
        EXPECT_FALSE(splash.isVisible());
    });
    Child<QPushButton>(*main, "cmdAbout")->click();
    EXPECT_TRUE(prompts.AllShown());
    // An ASSERT, because the next line reads element 0, which would not exist if nothing had been
    // started.
    ASSERT_EQ(launcher.started, QStringList{BackupProgram()});
    EXPECT_TRUE(launcher.startedArguments.at(0).isEmpty());
    EXPECT_FALSE(main->isVisible());  // closed, and with it the shared connection
    EXPECT_EQ(modDatabase::SharedConnection(), nullptr);
    frmMain::SetAboutHandler(nullptr);
}

// The real launcher: the program runs on its own, or cannot start and the
// main program carries on after telling the collector.
TEST_F(frmSplashTest, BackupProgramRunsOrItsFailureIsReported)
{
    // Holds the marker written by the script, and is deleted with its content when the test ends.
    QTemporaryDir scratch;
    const QString marker = scratch.filePath(QStringLiteral("started"));
    // The shell replaces $# with the number of arguments, so a start without arguments writes 0.
    // The single quotes keep a path with blanks in one piece.
    PlaceBackupProgram("#!/bin/sh\necho \"$#\" > '" + marker.toUtf8() + "'\n");
    const QString colour = FormColourSwapped();
    {
        // The block destroys this prompter and window before the second pair is made, so each
        // script of answers serves one window.
        ScriptedPrompter prompts;
        prompts.ExpectColoured(QStringLiteral("Warning"), kWarning, colour, QStringLiteral("Yes"));
        frmSplash splash;
        splash.show();
        Child<QPushButton>(splash, "cmdBackup")->click();
        EXPECT_TRUE(splash.BackupLaunched());
        // The program is a separate process and may write its marker after the click has returned,
        // hence the polling. The trimming drops the newline that echo adds.
        ASSERT_TRUE(testsupport::WaitUntil([&] { return ReadFile(marker).trimmed() == "0"; }, testsupport::kPatience))
            << "the backup program never ran with no arguments: its marker reads \""
            << ReadFile(marker).trimmed().toStdString() << "\"";
    }
    // Found when the window loaded, but it cannot be run.
    PlaceBackupProgram("#!/bin/sh\n", QFile::ReadOwner | QFile::WriteOwner);
    ScriptedPrompter prompts;
    prompts.ExpectColoured(QStringLiteral("Warning"), kWarning, colour, QStringLiteral("Yes"));
    QString reported;
    ScriptedModalRunner windows;
    windows.Expect(QStringLiteral("frmError"), [&](QDialog& dialog) {
        // Looking up the field by object name and reading its text as a property keeps the test
        // independent of the widget class that shows it.
        for (QObject* o : dialog.findChildren<QObject*>())
            if (o->objectName() == QLatin1String("txtProcedure"))
                reported = o->property("text").toString();
        // Hiding a QDialog ends its exec loop, so the click under test can return.
        dialog.hide();
    });
    frmSplash splash;
    splash.show();
    Child<QPushButton>(splash, "cmdBackup")->click();
    EXPECT_EQ(windows.Shown(), 1);
    EXPECT_EQ(reported, QStringLiteral("cmdBackup_Click"));
    EXPECT_FALSE(splash.BackupLaunched());
    EXPECT_TRUE(splash.isVisible());
}

// A double click on the support address hands a new message to the mail
// program of a desktop that has one; a stand-in xdg-email records what it
// was given.
TEST_F(frmSplashTest, DoubleClickOnSupportAddressOpensAMessageToIt)
{
    testsupport::FakeDesktop desktop;
    desktop.Helper(QStringLiteral("xdg-mime"), "echo mail.desktop");
    desktop.Helper(QStringLiteral("xdg-email"), "exit 0");
    ScriptedPrompter prompts;
    frmSplash splash;
    splash.show();
    testsupport::DoubleClick(Child<QLabel>(splash, "lblDetails"));
    // The helper runs as its own process, so its call may be recorded only after the double click
    // has returned.
    ASSERT_TRUE(testsupport::WaitUntil([&] { return desktop.Calls(QStringLiteral("xdg-email")).size() == 1; },
                                       testsupport::kPatience))
        << "xdg-email was started " << desktop.Calls(QStringLiteral("xdg-email")).size() << " times, not once";
    // The last argument is the label's text with mailto: in front, so the label must hold the bare
    // address and nothing else. The body is two blanks.
    EXPECT_EQ(desktop.Calls(QStringLiteral("xdg-email"))[0],
              (QStringList{QStringLiteral("--utf8"), QStringLiteral("--body"), QStringLiteral("  "),
                           QStringLiteral("mailto:") + Child<QLabel>(splash, "lblDetails")->text()}));
}

}  // namespace
