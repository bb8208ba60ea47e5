// The add-photograph, add-clip and add-document dialogs: the Save rule, the
// name's apostrophes, Browse and its refusals, the preview and the duplicate check.
#include "MediaFixture.h"

#include "common/uscTitleBar.h"
#include "media/frmAddClip.h"
#include "media/frmAddDoc.h"
#include "media/frmAddPhoto.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/TypingLimit.h"
#include "support/Child.h"
#include "support/RealInput.h"

#include <QFrame>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using testsupport::Child;

using testsupport::ScriptedChooser;
using testsupport::ScriptedModalRunner;
using testsupport::ScriptedPrompter;

namespace {

// Drives the photograph, clip and document dialogs through their own widgets, while scripted
// objects answer the file chooser, the message prompts and the modal loop. A test builds a dialog
// for an item, usually fills in the name, and passes Show a step that runs while the dialog is up.
// Choosers and prompts are queued before the click that uses them, in the order the dialog will
// ask. The outcome is read from ChangesMade after Show returns, which works because the test owns
// the dialog and it outlives the modal run. AddMedia writes rows straight to the database so that
// the duplicate check has titles to find.
class frmAddMediaTest : public testsupport::MediaFixture {
protected:
    // Shows the dialog as the media manager does; the step acts on it while it is up.
    template <typename Dialog>
    void Show(Dialog& dialog, const std::function<void(Dialog&)>& step)
    {
        // The expectation must be queued before RunModal, because the step runs inside that call.
        // The lambdas capture by reference, which holds since RunModal returns before they go out
        // of scope.
        ScriptedModalRunner runner;
        // The name is read at run time, so a dialog passed as its base class is still matched by
        // its own object name. The cast is unchecked and relies on the runner handing back the
        // dialog that was given to RunModal.
        runner.Expect(dialog.objectName(), [&](QDialog& d) { step(static_cast<Dialog&>(d)); });
        platform::ui::RunModal(dialog);
    }
    void AddMedia(const QString& table, qint64 pennet, const QString& title)
    {
        auto row = Db().NewRow(table);
        row.Set(QStringLiteral("PennetID"), pennet);
        // The title is padded to 50 characters, so "Cab" is stored as 3 letters and 47 blanks. The
        // duplicate check has to match a typed name in spite of that padding.
        row.Set(QStringLiteral("Title"), title.leftJustified(50));
        row.Set(QStringLiteral("Path"), QStringLiteral("/x"));
        row.Update();
    }
};

TEST_F(frmAddMediaTest, SaveNeedsANameAndAPathAndATypedApostropheIsSwallowed)
{
    const QString picture = Picture(QStringLiteral("cab.jpg"), 50, 40);
    frmAddPhoto dialog(static_cast<qint32>(itemId));
    Child<QLineEdit>(dialog, "txtPhotoName")->setText(QStringLiteral("   "));
    Show<frmAddPhoto>(dialog, [&](frmAddPhoto& d) {
        EXPECT_FALSE(Child<QPushButton>(d, "cmdApply")->isEnabled());
        EXPECT_TRUE(Child<QLineEdit>(d, "txtPath")->isReadOnly());
        // isVisibleTo asks whether the notes box would show whenever the dialog does, so it tests
        // the box's own hidden state and not that of its parents.
        EXPECT_FALSE(Child<QPlainTextEdit>(d, "txtNotes")->isVisibleTo(&d));
        Child<QLineEdit>(d, "txtPhotoName")->clear();
        // Real key presses are needed here: the apostrophe is dropped as it is typed, and setText
        // would not send any keys. Focus decides which box receives them.
        testsupport::Focus(Child<QLineEdit>(d, "txtPhotoName"));
        testsupport::Type(QStringLiteral("Driver's cab"));
        EXPECT_EQ(Child<QLineEdit>(d, "txtPhotoName")->text(), QStringLiteral("Drivers cab"));
        // The same text goes into the description, where the apostrophe stays: the rule belongs to
        // the name alone.
        testsupport::Focus(Child<QPlainTextEdit>(d, "txtDescription"));
        testsupport::Type(QStringLiteral("Driver's side"));
        EXPECT_EQ(Child<QPlainTextEdit>(d, "txtDescription")->toPlainText(), QStringLiteral("Driver's side"));
        EXPECT_FALSE(Child<QPushButton>(d, "cmdApply")->isEnabled()) << "no file yet";
        ScriptedChooser chooser;
        chooser.ExpectFile(picture);
        Child<QPushButton>(d, "cmdBrowse")->click();
        // value(0) gives an empty record if the chooser was not asked, so the checks below fail
        // instead of reading past the end. The const reference keeps the returned copy alive.
        const auto& choice = chooser.FileChoices().value(0);
        EXPECT_EQ(choice.title, QStringLiteral("Open Item Image"));
        EXPECT_EQ(choice.initialPath, QStringLiteral("*.bmp;*.gif;*.jpg;*.png;*.jpeg"));
        EXPECT_TRUE(choice.ignoreCase);
        EXPECT_EQ(Child<QLineEdit>(d, "txtPath")->text(), picture);
        EXPECT_TRUE(Child<QPushButton>(d, "cmdApply")->isEnabled());
        // The path is valid by now, so this isolates the name half of the Save rule: a name of
        // blanks alone counts as no name.
        Child<QLineEdit>(d, "txtPhotoName")->setText(QStringLiteral("  "));
        EXPECT_FALSE(Child<QPushButton>(d, "cmdApply")->isEnabled());
        Child<QLineEdit>(d, "txtPhotoName")->setText(QStringLiteral("Cab"));
        Child<QPushButton>(d, "cmdApply")->click();
    });
    EXPECT_TRUE(dialog.ChangesMade());
    // The dialog stores nothing itself.
    EXPECT_TRUE(StoredPhotographs().isEmpty());
}

TEST_F(frmAddMediaTest, ThePhotographDialogRefusesANonPictureAndALongPathAndIgnoresAMissingFile)
{
    const QString first = Picture(QStringLiteral("first.bmp"), 10, 10);
    frmAddPhoto dialog(static_cast<qint32>(itemId));
    Child<QLineEdit>(dialog, "txtPhotoName")->setText(QStringLiteral("Front"));
    Show<frmAddPhoto>(dialog, [&](frmAddPhoto& d) {
        ScriptedChooser chooser;
        chooser.ExpectFile(first);
        // A text file with a .jpg name: the extension alone does not make it a picture.
        chooser.ExpectFile(TextFile(QStringLiteral("letter.jpg")));
        // 256 is the shortest length that breaks the limit of 255.
        chooser.ExpectFile(LongPicturePath(256));
        chooser.ExpectFile(folder.File(QStringLiteral("missing.jpg")));
        chooser.ExpectFile(QStringLiteral("   "));
        ScriptedPrompter prompts;
        // Five files are chosen but only two warnings are queued, for the second and third. The
        // missing file and the blank path are passed over without a message.
        prompts.ExpectColoured(QStringLiteral("Warning"), QStringLiteral("Invalid picture format"), Colour())
            .WithButtons({QStringLiteral("OK")});
        prompts
            .ExpectColoured(QStringLiteral("Path Error"),
                            QStringLiteral("File name path cannot be greater than 255 characters."), Colour())
            .WithButtons({QStringLiteral("OK")});
        // The first pass takes the picture; the four after it must all leave that path in the box.
        for (int i = 0; i < 5; ++i) {
            Child<QPushButton>(d, "cmdBrowse")->click();
            EXPECT_EQ(Child<QLineEdit>(d, "txtPath")->text(), first) << "browse " << i;
            // After the refused picture Save is off although name and path are both still filled
            // in, so the refusal switches it off apart from the text rule.
            if (i == 1) {
                EXPECT_FALSE(Child<QPushButton>(d, "cmdApply")->isEnabled());
            }
        }
        EXPECT_TRUE(prompts.AllShown());
        Child<QPushButton>(d, "cmdClose")->click();
    });
    EXPECT_FALSE(dialog.ChangesMade());
}

TEST_F(frmAddMediaTest, ThePreviewShrinksByHeightThenWidthAndNeverEnlarges)
{
    struct Case {
        int width, height;
        QSizeF shown;  // twips
    };
    // Sizes are pixels at 15 twips each, and the results fit a box of 289 by 185. 1000x300 is
    // first cut to height 185, about 617 wide, then to width 289, which gives 300 * 289 / 1000 =
    // 86.7, shown as 87. 200x500 needs only the height step, 200 * 185 / 500 = 74, and 100x80
    // already fits.
    const Case cases[] = {
        {1000, 150, QSizeF(289 * 15, 43 * 15)},
        {200, 500, QSizeF(74 * 15, 185 * 15)},
        {1000, 300, QSizeF(289 * 15, 87 * 15)},
        {100, 80, QSizeF(100 * 15, 80 * 15)},
    };
    frmAddPhoto dialog(static_cast<qint32>(itemId));
    // One dialog shows all the pictures in turn, so a size left over from the one before would be
    // caught. The last one also sets what the failed load below has to keep.
    for (const Case& c : cases) {
        dialog.DisplaySelectedPhotograph(
            Picture(QStringLiteral("p%1x%2.bmp").arg(c.width).arg(c.height), c.width, c.height));
        EXPECT_EQ(dialog.PreviewTwips(), QRectF(QPointF(0, 0), c.shown)) << c.width << "x" << c.height;
        // The frame lies one pixel outside the picture on every side: a 289x43 preview gets a
        // 291x45 frame placed one pixel up and to the left.
        EXPECT_EQ(Child<QFrame>(dialog, "shpFrame")->geometry(),
                  QRect(Child<QFrame>(dialog, "pctImage")->x() - 1, Child<QFrame>(dialog, "pctImage")->y() - 1,
                        qRound(c.shown.width() / 15) + 2, qRound(c.shown.height() / 15) + 2));
    }
    // A picture that cannot be loaded keeps what the preview showed.
    ScriptedPrompter prompts;
    prompts.ExpectColoured(
        QStringLiteral("Warning"),
        QStringLiteral(
            "Error loading image file.\r\n\r\nCheck the file name, path and image format is correct.\r\n\r\n") +
            folder.File(QStringLiteral("gone.bmp")) +
            QStringLiteral(" (the file is not there; Find Moved Files in the Items menu looks for it)"),
        Colour());
    dialog.DisplaySelectedPhotograph(folder.File(QStringLiteral("gone.bmp")));
    EXPECT_TRUE(prompts.AllShown());
    // Still the 100x80 picture of the last case: 100 * 15 by 80 * 15 twips.
    EXPECT_EQ(dialog.PreviewTwips(), QRectF(0, 0, 1500, 1200));
}

TEST_F(frmAddMediaTest, ADuplicateTitleOfTheSameKindAndItemIsRefusedWhateverItsCaseAndBlanks)
{
    const qint64 otherItem = AddItem(QStringLiteral("Puffing Billy"));
    // One title of each kind for the item under test, and "Tender" for another item, so that a
    // match on title alone can be told from one on title, kind and item.
    AddMedia(QStringLiteral("Photographs"), itemId, QStringLiteral("Cab"));
    AddMedia(QStringLiteral("Clips"), itemId, QStringLiteral("Whistle"));
    AddMedia(QStringLiteral("Documents"), itemId, QStringLiteral("Manual"));
    AddMedia(QStringLiteral("Photographs"), otherItem, QStringLiteral("Tender"));
    const QString file = TextFile(QStringLiteral("any.bin"));
    const QString picture = Picture(QStringLiteral("any.bmp"), 8, 8);

    struct Case {
        const char* kind;
        QString name;
        bool refused;
    };
    // "  cAB " loses its outer blanks and its case and then equals the stored "Cab". "Manual 2"
    // only begins like a stored title, so it passes.
    const Case cases[] = {
        {"photograph", QStringLiteral("  cAB "), true},
        {"photograph", QStringLiteral("Tender"), false},  // another item's
        {"photograph", QStringLiteral("Whistle"), false},  // a clip's
        {"clip", QStringLiteral("WHISTLE"), true},
        {"clip", QStringLiteral("Cab"), false},
        {"document", QStringLiteral(" manual"), true},
        {"document", QStringLiteral("Manual 2"), false},
    };
    for (const Case& c : cases) {
        const QString kind = QLatin1String(c.kind);
        std::unique_ptr<frmAddMedia> dialog;
        if (kind == QLatin1String("photograph"))
            dialog = std::make_unique<frmAddPhoto>(static_cast<qint32>(itemId));
        else if (kind == QLatin1String("clip"))
            dialog = std::make_unique<frmAddClip>(static_cast<qint32>(itemId));
        else
            dialog = std::make_unique<frmAddDoc>(static_cast<qint32>(itemId));
        ScriptedPrompter prompts;
        // An accepted name queues no prompt. The message carries the kind, so each dialog has to
        // name its own.
        if (c.refused)
            prompts.ExpectColoured(QStringLiteral("Information"),
                                   QStringLiteral("The title for this %1 already exists for this item.").arg(kind),
                                   Colour());
        Show<frmAddMedia>(*dialog, [&](frmAddMedia& d) {
            d.SetName(c.name);
            ScriptedChooser chooser;
            chooser.ExpectFile(kind == QLatin1String("photograph") ? picture : file);
            Child<QPushButton>(d, "cmdBrowse")->click();
            Child<QPushButton>(d, "cmdApply")->click();
            // A refusal leaves the dialog up for another try, while an accepted Save closes it.
            EXPECT_EQ(d.isVisible(), c.refused) << c.kind << " " << c.name.toStdString();
            // A refused dialog is still open and has to be closed by the step. Closing from the
            // title bar must not count as a change, as the check after Show confirms.
            if (d.isVisible())
                Child<uscTitleBar>(d, "uscTitleBar1")->CloseClicked();
        });
        EXPECT_TRUE(prompts.AllShown()) << c.kind << " " << c.name.toStdString();
        EXPECT_EQ(dialog->ChangesMade(), !c.refused) << c.kind << " " << c.name.toStdString();
    }
}

TEST_F(frmAddMediaTest, ClipAndDocumentDialogsTakeAnyExistingFileButNotALongPath)
{
    frmAddDoc document(static_cast<qint32>(itemId));
    Child<QLineEdit>(document, "txtName")->setText(QStringLiteral("Leaflet"));
    Show<frmAddDoc>(document, [&](frmAddDoc& d) {
        EXPECT_EQ(platform::ui::TypingLimit::Of(Child<QLineEdit>(d, "txtType"))->MaxLength(), 125);
        ScriptedChooser chooser;
        chooser.ExpectFile(TextFile(QStringLiteral("notes.weird")));
        // The same length limit applies here, although no check of type or contents stopped the
        // odd extension before it.
        chooser.ExpectFile(LongPicturePath(256));
        ScriptedPrompter prompts;
        prompts.ExpectColoured(QStringLiteral("Path Error"),
                               QStringLiteral("File name path cannot be greater than 255 characters."), Colour());
        Child<QPushButton>(d, "cmdBrowse")->click();
        EXPECT_EQ(chooser.FileChoices().value(0).title, QStringLiteral("Open Document"));
        EXPECT_EQ(chooser.FileChoices().value(0).initialPath, QStringLiteral("*.*"));
        EXPECT_EQ(Child<QLineEdit>(d, "txtPath")->text(), folder.File(QStringLiteral("notes.weird")));
        Child<QPushButton>(d, "cmdBrowse")->click();
        EXPECT_EQ(Child<QLineEdit>(d, "txtPath")->text(), folder.File(QStringLiteral("notes.weird")));
        EXPECT_TRUE(prompts.AllShown());
        Child<QPushButton>(d, "cmdApply")->click();
    });
    EXPECT_TRUE(document.ChangesMade());

    frmAddClip clip(static_cast<qint32>(itemId));
    Child<QLineEdit>(clip, "txtName")->setText(QStringLiteral("Chuff"));
    Show<frmAddClip>(clip, [&](frmAddClip& d) {
        ScriptedChooser chooser;
        chooser.ExpectFile(TextFile(QStringLiteral("chuff.mp3")));
        Child<QPushButton>(d, "cmdBrowse")->click();
        EXPECT_EQ(chooser.FileChoices().value(0).title, QStringLiteral("Open Audio/Video Image"));
        EXPECT_TRUE(Child<QPushButton>(d, "cmdApply")->isEnabled());
        // Name and path are complete and Save is on, yet leaving by reject still reports no
        // change.
        d.reject();
    });
    EXPECT_FALSE(clip.ChangesMade());
}

}  // namespace
