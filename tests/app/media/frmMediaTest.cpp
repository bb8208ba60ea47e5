// The media manager's photographs tab: the list and its default photograph,
// the preview, browsing for another picture, adding and removing.
#include "MediaFixture.h"

#include "data/CPhotograph.h"
#include "media/frmAddPhoto.h"
#include "media/frmMedia.h"
#include "media/frmShowPennet.h"
#include "platform/sys/ProgramFolder.h"
#include "session/frmError.h"
#include "support/Child.h"
#include "support/RealInput.h"

#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

using testsupport::Child;

using testsupport::ScriptedChooser;
using testsupport::ScriptedModalRunner;
using testsupport::ScriptedPrompter;

namespace {

// Drives the photographs tab of a real frmMedia through its named child widgets. A test stores
// photographs with AddPhotograph, calls Open so that the form reads them, and then acts with
// Choose, Tick or button clicks. Results are mostly compared twice, once in the list through
// Listed and once in the database through StoredPhotographs, because a change may reach one and
// miss the other. Session's MediaChangedMark is shared state, so a test clears it before a step
// whose effect on it matters.
class frmMediaTest : public testsupport::MediaFixture {
protected:
    // Replaces any form from an earlier call, so a test can reopen after changing the table. The
    // start tab and the item are set before show, and the other helpers need this call first
    // because they dereference window.
    frmMedia& Open(int tab = 0)
    {
        window = std::make_unique<frmMedia>();
        window->SetStartTab(tab);
        window->SetPennet(item);
        window->show();
        return *window;
    }
    // Compares the title in column 1 exactly and returns the first match. A missing title records
    // a failure and gives null, which Tick dereferences at once, so pass it titles known to be
    // listed.
    QTreeWidgetItem* Row(const QString& title)
    {
        for (int i = 0; i < Child<QTreeWidget>(*window, "lstPhotos")->topLevelItemCount(); ++i)
            if (Child<QTreeWidget>(*window, "lstPhotos")->topLevelItem(i)->text(1) == title)
                return Child<QTreeWidget>(*window, "lstPhotos")->topLevelItem(i);
        ADD_FAILURE() << "no row " << title.toStdString();
        return nullptr;
    }
    void Choose(const QString& title)
    {
        testsupport::ClickRow(Child<QTreeWidget>(*window, "lstPhotos"), Row(title), 1);
    }
    // Sets the check state in the item instead of clicking the box. Qt reports a change only when
    // the state differs, so ticking a row that is already ticked would not reach the form.
    void Tick(const QString& title, bool on) { Row(title)->setCheckState(0, on ? Qt::Checked : Qt::Unchecked); }
    // The list's rows as "title:ticked".
    QStringList Listed()
    {
        // Rows are taken in display order, so a comparison with this list checks sorting as well
        // as ticks. A row gets its suffix from the check box alone, in the same form as
        // StoredPhotographs, and one expected list can serve for both.
        QStringList rows;
        for (int i = 0; i < Child<QTreeWidget>(*window, "lstPhotos")->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* row = Child<QTreeWidget>(*window, "lstPhotos")->topLevelItem(i);
            rows << row->text(1) + (row->checkState(0) == Qt::Checked ? QStringLiteral(":default") : QString());
        }
        return rows;
    }
    void AddThree(const QString& defaultTitle)
    {
        // The insertion order C, A, B differs from the title order, so an expected A, B, C shows
        // that the list sorts. At most one row becomes the default, and a title outside the three
        // would leave none.
        for (const char* title : {"C", "A", "B"})
            AddPhotograph(itemId, QLatin1String(title), Picture(QLatin1String(title) + QStringLiteral(".bmp"), 40, 30),
                          defaultTitle == QLatin1String(title));
    }
    // Adds a photograph through the add dialog with a chosen file.
    void AddThroughDialog(const QString& name, const QString& file, const QString& description = QString())
    {
        // The chooser and the runner must exist before the click on cmdPhotoNew, since the dialog
        // runs inside that click. The lambda may capture the arguments by reference for the same
        // reason: it has finished before they go out of scope.
        ScriptedChooser chooser;
        chooser.ExpectFile(file);
        ScriptedModalRunner runner;
        runner.Expect(QStringLiteral("frmAddPhoto"), [&](QDialog& d) {
            auto& dialog = static_cast<frmAddPhoto&>(d);
            Child<QLineEdit>(dialog, "txtPhotoName")->setText(name);
            Child<QPlainTextEdit>(dialog, "txtDescription")->setPlainText(description);
            // Browse takes the file queued in the chooser, and it comes before Apply so that the
            // dialog has a path when it stores the photograph.
            Child<QPushButton>(dialog, "cmdBrowse")->click();
            Child<QPushButton>(dialog, "cmdApply")->click();
        });
        Child<QPushButton>(*window, "cmdPhotoNew")->click();
    }

    // Null until Open is called. As a member of the derived class it is destroyed before the
    // members of MediaFixture.
    std::unique_ptr<frmMedia> window;
};

TEST_F(frmMediaTest, TheFirstPhotographAddedBecomesTheDefaultAndMarksTheMediaChanged)
{
    frmMedia& w = Open();
    // With no photographs, the controls that act on a selected one are disabled, and New is the
    // way in.
    EXPECT_EQ(Child<QTreeWidget>(w, "lstPhotos")->topLevelItemCount(), 0);
    EXPECT_FALSE(Child<QPushButton>(w, "cmdPhotoRemove")->isEnabled());
    EXPECT_FALSE(Child<QPushButton>(w, "cmdDisplay")->isEnabled());
    EXPECT_FALSE(Child<QPlainTextEdit>(w, "txtDescription")->isEnabled());
    EXPECT_FALSE(Child<QPushButton>(w, "cmdBrowsePhoto")->isEnabled());
    EXPECT_TRUE(Child<QPushButton>(w, "cmdPhotoNew")->isEnabled());

    // The proposed name is the item's title with backticks for apostrophes.
    {
        ScriptedModalRunner runner;
        runner.Expect(QStringLiteral("frmAddPhoto"), [](QDialog& d) {
            auto& dialog = static_cast<frmAddPhoto&>(d);
            EXPECT_EQ(Child<QLineEdit>(dialog, "txtPhotoName")->text(), QStringLiteral("Stephenson`s Rocket"));
            EXPECT_EQ(dialog.Caption(), QStringLiteral("Add Photograph"));
            Child<QPushButton>(dialog, "cmdClose")->click();
        });
        Child<QPushButton>(w, "cmdPhotoNew")->click();
    }
    // Closing the add dialog without Apply stores nothing and leaves the mark clear.
    EXPECT_TRUE(StoredPhotographs().isEmpty());
    EXPECT_FALSE(Session::Current().MediaChangedMark);

    // The name is typed with a space at each end, and the list shows it without them.
    AddThroughDialog(QStringLiteral(" Side view "), Picture(QStringLiteral("side.bmp"), 80, 60));
    EXPECT_EQ(StoredPhotographs(), QStringList{QStringLiteral("Side view:default")});
    EXPECT_TRUE(Session::Current().MediaChangedMark);
    EXPECT_EQ(Listed(), QStringList{QStringLiteral("Side view:default")});
    // A description left empty is stored as "(none)", and so are the notes, which the script never
    // fills in. Joining both columns with a bar checks them in one comparison.
    EXPECT_EQ(Stored(QStringLiteral(
                         "SELECT Trim(PhotoDescription) || '|' || Trim(Notes) FROM Photographs WHERE PennetID = ?"))
                  .toString(),
              QStringLiteral("(none)|(none)"));
    EXPECT_TRUE(Child<QPushButton>(w, "cmdPhotoRemove")->isEnabled());
    EXPECT_TRUE(Child<QPlainTextEdit>(w, "txtDescription")->isEnabled());

    // A second photograph leaves the first the default and the mark alone.
    Session::Current().MediaChangedMark = false;
    AddThroughDialog(QStringLiteral("Cab"), Picture(QStringLiteral("cab.bmp"), 80, 60), QStringLiteral("Footplate"));
    // Cab was added second but comes first, in title order, and the default stays with Side view.
    EXPECT_EQ(StoredPhotographs(), (QStringList{QStringLiteral("Cab"), QStringLiteral("Side view:default")}));
    EXPECT_EQ(Listed(), (QStringList{QStringLiteral("Cab"), QStringLiteral("Side view:default")}));
    EXPECT_EQ(Child<QTreeWidget>(w, "lstPhotos")->topLevelItem(0)->text(2), QStringLiteral("Footplate"));
    EXPECT_FALSE(Session::Current().MediaChangedMark);
}

TEST_F(frmMediaTest, TickingMakesTheOnlyDefaultAndATickCannotBeTakenAway)
{
    AddThree(QStringLiteral("A"));
    Open();
    EXPECT_EQ(Listed(), (QStringList{QStringLiteral("A:default"), QStringLiteral("B"), QStringLiteral("C")}));

    // A tick is stored at once, without Apply, and takes the default away from A in the same step.
    Tick(QStringLiteral("C"), true);
    EXPECT_EQ(Listed(), (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C:default")}));
    EXPECT_EQ(StoredPhotographs(),
              (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C:default")}));
    EXPECT_TRUE(Session::Current().MediaChangedMark);

    // Unticking the default with several rows is refused: list and database agree.
    Session::Current().MediaChangedMark = false;
    // The item really does become unticked for a moment. The form then has to put the tick back,
    // or the item would have no default photograph.
    Tick(QStringLiteral("C"), false);
    EXPECT_EQ(Listed(), (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C:default")}));
    EXPECT_EQ(StoredPhotographs(),
              (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C:default")}));
    EXPECT_FALSE(Session::Current().MediaChangedMark);

    // The current photograph follows its row's tick, so its next Apply keeps the database right.
    Choose(QStringLiteral("A"));
    // The default moves from C to B while A is the selected photograph. Saving A's description
    // afterwards must not disturb that, so B has to remain the sole default.
    Tick(QStringLiteral("B"), true);
    Child<QPlainTextEdit>(*window, "txtDescription")->setPlainText(QStringLiteral("Front"));
    Child<QPushButton>(*window, "cmdPhotoApply")->click();
    EXPECT_EQ(StoredPhotographs(),
              (QStringList{QStringLiteral("A"), QStringLiteral("B:default"), QStringLiteral("C")}));
}

TEST_F(frmMediaTest, ASinglePhotographKeepsItsTickWithoutTheMark)
{
    AddPhotograph(itemId, QStringLiteral("Only"), Picture(QStringLiteral("only.bmp"), 10, 10), true);
    Open();
    // There is no other row to take the default, so the tick returns and nothing counts as
    // changed.
    Tick(QStringLiteral("Only"), false);
    EXPECT_EQ(Listed(), QStringList{QStringLiteral("Only:default")});
    EXPECT_EQ(StoredPhotographs(), QStringList{QStringLiteral("Only:default")});
    EXPECT_FALSE(Session::Current().MediaChangedMark);
}

TEST_F(frmMediaTest, RemovingTheDefaultHandsItToTheFirstRemainingPhotographByTitle)
{
    struct Case {
        const char* defaultTitle;
        const char* removed;
        QStringList after;
    };
    // In the first case B goes and A takes over, in the second A goes and B takes over. In the
    // third C goes, which was not the default, so A keeps it.
    const Case cases[] = {
        {"B", "B", {QStringLiteral("A:default"), QStringLiteral("C")}},
        {"A", "A", {QStringLiteral("B:default"), QStringLiteral("C")}},
        {"A", "C", {QStringLiteral("A:default"), QStringLiteral("B")}},
    };
    for (const Case& c : cases) {
        // Each case adds the same three titles, so the rows left by the one before must go first.
        // Open then builds a new form from the fresh rows.
        Db().Execute(QStringLiteral("DELETE FROM Photographs"));
        AddThree(QLatin1String(c.defaultTitle));
        Open();
        Session::Current().MediaChangedMark = false;
        Choose(QLatin1String(c.removed));
        ScriptedPrompter prompts;
        prompts
            .ExpectColoured(QStringLiteral("Confirmation"),
                            QStringLiteral("Are you sure you wish to remove this photograph?"), Colour(),
                            QStringLiteral("Yes"))
            .WithButtons({QStringLiteral("Yes"), QStringLiteral("No")});
        Child<QPushButton>(*window, "cmdPhotoRemove")->click();
        EXPECT_TRUE(prompts.AllShown());
        EXPECT_EQ(StoredPhotographs(), c.after) << c.removed;
        EXPECT_EQ(Listed(), c.after) << c.removed;
        // The mark is expected in the first two cases, where the default itself was removed, and
        // not in the third.
        EXPECT_EQ(Session::Current().MediaChangedMark, QLatin1String(c.defaultTitle) == QLatin1String(c.removed))
            << c.removed;
        // The picture file stays.
        EXPECT_TRUE(QFileInfo::exists(folder.File(QLatin1String(c.removed) + QStringLiteral(".bmp"))));
    }
}

TEST_F(frmMediaTest, NoToRemovingTheDefaultRemovesNothingButMarksAndTheLastRemovalEmptiesTheTab)
{
    AddPhotograph(itemId, QStringLiteral("Only"), Picture(QStringLiteral("only.bmp"), 10, 10), true);
    Open();
    ScriptedPrompter prompts;
    // The answers are used in order: the first click on Remove gets No and the second gets Yes.
    prompts.ExpectColoured(QStringLiteral("Confirmation"),
                           QStringLiteral("Are you sure you wish to remove this photograph?"), Colour(),
                           QStringLiteral("No"));
    prompts.ExpectColoured(QStringLiteral("Confirmation"),
                           QStringLiteral("Are you sure you wish to remove this photograph?"), Colour(),
                           QStringLiteral("Yes"));
    Child<QPushButton>(*window, "cmdPhotoRemove")->click();
    EXPECT_EQ(StoredPhotographs(), QStringList{QStringLiteral("Only:default")});
    // The mark is set although the answer was No and the photograph is still stored.
    EXPECT_TRUE(Session::Current().MediaChangedMark);
    Child<QPushButton>(*window, "cmdPhotoRemove")->click();
    EXPECT_TRUE(prompts.AllShown());
    EXPECT_TRUE(StoredPhotographs().isEmpty());
    EXPECT_EQ(Child<QTreeWidget>(*window, "lstPhotos")->topLevelItemCount(), 0);
    // The disabled state also covers the last click of this test, because QAbstractButton::click()
    // does nothing on a disabled button.
    EXPECT_FALSE(Child<QPushButton>(*window, "cmdPhotoRemove")->isEnabled());
    EXPECT_FALSE(Child<QPushButton>(*window, "cmdDisplay")->isEnabled());
    EXPECT_FALSE(Child<QLineEdit>(*window, "txtPath")->isEnabled());
    EXPECT_FALSE(window->PreviewShown());
    // Nothing is selected any more: a further Remove does nothing.
    Child<QPushButton>(*window, "cmdPhotoRemove")->click();
}

TEST_F(frmMediaTest, ThePreviewFitsThePictureIntoItsBoxAndShowsNoMessage)
{
    // The stand-by picture's own size, for a file that has gone.
    const QSize standBy = QImageReader(platform::sys::ProgramFile(CPhotograph::StandByPicturePath())).size();
    // The expected rectangle of the missing file is worked out from this size. An invalid QSize is
    // -1 by -1 and would make that expectation meaningless, so the test stops here.
    ASSERT_TRUE(standBy.isValid());
    struct Case {
        const char* title;
        QString path;
        QRectF preview;  // twips in the preview area; empty for no picture
    };
    // The box is 4155 by 3105 twips, at 15 twips to the pixel, and the picture is centred in it.
    // The 1000x300 picture shrinks to 269x81 pixels, or 4035x1215 twips, which leaves (4155 -
    // 4035) / 2 = 60 at the left and (3105 - 1215) / 2 = 945 at the top. The 100x50 picture keeps
    // its 1500x750 twips, since small pictures are not enlarged.
    const Case cases[] = {
        {"a 800x600", Picture(QStringLiteral("wide.bmp"), 800, 600), QRectF(315, 232.5, 3525, 2640)},
        {"b 1000x300", Picture(QStringLiteral("long.bmp"), 1000, 300), QRectF(60, 945, 4035, 1215)},
        {"c 4000x1000", Picture(QStringLiteral("panorama.bmp"), 4000, 1000), QRectF(60, 1050, 4035, 1005)},
        {"d 100x50", Picture(QStringLiteral("small.bmp"), 100, 50), QRectF(1327.5, 1177.5, 1500, 750)},
        {"e empty", TextFile(QStringLiteral("empty.jpg"), QByteArray()), QRectF()},
        {"f text", TextFile(QStringLiteral("notes.jpg")), QRectF()},
        {"g missing", folder.File(QStringLiteral("gone/away.jpg")),
         QRectF((4155 - standBy.width() * 15) / 2.0, (3105 - standBy.height() * 15) / 2.0, standBy.width() * 15,
                standBy.height() * 15)},
    };
    for (const Case& c : cases)
        AddPhotograph(itemId, QLatin1String(c.title), c.path, false);
    ScriptedPrompter prompts;  // no message at all
    Open();
    for (const Case& c : cases) {
        Choose(QLatin1String(c.title));
        EXPECT_EQ(window->PreviewTwips(), c.preview) << c.title;
        // The empty file and the text file show no picture. The missing file counts as shown,
        // because the stand-by picture takes its place.
        EXPECT_EQ(window->PreviewShown(), !c.preview.isEmpty()) << c.title;
    }
    EXPECT_TRUE(prompts.Shown().isEmpty());
}

TEST_F(frmMediaTest, BrowsingTakesOnlyAPictureWhosePathFitsAndApplyStoresIt)
{
    const QString first = Picture(QStringLiteral("first.bmp"), 20, 20);
    AddPhotograph(itemId, QStringLiteral("Front"), first, true);
    Open();
    const QString stored = QStringLiteral("SELECT Trim(Path) FROM Photographs WHERE PennetID = ?");

    // Cancelled: nothing changes, not even the mark.
    {
        ScriptedChooser chooser;
        // An empty path stands for a cancelled file dialog.
        chooser.ExpectFile(QString());
        Child<QPushButton>(*window, "cmdBrowsePhoto")->click();
        EXPECT_EQ(chooser.FileChoices().value(0).title, QStringLiteral("Open Photograph Image"));
        EXPECT_EQ(chooser.FileChoices().value(0).initialPath, QStringLiteral("*.bmp;*.gif;*.jpg;*.png;*.jpeg"));
        EXPECT_TRUE(chooser.FileChoices().value(0).ignoreCase);
    }
    EXPECT_EQ(Child<QLineEdit>(*window, "txtPath")->text(), first);
    EXPECT_FALSE(Child<QPushButton>(*window, "cmdPhotoApply")->isEnabled());
    EXPECT_FALSE(Session::Current().MediaChangedMark);

    // Not a picture, then a path of 256 characters: each refused, the path stays.
    {
        ScriptedChooser chooser;
        // One file is used by each click on Browse, so the text file meets the format warning and
        // the long path meets the path error.
        chooser.ExpectFile(TextFile(QStringLiteral("letter.jpg")));
        chooser.ExpectFile(LongPicturePath(256));
        ScriptedPrompter prompts;
        prompts.ExpectColoured(QStringLiteral("Warning"), QStringLiteral("Invalid picture format"), Colour())
            .WithButtons({QStringLiteral("OK")});
        prompts.ExpectColoured(QStringLiteral("Path Error"),
                               QStringLiteral("File name path cannot be greater than 255 characters."), Colour());
        Child<QPushButton>(*window, "cmdBrowsePhoto")->click();
        EXPECT_FALSE(Child<QPushButton>(*window, "cmdPhotoApply")->isEnabled());
        Child<QPushButton>(*window, "cmdBrowsePhoto")->click();
        EXPECT_TRUE(prompts.AllShown());
    }
    EXPECT_EQ(Child<QLineEdit>(*window, "txtPath")->text(), first);
    // The photograph in memory is checked as well as the text box. If it had taken a refused path,
    // a later Apply could store it.
    EXPECT_EQ(window->CurrentPhotograph()->Path(), first);
    EXPECT_FALSE(Child<QPushButton>(*window, "cmdPhotoApply")->isEnabled());

    // A picture whose path is exactly 255 characters is taken, previewed and stored by Apply.
    const QString longest = LongPicturePath(255);
    {
        ScriptedChooser chooser;
        chooser.ExpectFile(longest);
        Child<QPushButton>(*window, "cmdBrowsePhoto")->click();
    }
    EXPECT_EQ(Child<QLineEdit>(*window, "txtPath")->text(), longest);
    EXPECT_TRUE(Child<QPushButton>(*window, "cmdPhotoApply")->isEnabled());
    // Browsing sets the mark before anything is saved; the stored path changes with Apply.
    EXPECT_TRUE(Session::Current().MediaChangedMark);  // the row is ticked
    // A side of 60 twips is 4 pixels at 15 twips each.
    EXPECT_EQ(window->PreviewTwips().size(), QSizeF(60, 60));
    EXPECT_EQ(Stored(stored).toString(), first);
    Child<QPushButton>(*window, "cmdPhotoApply")->click();
    EXPECT_EQ(Stored(stored).toString(), longest);
    EXPECT_FALSE(Child<QPushButton>(*window, "cmdPhotoApply")->isEnabled());
}

TEST_F(frmMediaTest, AnEditNotAppliedIsDroppedAndApplyUpdatesTheDescriptionColumn)
{
    AddThree(QStringLiteral("A"));
    Open();
    Choose(QStringLiteral("B"));
    Child<QPlainTextEdit>(*window, "txtDescription")->setPlainText(QStringLiteral("Lost edit"));
    EXPECT_TRUE(Child<QPushButton>(*window, "cmdPhotoApply")->isEnabled());
    // Selecting another photograph discards the pending text and disables Apply again.
    Choose(QStringLiteral("C"));
    EXPECT_FALSE(Child<QPushButton>(*window, "cmdPhotoApply")->isEnabled());
    Choose(QStringLiteral("B"));
    EXPECT_NE(Child<QPlainTextEdit>(*window, "txtDescription")->toPlainText(), QStringLiteral("Lost edit"));
    Child<QPlainTextEdit>(*window, "txtDescription")->setPlainText(QStringLiteral("Smokebox door"));
    Child<QPushButton>(*window, "cmdPhotoApply")->click();
    EXPECT_EQ(Row(QStringLiteral("B"))->text(2), QStringLiteral("Smokebox door"));
    EXPECT_EQ(Db().Scalar(QStringLiteral("SELECT Trim(PhotoDescription) FROM Photographs WHERE Trim(Title) = 'B'"))
                  .toString(),
              QStringLiteral("Smokebox door"));
    // Searches all rows, so it would also find the dropped text if the change of selection had
    // saved it under another title.
    EXPECT_EQ(
        Db().Scalar(QStringLiteral("SELECT COUNT(*) FROM Photographs WHERE PhotoDescription LIKE 'Lost%'")).toInt(), 0);
}

TEST_F(frmMediaTest, FullscreenImageShowsTheViewerOnlyForAPictureThatLoads)
{
    AddPhotograph(itemId, QStringLiteral("A"), Picture(QStringLiteral("a.bmp"), 300, 200), true);
    AddPhotograph(itemId, QStringLiteral("B"), folder.File(QStringLiteral("gone.bmp")), false);
    Open();
    {
        ScriptedModalRunner runner;
        runner.Expect(QStringLiteral("frmShowPennet"), [](QDialog& d) {
            auto& viewer = static_cast<frmShowPennet&>(d);
            EXPECT_TRUE(viewer.PhotoValid());
            Child<QToolButton>(viewer, "cmdZoomIn")->click();
            // The viewer has to be the active window for the key to reach it. A QDialog normally
            // closes on Escape, so staying visible shows that the viewer ignores the key.
            testsupport::ActivateWindow(&viewer);
            testsupport::Key(Qt::Key_Escape);  // no keyboard commands
            EXPECT_TRUE(viewer.isVisible());
            // Closing the viewer ends its modal run, which lets the click on cmdDisplay return.
            testsupport::Click(Child<QLabel>(viewer, "lblClose"));
        });
        Child<QPushButton>(*window, "cmdDisplay")->click();
        EXPECT_EQ(runner.Shown(), 1);
    }
    EXPECT_EQ(frmShowPennet::Loaded(), nullptr) << "unloaded after its display";

    Choose(QStringLiteral("B"));
    ScriptedPrompter prompts;
    prompts.ExpectColoured(
        QStringLiteral("Warning"),
        QStringLiteral(
            "Error loading image file.\r\n\r\nCheck the file name, path and image format is correct.\r\n\r\n") +
            folder.File(QStringLiteral("gone.bmp")) +
            QStringLiteral(" (the file is not there; Find Moved Files in the Items menu looks for it)"),
        Colour());
    ScriptedModalRunner none;  // the viewer is not shown
    Child<QPushButton>(*window, "cmdDisplay")->click();
    EXPECT_TRUE(prompts.AllShown());
    EXPECT_EQ(none.Shown(), 0);
    // A failed display can leave the viewer loaded but hidden, so it is unloaded here and does not
    // carry over into another test.
    frmShowPennet::Unload();
}

}  // namespace
