// The media manager's audio / video and documents tabs: adding, editing,
// browsing, removing and opening clips and documents.
#include "MediaFixture.h"

#include "data/CClip.h"
#include "data/CDocument.h"
#include "media/frmAddClip.h"
#include "media/frmAddDoc.h"
#include "media/frmMedia.h"
#include "session/frmError.h"
#include "support/Child.h"
#include "support/FakeDesktop.h"
#include "support/RealInput.h"
#include "support/Waits.h"

#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>
#include <utility>

using testsupport::Child;

using testsupport::AssociatingLauncher;
using testsupport::ScriptedChooser;
using testsupport::ScriptedModalRunner;
using testsupport::ScriptedPrompter;

namespace {

// Runs the media manager's clip and document tabs from stored rows, through the lists and edit
// boxes, to the program that opens a file. Rows a test needs beforehand are stored first, then
// Open builds the window on the chosen tab. Launching is tested at two levels: an in-process
// launcher that records what was opened, and a desktop of helper scripts whose gates hold back an
// answer until the test releases it. The tests with gates check that nothing is reported before
// the release and then wait for the result, so they do not depend on timing. The text here is the
// warning for a file that no program takes, shared by several tests.
const QString kNoProgram = QStringLiteral(
    "Unable to open selected file\r\n\r\nCheck the file name, path and the document has an associated application "
    "installed on your machine.");

class frmMediaClipsTest : public testsupport::MediaFixture {
protected:
    // The window is kept in the fixture, so the returned reference lasts until the test ends or
    // Open is called again, which destroys the earlier window. Tab and item are both set before
    // the window is shown.
    frmMedia& Open(int tab)
    {
        window = std::make_unique<frmMedia>();
        window->SetStartTab(tab);
        window->SetPennet(item);
        window->show();
        return *window;
    }
    // Writes the row directly, without the record classes, so a test can store a path to a file
    // that does not exist. Type is a letter such as "A" for a clip but free text for a document.
    qint64 AddRow(const QString& table, const QString& title, const QString& path, const QString& type)
    {
        auto row = Db().NewRow(table);
        row.Set(QStringLiteral("PennetID"), itemId);
        row.Set(QStringLiteral("Title"), title);
        row.Set(QStringLiteral("Path"), path);
        row.Set(QStringLiteral("Type"), type);
        return row.Update();
    }
    // Each row of a list as its columns joined by "|".
    static QStringList Rows(QTreeWidget* list)
    {
        // The columns are title, description, type and path, as in "Horn|(none)|Audio|" followed
        // by the path. Comparing the whole list checks the number of rows and their order as well
        // as their text.
        QStringList rows;
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            QStringList columns;
            for (int c = 0; c < list->columnCount(); ++c)
                columns << list->topLevelItem(i)->text(c);
            rows << columns.join(QLatin1Char('|'));
        }
        return rows;
    }

    std::unique_ptr<frmMedia> window;
};

TEST_F(frmMediaClipsTest, AClipIsAddedSelectedAndItsTypeFollowsThePathWhateverItsLetterCase)
{
    frmMedia& w = Open(1);
    EXPECT_EQ(Child<QTabWidget>(w, "SSTab1")->currentIndex(), 1);
    EXPECT_EQ(Child<QTreeWidget>(w, "lstClips")->topLevelItemCount(), 0);
    // With no clip in the list there is nothing to act on, so the controls that need one start
    // disabled.
    EXPECT_FALSE(Child<QPushButton>(w, "cmdClipRemove")->isEnabled());
    EXPECT_FALSE(Child<QPushButton>(w, "cmdClipLaunch")->isEnabled());
    EXPECT_FALSE(Child<QPlainTextEdit>(w, "txtClipDesc")->isEnabled());

    const QString horn = TextFile(QStringLiteral("Horn.WAV"), "RIFF");
    const QString film = TextFile(QStringLiteral("Departure.avi"), "RIFF");
    // Chooser and runner are made afresh for each file, so a dialog left unanswered in one pass
    // cannot be served by the script of the next.
    for (const QString& path : {horn, film}) {
        ScriptedChooser chooser;
        chooser.ExpectFile(path);
        ScriptedModalRunner runner;
        // This runs inside the click on cmdClipNew below, while the add dialog is up. The scripted
        // chooser is already waiting for the Browse click made here.
        runner.Expect(QStringLiteral("frmAddClip"), [&](QDialog& d) {
            auto& dialog = static_cast<frmAddClip&>(d);
            EXPECT_EQ(dialog.Caption(), QStringLiteral("Add Audio/Video Clip"));
            // The dialog proposes a name with a backtick where an apostrophe would stand.
            EXPECT_EQ(Child<QLineEdit>(dialog, "txtName")->text(), QStringLiteral("Stephenson`s Rocket"));
            // completeBaseName drops only the last extension, so "Horn.WAV" gives the title
            // "Horn".
            Child<QLineEdit>(dialog, "txtName")->setText(QFileInfo(path).completeBaseName());
            Child<QPushButton>(dialog, "cmdBrowse")->click();
            Child<QPushButton>(dialog, "cmdApply")->click();
        });
        Child<QPushButton>(w, "cmdClipNew")->click();
        // The new clip is the selected one and is shown.
        ASSERT_NE(w.CurrentClip(), nullptr);
        EXPECT_EQ(w.CurrentClip()->Path(), path);
        EXPECT_EQ(Child<QLineEdit>(w, "txtClipPath")->text(), path);
        EXPECT_EQ(Child<QTreeWidget>(w, "lstClips")->currentItem()->text(3), path);
    }
    // "Horn.WAV" is a sound clip by the record's rule.
    EXPECT_EQ(Rows(Child<QTreeWidget>(w, "lstClips")), (QStringList{QStringLiteral("Horn|(none)|Audio|") + horn,
                                                                    QStringLiteral("Departure|(none)|Video|") + film}));
    // The list shows "Audio" but the table holds the letter "A". Trim guards the comparison
    // against padding in the stored title.
    EXPECT_EQ(Db().Scalar(QStringLiteral("SELECT Type FROM Clips WHERE Trim(Title) = 'Horn'")).toString(),
              QStringLiteral("A"));
    EXPECT_TRUE(Child<QPushButton>(w, "cmdClipRemove")->isEnabled());
    EXPECT_TRUE(Child<QPlainTextEdit>(w, "txtClipDesc")->isEnabled());
}

TEST_F(frmMediaClipsTest, ACancelledBrowseKeepsTheStoredPathAndAnUnknownTypeIsReportedButTaken)
{
    const QString horn = TextFile(QStringLiteral("horn.wav"), "RIFF");
    AddRow(QStringLiteral("Clips"), QStringLiteral("Horn"), horn, QStringLiteral("A"));
    frmMedia& w = Open(1);
    EXPECT_EQ(Child<QLineEdit>(w, "txtClipPath")->text(), horn);
    EXPECT_TRUE(Child<QPushButton>(w, "cmdClipLaunch")->isEnabled());
    {
        ScriptedChooser chooser;
        // An empty answer from the chooser stands for a cancelled Browse.
        chooser.ExpectFile(QString());
        Child<QPushButton>(w, "cmdBrowseClip")->click();
        EXPECT_EQ(chooser.FileChoices().value(0).title, QStringLiteral("Open Audio/Video Image"));
        // Only the start of the filter is pinned, so further extensions can be added after these
        // four without touching the test.
        EXPECT_TRUE(chooser.FileChoices().value(0).initialPath.startsWith(QStringLiteral("*.avi;*.mov;*.wav;*.mp4;")));
    }
    EXPECT_EQ(Child<QLineEdit>(w, "txtClipPath")->text(), horn);
    // Cancelling is not an edit, so Apply stays off.
    EXPECT_FALSE(Child<QPushButton>(w, "cmdClipApply")->isEnabled());
    // An Apply after another edit still stores the path.
    Child<QPlainTextEdit>(w, "txtClipDesc")->setPlainText(QStringLiteral("Two blasts"));
    Child<QPushButton>(w, "cmdClipApply")->click();
    // Path and description are read back together: the new description must arrive without the
    // path being blanked by the cancelled Browse.
    EXPECT_EQ(Db().Scalar(QStringLiteral("SELECT Trim(Path) || '|' || Trim(Description) FROM Clips")).toString(),
              horn + QStringLiteral("|Two blasts"));
    EXPECT_FALSE(Child<QPushButton>(w, "cmdClipApply")->isEnabled());
    // The record held by the window must carry the new text as well, not just the table.
    EXPECT_EQ(w.CurrentClip()->Description(), QStringLiteral("Two blasts"));

    // A plan is no clip: said so, then taken; Apply stores it as a video clip.
    const QString plan = TextFile(QStringLiteral("plan.txt"));
    {
        ScriptedChooser chooser;
        chooser.ExpectFile(plan);
        ScriptedPrompter prompts;
        prompts.ExpectColoured(QStringLiteral("Information"),
                               QStringLiteral("The file type you have selected is not recognised\r\n\r\n"
                                              "Please choose the correct type (audio or video)"),
                               Colour());
        Child<QPushButton>(w, "cmdBrowseClip")->click();
        EXPECT_TRUE(prompts.AllShown());
    }
    EXPECT_EQ(Child<QLineEdit>(w, "txtClipPath")->text(), plan);
    EXPECT_TRUE(Child<QPushButton>(w, "cmdClipApply")->isEnabled());
    Child<QPushButton>(w, "cmdClipApply")->click();
    // The clip was stored as audio and turns into video with the new path, which shows that the
    // type is worked out again on a change of file. It is still one row, so Apply updated it and
    // added nothing.
    EXPECT_EQ(Rows(Child<QTreeWidget>(w, "lstClips")), QStringList{QStringLiteral("Horn|Two blasts|Video|") + plan});

    // A path over 255 characters is refused.
    {
        ScriptedChooser chooser;
        chooser.ExpectFile(LongPicturePath(256));
        ScriptedPrompter prompts;
        // Two messages come for one choice, the type notice before the length refusal, so the type
        // is looked at first. Only the start of the notice is compared here; its full text is
        // checked above.
        prompts.ExpectPrefix(QStringLiteral("Information"),
                             QStringLiteral("The file type you have selected is not recognised"));
        prompts.ExpectColoured(QStringLiteral("Path Error"),
                               QStringLiteral("File name path cannot be greater than 255 characters."), Colour());
        Child<QPushButton>(w, "cmdBrowseClip")->click();
        EXPECT_TRUE(prompts.AllShown());
    }
    EXPECT_EQ(Child<QLineEdit>(w, "txtClipPath")->text(), plan);
}

TEST_F(frmMediaClipsTest, ClipsAndDocumentsOpenThroughTheDesktopWithTheirPaths)
{
    const QString horn = TextFile(QStringLiteral("Horn.wav"), "RIFF");
    const QString manual = TextFile(QStringLiteral("Manual.pdf"), "%PDF-1.4");
    const QString odd = TextFile(QStringLiteral("notes.xyz"));
    AddRow(QStringLiteral("Clips"), QStringLiteral("Horn"), horn, QStringLiteral("A"));
    AddRow(QStringLiteral("Documents"), QStringLiteral("Manual"), manual, QStringLiteral("Handbook"));
    AddRow(QStringLiteral("Documents"), QStringLiteral("Odd"), odd, QStringLiteral("Notes"));
    // This file is not created, so the row points at nothing from the start.
    AddRow(QStringLiteral("Documents"), QStringLiteral("Gone"), folder.File(QStringLiteral("gone.pdf")),
           QStringLiteral("Lost"));
    AssociatingLauncher launcher;
    // Programs are tied to extensions: .wav and .pdf have one, .xyz has none.
    launcher.programs.insert(QStringLiteral(".wav"), QStringLiteral("player.desktop"));
    launcher.programs.insert(QStringLiteral(".pdf"), QStringLiteral("reader.desktop"));
    frmMedia& w = Open(2);

    // The documents tab is in front, but click() works on an enabled button whether or not it can
    // be seen. The clip was selected when the window loaded.
    Child<QPushButton>(w, "cmdClipLaunch")->click();
    EXPECT_EQ(launcher.opened, QStringList{horn});

    // Selects a document by its title with a mouse click on its row. A title that is not in the
    // list leaves the selection as it was.
    const auto choose = [&](const QString& title) {
        for (int i = 0; i < Child<QTreeWidget>(w, "lstDocuments")->topLevelItemCount(); ++i)
            if (Child<QTreeWidget>(w, "lstDocuments")->topLevelItem(i)->text(0) == title)
                testsupport::ClickRow(Child<QTreeWidget>(w, "lstDocuments"),
                                      Child<QTreeWidget>(w, "lstDocuments")->topLevelItem(i));
    };
    choose(QStringLiteral("Manual"));
    Child<QPushButton>(w, "cmdDocLaunch")->click();
    EXPECT_EQ(launcher.opened, (QStringList{horn, manual}));

    // No program for its type, and a file that has gone: the warning each time.
    ScriptedPrompter prompts;
    prompts.ExpectColoured(QStringLiteral("Warning"), kNoProgram, Colour());
    prompts.ExpectColoured(QStringLiteral("Warning"), kNoProgram, Colour());
    // The clip whose file has gone gets this shorter text, while the document that has gone gets
    // the same warning as one without a program.
    prompts.ExpectColoured(QStringLiteral("Warning"), QStringLiteral("Unable to open selected file"), Colour());
    choose(QStringLiteral("Odd"));
    Child<QPushButton>(w, "cmdDocLaunch")->click();
    choose(QStringLiteral("Gone"));
    Child<QPushButton>(w, "cmdDocLaunch")->click();
    // The file is removed after the window has loaded its path, so the loss can only be noticed at
    // launch.
    QFile::remove(horn);
    Child<QPushButton>(w, "cmdClipLaunch")->click();
    EXPECT_TRUE(prompts.AllShown());
    // Still the horn and the manual: none of the three failed launches reached the point of
    // opening.
    EXPECT_EQ(launcher.opened.size(), 2);

    // The desktop fails to start the program.
    launcher.openResult = false;
    prompts.ExpectColoured(
        QStringLiteral("Warning"),
        QStringLiteral("Error loading document.\r\n\r\nCheck the file name, path and the document has an "
                       "associated application installed on your machine."),
        Colour());
    // The manual exists and has a program, so this launch passes the earlier checks and fails only
    // at the start itself, which has its own message.
    choose(QStringLiteral("Manual"));
    Child<QPushButton>(w, "cmdDocLaunch")->click();
    EXPECT_TRUE(prompts.AllShown());
}

// The real launcher on a desktop of the test's own, with media stored through
// the program's own records. A file goes to the opener by its absolute path,
// a name that begins with a dash too; the opener's answer comes when it ends,
// however late, and a failure is told then; Launch does not wait for it.
TEST_F(frmMediaClipsTest, TheDesktopsAnswerIsToldHoweverLateAndADashedNameStaysAPath)
{
    testsupport::FakeDesktop desktop;
    // Counts the openers' answers the window has dealt with, which lets the test tell a launch
    // that has finished from one still under way.
    testsupport::AnswersCounted answers;
    desktop.Helper(QStringLiteral("xdg-mime"), "echo viewer.desktop");
    // The opener takes no option, as xdg-open: a name that reads as one fails.
    // It fails on the late files as late as the test lets it.
    desktop.Helper(QStringLiteral("xdg-open"), "case \"$1\" in -*) exit 1;; esac\n"
                                               "case \"$1\" in *late.pdf)\n" +
                                                   desktop.Gate(QStringLiteral("document")) + "exit 4;;\n*late.wav)\n" +
                                                   desktop.Gate(QStringLiteral("clip")) + "exit 4;; esac\nexit 0");
    // The current directory belongs to the whole process, so it is kept here and put back at the
    // end for the tests that follow.
    const QString here = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(folder.Path()));
    TextFile(QStringLiteral("-Manual.pdf"), "%PDF-1.4");
    const QString late = TextFile(QStringLiteral("late.pdf"), "%PDF-1.4");
    const QString lateClip = TextFile(QStringLiteral("late.wav"), "RIFF");
    // The record comes in by value and with a generic type, so one lambda stores clips and
    // documents alike. The setters stand between BeginEdit and ApplyEdit, which writes the record.
    const auto store = [&](auto record, const QString& title, const QString& path) {
        record.BeginEdit();
        record.SetPennetID(static_cast<qint32>(itemId));
        record.SetTitle(title);
        record.SetDescription(QStringLiteral("(none)"));
        record.SetPath(path);
        record.ApplyEdit();
    };
    // Stored as a bare relative name with a leading dash. It can be found only because the current
    // directory is the test's folder.
    store(CDocument(), QStringLiteral("Manual"), QStringLiteral("-Manual.pdf"));
    store(CDocument(), QStringLiteral("Late"), late);
    store(CClip(), QStringLiteral("Horn"), lateClip);
    frmMedia& w = Open(2);
    // The clicks below are real mouse input, so the window has to be active before they are sent.
    ASSERT_TRUE(testsupport::ActivateWindow(&w));
    auto* documents = Child<QTreeWidget>(w, "lstDocuments");
    const auto launch = [&](const QString& title) {
        for (int i = 0; i < documents->topLevelItemCount(); ++i)
            if (documents->topLevelItem(i)->text(0) == title)
                testsupport::Click(documents->viewport(),
                                   documents->visualItemRect(documents->topLevelItem(i)).center());
        // Launch acts on the selected document, so the selection is checked before the button is
        // pressed. A failed ASSERT here leaves only the lambda, not the whole test.
        ASSERT_EQ(documents->currentItem()->text(0), title);
        testsupport::Click(Child<QPushButton>(w, "cmdDocLaunch"));
    };
    const QString loadError = QStringLiteral(
        "Error loading document.\r\n\r\nCheck the file name, path and the document has an associated application "
        "installed on your machine.");

    {
        ScriptedPrompter none;
        launch(QStringLiteral("Manual"));
        // The window has dealt with the opener's answer, and what that posted has run.
        ASSERT_TRUE(testsupport::WaitUntil([&] { return answers.Count() == 1; }, testsupport::kPatience));
        ASSERT_TRUE(testsupport::RunPosted());
        ASSERT_EQ(desktop.Calls(QStringLiteral("xdg-open")).size(), 1);
        EXPECT_TRUE(none.AllShown());
    }
    // The single argument is the folder's path with "/-Manual.pdf" at its end. It begins with a
    // slash, so the helper's test for a leading dash does not match and it exits with 0.
    EXPECT_EQ(desktop.Calls(QStringLiteral("xdg-open"))[0],
              QStringList{QDir(folder.Path()).absoluteFilePath(QStringLiteral("-Manual.pdf"))});

    // The opener fails late: the warning then.
    {
        ScriptedPrompter prompts;
        prompts.ExpectColoured(QStringLiteral("Warning"), loadError, Colour());
        // The opener is held at its gate: Launch returning at all shows
        // that it did not wait for it.
        launch(QStringLiteral("Late"));
        // The one answer counted is still the manual's, since the second opener has not ended.
        EXPECT_EQ(answers.Count(), 1) << "Launch waited for the opener";
        EXPECT_FALSE(prompts.AllShown());
        // Released, the helper exits with 4, and only then can the warning appear.
        desktop.OpenGate(QStringLiteral("document"));
        ASSERT_TRUE(testsupport::WaitUntil([&] { return prompts.AllShown(); }, testsupport::kPatience));
    }
    // A clip the same, in the error window.
    {
        ScriptedModalRunner windows;
        // Declared outside the handler because the text must outlive the error window, which the
        // handler closes as soon as it has read it.
        QString procedure;
        windows.Expect(QStringLiteral("frmError"), [&](QDialog& dialog) {
            procedure = Child<QLineEdit>(dialog, "txtProcedure")->text();
            dialog.reject();
        });
        QTabBar* tabs = Child<QTabWidget>(w, "SSTab1")->tabBar();
        testsupport::Click(tabs, tabs->tabRect(1).center());
        testsupport::Click(Child<QPushButton>(w, "cmdClipLaunch"));
        // The clip's opener is still held at its own gate, so no error window may have come up
        // yet.
        EXPECT_EQ(windows.Shown(), 0);
        desktop.OpenGate(QStringLiteral("clip"));
        ASSERT_TRUE(testsupport::WaitUntil([&] { return windows.Shown() == 1; }, testsupport::kPatience));
        EXPECT_EQ(procedure, QStringLiteral("cmdClipLaunch"));
        // Back to the documents tab, because the launches that follow click on its list and button
        // with the mouse.
        testsupport::Click(tabs, tabs->tabRect(2).center());
    }
    // No opener on the desktop, and no program for the type: each told when
    // the desktop has said which program takes the file.
    {
        ScriptedPrompter prompts;
        prompts.ExpectColoured(QStringLiteral("Warning"), loadError, Colour());
        desktop.Remove(QStringLiteral("xdg-open"));
        launch(QStringLiteral("Manual"));
        // The first warning must have come before the xdg-mime helper is replaced, or the first
        // launch could meet the second one's answer.
        ASSERT_TRUE(testsupport::WaitUntil([&] { return prompts.AllShown(); }, testsupport::kPatience));
        prompts.ExpectColoured(QStringLiteral("Warning"), kNoProgram, Colour());
        // This helper succeeds but prints no name, which is how a type without a program looks. It
        // ends in the no-program warning, whereas the removed opener above gave the load error.
        desktop.Helper(QStringLiteral("xdg-mime"), "exit 0");
        launch(QStringLiteral("Manual"));
        ASSERT_TRUE(testsupport::WaitUntil([&] { return prompts.AllShown(); }, testsupport::kPatience));
    }
    ASSERT_TRUE(QDir::setCurrent(here));
}

// A desktop slow to say which program opens a file (here as slow as the test
// lets it) keeps the window going: Launch returns to the event loop at once,
// and the file opens, or the warning shows, when the desktop has answered.
TEST_F(frmMediaClipsTest, LaunchReturnsAtOnceWhileTheDesktopNamesTheProgram)
{
    testsupport::FakeDesktop desktop;
    // The desktop names a program only when the test opens the gate `gate`.
    const auto desktopAnswersAt = [&](const QString& gate) {
        // The script waits at the gate first, then prints a program only if its third argument is
        // application/pdf. For other types it prints nothing and still exits with 0.
        desktop.Helper(QStringLiteral("xdg-mime"),
                       desktop.Gate(gate) + "case \"$3\" in application/pdf) echo reader.desktop;; esac\nexit 0");
    };
    desktopAnswersAt(QStringLiteral("manual"));
    desktop.Helper(QStringLiteral("xdg-open"), "exit 0");
    const QString manual = TextFile(QStringLiteral("Manual.pdf"), "%PDF-1.4");
    const QString notes = TextFile(QStringLiteral("notes.railkeep-odd"), "plain words");
    // Both files exist, so any difference in outcome comes from the desktop's answer: the PDF has
    // a program, the text with the odd extension has none.
    for (const auto& [title, path] :
         {std::pair{QStringLiteral("Manual"), manual}, std::pair{QStringLiteral("Notes"), notes}}) {
        CDocument document;
        document.BeginEdit();
        document.SetPennetID(static_cast<qint32>(itemId));
        document.SetTitle(title);
        document.SetDescription(QStringLiteral("(none)"));
        document.SetPath(path);
        document.ApplyEdit();
    }
    frmMedia& w = Open(2);
    ASSERT_TRUE(testsupport::ActivateWindow(&w));
    auto* documents = Child<QTreeWidget>(w, "lstDocuments");
    // Launch pressed on the document's row. The desktop is held at its gate:
    // the press returning at all shows that Launch did not wait for it. Then
    // the desktop has been asked, and the loop has run what there was.
    const auto launch = [&](const QString& title) {
        for (int i = 0; i < documents->topLevelItemCount(); ++i)
            if (documents->topLevelItem(i)->text(0) == title)
                testsupport::ClickRow(documents, documents->topLevelItem(i));
        EXPECT_EQ(documents->currentItem()->text(0), title);
        // The count is taken before the press, so the wait below looks for a new question and is
        // not satisfied by those of an earlier launch.
        const qsizetype asked = desktop.Calls(QStringLiteral("xdg-mime")).size();
        testsupport::Click(Child<QPushButton>(w, "cmdDocLaunch"));
        ASSERT_TRUE(testsupport::WaitUntil([&] { return desktop.Calls(QStringLiteral("xdg-mime")).size() > asked; },
                                           testsupport::kPatience));
        // Posted events are run before the lambda returns, so a premature open or warning would
        // already have shown itself to the checks that follow.
        ASSERT_TRUE(testsupport::RunPosted());
    };

    {
        ScriptedPrompter none;
        launch(QStringLiteral("Manual"));
        EXPECT_TRUE(desktop.Calls(QStringLiteral("xdg-open")).isEmpty()) << "opened before the desktop answered";
        desktop.OpenGate(QStringLiteral("manual"));
        ASSERT_TRUE(testsupport::WaitUntil([&] { return desktop.Calls(QStringLiteral("xdg-open")).size() == 1; },
                                           testsupport::kPatience));
        // The opener gets the path and nothing else.
        EXPECT_EQ(desktop.Calls(QStringLiteral("xdg-open"))[0], QStringList{manual});
    }
    {
        // The first gate is already open, so the helper is put in again with a second one to hold
        // back this answer too. This has to be done before the launch.
        desktopAnswersAt(QStringLiteral("notes"));
        ScriptedPrompter prompts;
        prompts.ExpectColoured(QStringLiteral("Warning"), kNoProgram, Colour());
        launch(QStringLiteral("Notes"));
        EXPECT_FALSE(prompts.AllShown()) << "warned before the desktop answered";
        desktop.OpenGate(QStringLiteral("notes"));
        ASSERT_TRUE(testsupport::WaitUntil([&] { return prompts.AllShown(); }, testsupport::kPatience));
    }
    // The one call is the manual's: a file without a program does not reach the opener.
    EXPECT_EQ(desktop.Calls(QStringLiteral("xdg-open")).size(), 1);
}

TEST_F(frmMediaClipsTest, DocumentsAreAddedAppliedAndRemovedUntilTheTabIsEmpty)
{
    frmMedia& w = Open(2);
    const QString plan = TextFile(QStringLiteral("plan.odt"));
    {
        ScriptedChooser chooser;
        chooser.ExpectFile(plan);
        ScriptedModalRunner runner;
        runner.Expect(QStringLiteral("frmAddDoc"), [&](QDialog& d) {
            auto& dialog = static_cast<frmAddDoc&>(d);
            EXPECT_EQ(dialog.Caption(), QStringLiteral("Add Document"));
            Child<QLineEdit>(dialog, "txtName")->setText(QStringLiteral("Track plan"));
            Child<QPushButton>(dialog, "cmdBrowse")->click();
            Child<QPushButton>(dialog, "cmdApply")->click();
        });
        Child<QPushButton>(w, "cmdDocNew")->click();
    }
    // A new document's type starts as "(none)" and is left for the user to fill in, unlike a
    // clip's, which follows from its path.
    EXPECT_EQ(Rows(Child<QTreeWidget>(w, "lstDocuments")),
              QStringList{QStringLiteral("Track plan|(none)|(none)|") + plan});
    // An ASSERT, so the test stops here if adding did not select the new document, before the
    // edits below that rely on it.
    ASSERT_NE(w.CurrentDocument(), nullptr);
    EXPECT_EQ(Child<QLineEdit>(w, "txtDocType")->text(), QStringLiteral("(none)"));

    // Apply keeps the same document selected, with Apply off again.
    Child<QLineEdit>(w, "txtDocType")->setText(QStringLiteral("Layout drawing"));
    Child<QPlainTextEdit>(w, "txtDocDesc")->setPlainText(QStringLiteral("Baseboard one"));
    EXPECT_TRUE(Child<QPushButton>(w, "cmdDocApply")->isEnabled());
    Child<QPushButton>(w, "cmdDocApply")->click();
    EXPECT_FALSE(Child<QPushButton>(w, "cmdDocApply")->isEnabled());
    EXPECT_EQ(Child<QTreeWidget>(w, "lstDocuments")->currentItem()->text(0), QStringLiteral("Track plan"));
    // The list row is refreshed by Apply itself, with description and type both taken from the
    // edit boxes.
    EXPECT_EQ(Rows(Child<QTreeWidget>(w, "lstDocuments")),
              QStringList{QStringLiteral("Track plan|Baseboard one|Layout drawing|") + plan});

    // A cancelled Browse keeps the path, so a later Apply does not wipe it.
    {
        ScriptedChooser chooser;
        chooser.ExpectFile(QString());
        Child<QPushButton>(w, "cmdBrowseDoc")->click();
    }
    EXPECT_EQ(Child<QLineEdit>(w, "txtDocPath")->text(), plan);
    Child<QPlainTextEdit>(w, "txtDocDesc")->setPlainText(QStringLiteral("Baseboard two"));
    Child<QPushButton>(w, "cmdDocApply")->click();
    // The table has a single row, so no condition is needed. The stored path must have come
    // through the cancelled Browse and the second Apply unchanged.
    EXPECT_EQ(Db().Scalar(QStringLiteral("SELECT Trim(Path) FROM Documents")).toString(), plan);

    ScriptedPrompter prompts;
    // The last argument is the button the script presses, which lets the removal go ahead.
    prompts.ExpectColoured(QStringLiteral("Confirmation"),
                           QStringLiteral("Are you sure you wish to remove this document?"), Colour(),
                           QStringLiteral("Yes"));
    Child<QPushButton>(w, "cmdDocRemove")->click();
    EXPECT_TRUE(prompts.AllShown());
    EXPECT_EQ(Db().Scalar(QStringLiteral("SELECT COUNT(*) FROM Documents")).toInt(), 0);
    // Removing a document deletes its record only; the file stays on the disk.
    EXPECT_TRUE(QFileInfo::exists(plan));
    // That was the last document, so the tab falls back to its empty state with nothing left to
    // remove, launch, describe or browse for.
    EXPECT_FALSE(Child<QPushButton>(w, "cmdDocRemove")->isEnabled());
    EXPECT_FALSE(Child<QPushButton>(w, "cmdDocLaunch")->isEnabled());
    EXPECT_FALSE(Child<QPlainTextEdit>(w, "txtDocDesc")->isEnabled());
    EXPECT_FALSE(Child<QPushButton>(w, "cmdBrowseDoc")->isEnabled());
}

}  // namespace
