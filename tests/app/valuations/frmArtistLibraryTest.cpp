// The artist library: what it shows on opening, new artists, "Not
// Applicable" dates, the picture's fitting, rows with Null columns, removing.
#include "ValuationsFixture.h"

#include "data/CArtist.h"
#include "support/Child.h"
#include "support/FileDialogDriver.h"
#include "support/RealInput.h"
#include "support/Waits.h"
#include "valuations/frmArtistLibrary.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>

using testsupport::Child;

namespace {

using testsupport::ScriptedChooser;
using testsupport::ScriptedModalRunner;
using testsupport::ScriptedPrompter;

// Drives a real frmArtistLibrary window against the fixture's database, reaching its controls by
// object name. Rows a test needs are written before the window is made, because the window fills
// its list and shows an artist while it is being constructed. Edits then stay in the controls
// until cmdApply, so the tests compare what the controls show with what Stored reads back from the
// Artists table. Scripted prompters and choosers have to exist before the click or the constructor
// that raises their prompt.
class frmArtistLibraryTest : public testsupport::ValuationsFixture {
protected:
    // Writes the row straight to the table, past the window, and returns the value the tests use
    // as its ID. Dates are text in year, month, day order: "19070901" is shown as 1 September
    // 1907. An inCollection of 0 means the fixture's own collection.
    qint64 Artist(const QString& name, const QString& dob = QStringLiteral("19070901"),
                  const QString& dod = QStringLiteral("19960103"), qint64 inCollection = 0)
    {
        auto row = Db().NewRow(QStringLiteral("Artists"));
        row.Set(QStringLiteral("Name"), name);
        row.Set(QStringLiteral("CollectionID"), inCollection ? inCollection : collection);
        row.Set(QStringLiteral("DOB"), dob);
        row.Set(QStringLiteral("DOD"), dod);
        return row.Update();
    }
    // Keeps the box's own order, with empty texts and duplicates, so comparing the result checks
    // the sorting as well as the contents.
    QStringList Names(const QComboBox* box)
    {
        QStringList names;
        for (int i = 0; i < box->count(); ++i)
            names << box->itemText(i);
        return names;
    }
    // The size is part of the name, so 120 by 80 gives p120x80.JPG and pictures of different sizes
    // don't overwrite each other. The capital ending gives the browse test a file that a
    // case-sensitive *.jpg filter would miss.
    QString Picture(int width, int height)
    {
        const QString path = pictures.filePath(QStringLiteral("p%1x%2.JPG").arg(width).arg(height));
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        image.save(path, "JPG");
        return path;
    }
    // The folder and its files go when the fixture object is destroyed, so a path stored in
    // Artists is good only within its own test.
    QTemporaryDir pictures;
};

TEST_F(frmArtistLibraryTest, OpensOnTheCurrentItemsArtistOrElseTheFirstByName)
{
    Artist(QStringLiteral("Cuneo"));
    const qint64 hamilton = Artist(QStringLiteral("Hamilton Ellis"), QString(), QStringLiteral("19870101"));
    // This artist belongs to a second collection, so the name must not turn up in the list checked
    // below.
    Artist(QStringLiteral("Elsewhere"), QStringLiteral("19000101"), QStringLiteral("19500101"),
           AddCollection(QStringLiteral("Other"), 4));
    {
        // The current item has no artist set by this test yet, so the window falls back to the
        // first name. The block destroys this window before the next one is made.
        frmArtistLibrary window;
        EXPECT_EQ(Names(Child<QComboBox>(window, "cmbArtists")),
                  (QStringList{QStringLiteral("Cuneo"), QStringLiteral("Hamilton Ellis")}));
        EXPECT_EQ(Child<QLabel>(window, "lblArtist")->text(), QStringLiteral("Cuneo"));
        EXPECT_EQ(Child<QLabel>(window, "lblDates")->text(), Short(1907, 9, 1) + " - " + Short(1996, 1, 3));
        EXPECT_FALSE(Child<QPushButton>(window, "cmdApply")->isEnabled());
        EXPECT_TRUE(Child<QPushButton>(window, "cmdPrint")->isEnabled());
    }
    // The update goes straight to the table, which an item already loaded in memory does not
    // follow. The old item's edit is therefore cancelled, a new CItem put in its place and the row
    // loaded again before the second window looks for the artist.
    Db().Execute(QStringLiteral("UPDATE Items SET Artist = ? WHERE ID = ?"), {hamilton, itemId});
    main->CurrentItem()->CancelEdit();
    main->SetCurrentItem(std::make_shared<CItem>());
    main->CurrentItem()->Load(static_cast<qint32>(itemId), false, false);
    frmArtistLibrary window;
    EXPECT_EQ(Child<QLabel>(window, "lblArtist")->text(), QStringLiteral("Hamilton Ellis"));
    // An empty from date is "Not Applicable".
    EXPECT_TRUE(Child<QCheckBox>(window, "chkDOB")->isChecked());
    EXPECT_FALSE(Child<QLineEdit>(window, "dtDOB")->isEnabled());
    // With no from date the text starts at the dash, without a space before it. An empty to date
    // is different: its text keeps the space after the dash, as the next test shows.
    EXPECT_EQ(Child<QLabel>(window, "lblDates")->text(), "- " + Short(1987, 1, 1));
}

TEST_F(frmArtistLibraryTest, ANewArtistShowsTodayTwiceAndNotApplicableStoresAnEmptyDate)
{
    // No artist has been written, so the window opens in its empty state: "(none)" as the name,
    // with removing, printing and the description disabled.
    frmArtistLibrary window;
    EXPECT_EQ(Child<QLabel>(window, "lblArtist")->text(), QStringLiteral("(none)"));
    EXPECT_FALSE(Child<QPushButton>(window, "cmdRemove")->isEnabled());
    EXPECT_FALSE(Child<QPushButton>(window, "cmdPrint")->isEnabled());
    EXPECT_FALSE(Child<QPlainTextEdit>(window, "txtDescription")->isEnabled());
    {
        ScriptedPrompter prompts;
        // The script is set before the click because click() runs the handler at once, and the
        // name is asked for inside it.
        prompts.ExpectInput(QStringLiteral("New Library"), QStringLiteral("Please enter a name -"),
                            QStringLiteral("Cuneo"));
        Child<QPushButton>(window, "cmdNew")->click();
        EXPECT_TRUE(prompts.AllShown());
    }
    // Today is 10 March 2026 in these tests, not the machine's date, so the expected text stays
    // the same whenever they run.
    const QString today = Short(2026, 3, 10);
    EXPECT_EQ(Child<QLabel>(window, "lblArtist")->text(), QStringLiteral("Cuneo"));
    EXPECT_EQ(Child<QLineEdit>(window, "dtDOB")->text(), today);
    EXPECT_EQ(Child<QLineEdit>(window, "dtDOD")->text(), today);
    EXPECT_FALSE(Child<QCheckBox>(window, "chkDOB")->isChecked());
    EXPECT_EQ(Child<QLabel>(window, "lblDates")->text(), today + " - " + today);
    EXPECT_TRUE(Child<QPlainTextEdit>(window, "txtDescription")->isEnabled());
    // The ID is taken from the window, as the row was inserted by its own handler and not by the
    // Artist helper.
    const qint64 id = window.SelectedArtist();
    EXPECT_EQ(Stored(QStringLiteral("Artists"), QStringLiteral("CollectionID"), id).toLongLong(), collection);

    // Ticking the box counts as an edit: it disables the date, enables Apply and holds printing
    // back until the change is stored.
    Child<QCheckBox>(window, "chkDOD")->click();
    EXPECT_FALSE(Child<QLineEdit>(window, "dtDOD")->isEnabled());
    EXPECT_TRUE(Child<QPushButton>(window, "cmdApply")->isEnabled());
    EXPECT_FALSE(Child<QPushButton>(window, "cmdPrint")->isEnabled());
    Child<QPushButton>(window, "cmdApply")->click();
    // Qt compares a null and an empty string as equal, so this line is met by either one.
    EXPECT_EQ(Stored(QStringLiteral("Artists"), QStringLiteral("DOD"), id).toString(), QString());
    EXPECT_EQ(Child<QLabel>(window, "lblDates")->text(), today + " - ");
    EXPECT_TRUE(Child<QPushButton>(window, "cmdPrint")->isEnabled());

    // A date that is no date is refused at Apply.
    Child<QLineEdit>(window, "dtDOB")->setText(QStringLiteral("31/02/2026"));
    ScriptedPrompter prompts;
    // 31 February has the right form but is no day of the calendar, so the check has to go further
    // than the pattern of digits and slashes.
    prompts.Expect(QStringLiteral("Input Error"), QStringLiteral("From Date - Invalid date format."));
    Child<QPushButton>(window, "cmdApply")->click();
    EXPECT_TRUE(prompts.AllShown());
}

TEST_F(frmArtistLibraryTest, AWidePictureIsFittedAndCentredAndAMissingOneIsReported)
{
    const QString wide = Picture(4000, 1000);
    const qint64 id = Artist(QStringLiteral("Cuneo"));
    // The path is written to the row before the window exists, so the picture is loaded and fitted
    // during construction, without a browse.
    Db().Execute(QStringLiteral("UPDATE Artists SET Image = ? WHERE ID = ?"), {wide, id});
    {
        frmArtistLibrary window;
        const QRect shown = window.PictureRect();
        // The width is the limit here: 301 / 4000 gives a scale of 0.07525, and 1000 times that is
        // 75.25, cut to 75 so the proportions hold.
        EXPECT_EQ(shown.size(), QSize(301, 75));
        // The height left over is split evenly above and below, in whole pixels, so an odd
        // remainder loses its half.
        EXPECT_EQ(shown.top(), (Child<QLabel>(window, "pctBackDummy")->height() - 75) / 2);
        EXPECT_EQ(Child<QLineEdit>(window, "txtPath")->text(), wide);
    }
    Db().Execute(QStringLiteral("UPDATE Artists SET Image = ? WHERE ID = ?"),
                 {pictures.filePath(QStringLiteral("gone.jpg")), id});
    // The prompter comes before the window because the missing file is reported from the
    // constructor.
    ScriptedPrompter prompts;
    prompts.Expect(QStringLiteral("Warning"), QStringLiteral("Library picture file not found."));
    frmArtistLibrary window;
    EXPECT_TRUE(prompts.AllShown());
    EXPECT_TRUE(window.PictureRect().isEmpty());
}

TEST_F(frmArtistLibraryTest, BrowseListsUpperCaseEndingsAndStoresThePathOnApply)
{
    const qint64 id = Artist(QStringLiteral("Cuneo"));
    const QString small = Picture(120, 80);
    frmArtistLibrary window;
    ScriptedChooser chooser;
    // The chooser answers in place of a file dialog and records how it was asked, which the lines
    // below read back.
    chooser.ExpectFile(small);
    Child<QPushButton>(window, "cmdBrowsePicture")->click();
    // Stops the test here if no dialog was asked for, since at(0) on an empty list is out of
    // range.
    ASSERT_EQ(chooser.FileChoices().size(), 1);
    EXPECT_TRUE(chooser.FileChoices().at(0).ignoreCase);
    EXPECT_EQ(chooser.FileChoices().at(0).title, QStringLiteral("Open Image File"));
    // A picture smaller than the box keeps its size.
    EXPECT_EQ(window.PictureRect().size(), QSize(120, 80));
    EXPECT_EQ(Child<QLineEdit>(window, "txtPath")->text(), small);
    // Until this click the path is only in the text box. Apply is what writes it to the row.
    Child<QPushButton>(window, "cmdApply")->click();
    EXPECT_EQ(Stored(QStringLiteral("Artists"), QStringLiteral("Image"), id).toString(), small);
}

TEST_F(frmArtistLibraryTest, ARowWithNullNameAndDatesListsAsEmpty)
{
    // A catalogue from before the columns were required may hold Nulls.
    Db().Execute(QStringLiteral("ALTER TABLE Artists RENAME TO OldArtists"));
    // The table is built again under the same name, with Name, DOB and DOD allowed to be Null. The
    // row inserted next has all three Null, while Cuneo lacks only the second date.
    Db().Execute(QStringLiteral(
        "CREATE TABLE Artists (ID INTEGER PRIMARY KEY AUTOINCREMENT, Name TEXT, CollectionID LONG NOT NULL DEFAULT 0, "
        "DOB TEXT, DOD TEXT, Description MEMO, OtherWorks MEMO, RelatedWebSite MEMO, Image TEXT)"));
    Db().Execute(QStringLiteral("INSERT INTO Artists (Name, CollectionID, DOB, DOD) VALUES (NULL, ?, NULL, NULL)"),
                 {collection});
    Db().Execute(
        QStringLiteral("INSERT INTO Artists (Name, CollectionID, DOB, DOD) VALUES ('Cuneo', ?, '19070901', NULL)"),
        {collection});
    frmArtistLibrary window;
    // The Null name becomes an empty entry and sorts before "Cuneo", so it is also the artist
    // shown on opening, with both dates ticked as not applicable.
    EXPECT_EQ(Names(Child<QComboBox>(window, "cmbArtists")), (QStringList{QString(), QStringLiteral("Cuneo")}));
    EXPECT_TRUE(Child<QCheckBox>(window, "chkDOB")->isChecked());
    EXPECT_TRUE(Child<QCheckBox>(window, "chkDOD")->isChecked());
    // Moving on to a row with one real date shows that the tick for the second date comes from
    // this row's own Null.
    Child<QComboBox>(window, "cmbArtists")->setCurrentIndex(1);
    EXPECT_EQ(Child<QLabel>(window, "lblArtist")->text(), QStringLiteral("Cuneo"));
    EXPECT_TRUE(Child<QCheckBox>(window, "chkDOD")->isChecked());
}

// The list as the collector works it: letters do nothing, the arrows move
// through it, Tab and Shift+Tab move the focus on and back, and choosing the
// artist already shown shows it again without the edits not applied.
TEST_F(frmArtistLibraryTest, TheListTakesArrowsAndTabAndAChoiceOfTheShownArtistDropsItsEdits)
{
    const qint64 cuneo = Artist(QStringLiteral("Cuneo"));
    Artist(QStringLiteral("Ellis"));
    frmArtistLibrary window;
    window.show();
    auto* list = Child<QComboBox>(window, "cmbArtists");
    auto* name = Child<QLabel>(window, "lblArtist");
    ASSERT_TRUE(testsupport::Focus(list));
    // A QComboBox normally jumps to the entry starting with a typed letter, which would be Ellis
    // here. The name staying on Cuneo shows that the window suppresses this.
    testsupport::Type(QStringLiteral("E"));
    EXPECT_EQ(name->text(), QStringLiteral("Cuneo"));
    testsupport::Key(Qt::Key_Down);
    EXPECT_EQ(name->text(), QStringLiteral("Ellis"));
    testsupport::Key(Qt::Key_Up);
    EXPECT_EQ(name->text(), QStringLiteral("Cuneo"));

    testsupport::Key(Qt::Key_Tab);
    EXPECT_NE(QApplication::focusWidget(), list);
    testsupport::Key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), list);

    auto* description = Child<QPlainTextEdit>(window, "txtDescription");
    ASSERT_TRUE(testsupport::Focus(description));
    testsupport::Type(QStringLiteral("not applied"));
    EXPECT_TRUE(Child<QPushButton>(window, "cmdApply")->isEnabled());
    // A real click opens the popup, and the wait lets it appear before its rows are measured and
    // clicked.
    testsupport::Click(list);
    QAbstractItemView* entries = list->view();
    ASSERT_TRUE(testsupport::WaitUntil([&] { return entries->isVisible(); }, testsupport::kPatience));
    // Row 0 is already the current one, so QComboBox signals no change of index. The reload has to
    // come from the choice itself, or the typed text would stay.
    testsupport::Click(entries->viewport(), entries->visualRect(entries->model()->index(0, 0)).center());
    EXPECT_EQ(name->text(), QStringLiteral("Cuneo"));
    EXPECT_EQ(description->toPlainText(), QString());
    EXPECT_FALSE(Child<QPushButton>(window, "cmdApply")->isEnabled());
    EXPECT_EQ(Stored(QStringLiteral("Artists"), QStringLiteral("Description"), cuneo).toString(), QString());
}

TEST_F(frmArtistLibraryTest, UnappliedEditsAreDiscardedAndRemovingTheLastEmptiesTheWindow)
{
    const qint64 cuneo = Artist(QStringLiteral("Cuneo"));
    Artist(QStringLiteral("Ellis"));
    frmArtistLibrary window;
    Child<QPlainTextEdit>(window, "txtDescription")->setPlainText(QStringLiteral("not applied"));
    // Going to Ellis and back loads Cuneo again from the table, where the text was never stored.
    Child<QComboBox>(window, "cmbArtists")->setCurrentIndex(1);
    Child<QComboBox>(window, "cmbArtists")->setCurrentIndex(0);
    EXPECT_EQ(Child<QPlainTextEdit>(window, "txtDescription")->toPlainText(), QString());
    EXPECT_EQ(Stored(QStringLiteral("Artists"), QStringLiteral("Description"), cuneo).toString(), QString());

    // Two artists need two rounds. Each removal asks once and leaves the next artist shown, so the
    // second click has something to remove.
    for (int i = 0; i < 2; ++i) {
        ScriptedPrompter prompts;
        prompts.Expect(QStringLiteral("Confirmation"),
                       QStringLiteral("Are you sure you wish to delete this library record?"), QStringLiteral("Yes"));
        Child<QPushButton>(window, "cmdRemove")->click();
    }
    EXPECT_EQ(Child<QComboBox>(window, "cmbArtists")->count(), 0);
    EXPECT_EQ(Child<QLabel>(window, "lblArtist")->text(), QStringLiteral("(none)"));
    EXPECT_EQ(Child<QLabel>(window, "lblDates")->text(), QStringLiteral("(none)"));
    EXPECT_FALSE(Child<QPushButton>(window, "cmdRemove")->isEnabled());
    EXPECT_FALSE(Child<QPushButton>(window, "cmdPrint")->isEnabled());
    // 0 stands for no selection, so it must not be taken for a row's ID.
    EXPECT_EQ(window.SelectedArtist(), 0);
}

TEST_F(frmArtistLibraryTest, BrowseOpensInPicturesListsPngAndJpegThenWhereThePictureWasChosen)
{
    const qint64 id = Artist(QStringLiteral("Cuneo"));
    testsupport::CollectorHome home;
    // The format is given as PNG because Qt can't derive one from ".txt". notes.txt thus holds a
    // real image, and only its name can keep it out of the list.
    for (const char* name : {"cab.png", "tender.jpeg", "notes.txt"})
        QImage(8, 8, QImage::Format_RGB32).save(QDir(home.Pictures()).filePath(QString::fromLatin1(name)), "PNG");
    const QString trains = home.Folder(QStringLiteral("Trains"));
    const QString chosen = QDir(trains).filePath(QStringLiteral("portrait.png"));
    QImage(120, 80, QImage::Format_RGB32).save(chosen);

    frmArtistLibrary window;
    window.show();
    // The picture is chosen from Trains although the dialog opened in Pictures. This move is what
    // the second browse depends on.
    const auto first = testsupport::Browse(Child<QPushButton>(window, "cmdBrowsePicture"), chosen,
                                           {QStringLiteral("cab.png"), QStringLiteral("tender.jpeg")});
    EXPECT_EQ(first->Folder(), home.Pictures());
    EXPECT_FALSE(first->Listed().contains(QStringLiteral("notes.txt")));
    EXPECT_EQ(Child<QLineEdit>(window, "txtPath")->text(), chosen);
    // No file is passed this time. The dialog must open in Trains, and the earlier path must
    // survive for Apply to store.
    const auto next = testsupport::Browse(Child<QPushButton>(window, "cmdBrowsePicture"), QString(),
                                          {QStringLiteral("portrait.png")});
    EXPECT_EQ(next->Folder(), trains);
    Child<QPushButton>(window, "cmdApply")->click();
    EXPECT_EQ(Stored(QStringLiteral("Artists"), QStringLiteral("Image"), id).toString(), chosen);
}

}  // namespace
