// The media manager's audio / video and documents tabs: adding, editing,
// browsing, removing and opening clips and documents.
#include "MediaFixture.h"

#include "data/CClip.h"
#include "data/CDocument.h"
#include "media/frmAddClip.h"
#include "media/frmAddDoc.h"
#include "media/frmMedia.h"
#include "shell/frmError.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>

using testsupport::AssociatingLauncher;
using testsupport::ScriptedChooser;
using testsupport::ScriptedModalRunner;
using testsupport::ScriptedPrompter;

namespace {

const QString kNoProgram = QStringLiteral(
    "Unable to open selected file\r\n\r\nCheck the file name, path and the document has an associated application "
    "installed on your machine.");

class frmMediaClipsTest : public testsupport::MediaFixture {
protected:
    frmMedia& Open(int tab)
    {
        window = std::make_unique<frmMedia>();
        window->SetStartTab(tab);
        window->SetPennet(item);
        window->show();
        return *window;
    }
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
    EXPECT_EQ(w.SSTab1->currentIndex(), 1);
    EXPECT_EQ(w.lstClips->topLevelItemCount(), 0);
    EXPECT_FALSE(w.cmdClipRemove->isEnabled());
    EXPECT_FALSE(w.cmdClipLaunch->isEnabled());
    EXPECT_FALSE(w.txtClipDesc->isEnabled());

    const QString horn = TextFile(QStringLiteral("Horn.WAV"), "RIFF");
    const QString film = TextFile(QStringLiteral("Departure.avi"), "RIFF");
    for (const QString& path : {horn, film}) {
        ScriptedChooser chooser;
        chooser.ExpectFile(path);
        ScriptedModalRunner runner;
        runner.Expect(QStringLiteral("frmAddClip"), [&](QDialog& d) {
            auto& dialog = static_cast<frmAddClip&>(d);
            EXPECT_EQ(dialog.Caption(), QStringLiteral("Add Audio/Video Clip"));
            EXPECT_EQ(dialog.txtName->text(), QStringLiteral("Stephenson`s Rocket"));
            dialog.txtName->setText(QFileInfo(path).completeBaseName());
            dialog.cmdBrowse->click();
            dialog.cmdApply->click();
        });
        w.cmdClipNew->click();
        // The new clip is the selected one and is shown.
        ASSERT_NE(w.CurrentClip(), nullptr);
        EXPECT_EQ(w.CurrentClip()->Path(), path);
        EXPECT_EQ(w.txtClipPath->text(), path);
        EXPECT_EQ(w.lstClips->currentItem()->text(3), path);
    }
    // "Horn.WAV" is a sound clip by the record's rule.
    EXPECT_EQ(Rows(w.lstClips), (QStringList{QStringLiteral("Horn|(none)|Audio|") + horn,
                                             QStringLiteral("Departure|(none)|Video|") + film}));
    EXPECT_EQ(Db().Scalar(QStringLiteral("SELECT Type FROM Clips WHERE Trim(Title) = 'Horn'")).toString(), QStringLiteral("A"));
    EXPECT_TRUE(w.cmdClipRemove->isEnabled());
    EXPECT_TRUE(w.txtClipDesc->isEnabled());
}

TEST_F(frmMediaClipsTest, ACancelledBrowseKeepsTheStoredPathAndAnUnknownTypeIsReportedButTaken)
{
    const QString horn = TextFile(QStringLiteral("horn.wav"), "RIFF");
    AddRow(QStringLiteral("Clips"), QStringLiteral("Horn"), horn, QStringLiteral("A"));
    frmMedia& w = Open(1);
    EXPECT_EQ(w.txtClipPath->text(), horn);
    EXPECT_TRUE(w.cmdClipLaunch->isEnabled());
    {
        ScriptedChooser chooser;
        chooser.ExpectFile(QString());
        w.cmdBrowseClip->click();
        EXPECT_EQ(chooser.FileChoices().value(0).title, QStringLiteral("Open Audio/Video Image"));
        EXPECT_EQ(chooser.FileChoices().value(0).initialPath, QStringLiteral("*.avi;*.mov;*.wav"));
    }
    EXPECT_EQ(w.txtClipPath->text(), horn);
    EXPECT_FALSE(w.cmdClipApply->isEnabled());
    // An Apply after another edit still stores the path.
    w.txtClipDesc->setPlainText(QStringLiteral("Two blasts"));
    w.cmdClipApply->click();
    EXPECT_EQ(Db().Scalar(QStringLiteral("SELECT Trim(Path) || '|' || Trim(Description) FROM Clips")).toString(),
              horn + QStringLiteral("|Two blasts"));
    EXPECT_FALSE(w.cmdClipApply->isEnabled());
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
        w.cmdBrowseClip->click();
        EXPECT_TRUE(prompts.AllShown());
    }
    EXPECT_EQ(w.txtClipPath->text(), plan);
    EXPECT_TRUE(w.cmdClipApply->isEnabled());
    w.cmdClipApply->click();
    EXPECT_EQ(Rows(w.lstClips), QStringList{QStringLiteral("Horn|Two blasts|Video|") + plan});

    // A path over 255 characters is refused.
    {
        ScriptedChooser chooser;
        chooser.ExpectFile(LongPicturePath(256));
        ScriptedPrompter prompts;
        prompts.ExpectPrefix(QStringLiteral("Information"), QStringLiteral("The file type you have selected is not recognised"));
        prompts.ExpectColoured(QStringLiteral("Path Error"), QStringLiteral("File name path cannot be greater than 255 characters."),
                               Colour());
        w.cmdBrowseClip->click();
        EXPECT_TRUE(prompts.AllShown());
    }
    EXPECT_EQ(w.txtClipPath->text(), plan);
}

TEST_F(frmMediaClipsTest, ClipsAndDocumentsOpenThroughTheDesktopWithTheirPaths)
{
    const QString horn = TextFile(QStringLiteral("Horn.wav"), "RIFF");
    const QString manual = TextFile(QStringLiteral("Manual.pdf"), "%PDF-1.4");
    const QString odd = TextFile(QStringLiteral("notes.xyz"));
    AddRow(QStringLiteral("Clips"), QStringLiteral("Horn"), horn, QStringLiteral("A"));
    AddRow(QStringLiteral("Documents"), QStringLiteral("Manual"), manual, QStringLiteral("Handbook"));
    AddRow(QStringLiteral("Documents"), QStringLiteral("Odd"), odd, QStringLiteral("Notes"));
    AddRow(QStringLiteral("Documents"), QStringLiteral("Gone"), folder.File(QStringLiteral("gone.pdf")), QStringLiteral("Lost"));
    AssociatingLauncher launcher;
    launcher.programs.insert(QStringLiteral(".wav"), QStringLiteral("player.desktop"));
    launcher.programs.insert(QStringLiteral(".pdf"), QStringLiteral("reader.desktop"));
    frmMedia& w = Open(2);

    w.cmdClipLaunch->click();
    EXPECT_EQ(launcher.opened, QStringList{horn});

    const auto choose = [&](const QString& title) {
        for (int i = 0; i < w.lstDocuments->topLevelItemCount(); ++i)
            if (w.lstDocuments->topLevelItem(i)->text(0) == title)
                w.lstDocuments->setCurrentItem(w.lstDocuments->topLevelItem(i));
    };
    choose(QStringLiteral("Manual"));
    w.cmdDocLaunch->click();
    EXPECT_EQ(launcher.opened, (QStringList{horn, manual}));

    // No program for its type, and a file that has gone: the warning each time.
    ScriptedPrompter prompts;
    prompts.ExpectColoured(QStringLiteral("Warning"), kNoProgram, Colour());
    prompts.ExpectColoured(QStringLiteral("Warning"), kNoProgram, Colour());
    prompts.ExpectColoured(QStringLiteral("Warning"), QStringLiteral("Unable to open selected file"), Colour());
    choose(QStringLiteral("Odd"));
    w.cmdDocLaunch->click();
    choose(QStringLiteral("Gone"));
    w.cmdDocLaunch->click();
    QFile::remove(horn);
    w.cmdClipLaunch->click();
    EXPECT_TRUE(prompts.AllShown());
    EXPECT_EQ(launcher.opened.size(), 2);

    // The desktop fails to start the program.
    launcher.openResult = false;
    prompts.ExpectColoured(QStringLiteral("Warning"),
                           QStringLiteral("Error loading document.\r\n\r\nCheck the file name, path and the document has an "
                                          "associated application installed on your machine."),
                           Colour());
    choose(QStringLiteral("Manual"));
    w.cmdDocLaunch->click();
    EXPECT_TRUE(prompts.AllShown());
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
            dialog.txtName->setText(QStringLiteral("Track plan"));
            dialog.cmdBrowse->click();
            dialog.cmdApply->click();
        });
        w.cmdDocNew->click();
    }
    EXPECT_EQ(Rows(w.lstDocuments), QStringList{QStringLiteral("Track plan|(none)|(none)|") + plan});
    ASSERT_NE(w.CurrentDocument(), nullptr);
    EXPECT_EQ(w.txtDocType->text(), QStringLiteral("(none)"));

    // Apply keeps the same document selected, with Apply off again.
    w.txtDocType->setText(QStringLiteral("Layout drawing"));
    w.txtDocDesc->setPlainText(QStringLiteral("Baseboard one"));
    EXPECT_TRUE(w.cmdDocApply->isEnabled());
    w.cmdDocApply->click();
    EXPECT_FALSE(w.cmdDocApply->isEnabled());
    EXPECT_EQ(w.lstDocuments->currentItem()->text(0), QStringLiteral("Track plan"));
    EXPECT_EQ(Rows(w.lstDocuments), QStringList{QStringLiteral("Track plan|Baseboard one|Layout drawing|") + plan});

    // A cancelled Browse keeps the path, so a later Apply does not wipe it.
    {
        ScriptedChooser chooser;
        chooser.ExpectFile(QString());
        w.cmdBrowseDoc->click();
    }
    EXPECT_EQ(w.txtDocPath->text(), plan);
    w.txtDocDesc->setPlainText(QStringLiteral("Baseboard two"));
    w.cmdDocApply->click();
    EXPECT_EQ(Db().Scalar(QStringLiteral("SELECT Trim(Path) FROM Documents")).toString(), plan);

    ScriptedPrompter prompts;
    prompts.ExpectColoured(QStringLiteral("Confirmation"), QStringLiteral("Are you sure you wish to remove this document?"),
                           Colour(), QStringLiteral("Yes"));
    w.cmdDocRemove->click();
    EXPECT_TRUE(prompts.AllShown());
    EXPECT_EQ(Db().Scalar(QStringLiteral("SELECT COUNT(*) FROM Documents")).toInt(), 0);
    EXPECT_TRUE(QFileInfo::exists(plan));
    EXPECT_FALSE(w.cmdDocRemove->isEnabled());
    EXPECT_FALSE(w.cmdDocLaunch->isEnabled());
    EXPECT_FALSE(w.txtDocDesc->isEnabled());
    EXPECT_FALSE(w.cmdBrowseDoc->isEnabled());
}

}  // namespace
