// The layout items dialog: models of the model inventories placed on the
// current layout and taken off again, its buttons, headings and rows, the
// dialogs it opens and the failures it reports.
#include "LayoutsFixture.h"

#include "collections/frmCollection.h"
#include "itemform/frmNewItem.h"
#include "layouts/frmLayoutItems.h"
#include "session/frmError.h"
#include "session/modGeneral.h"
#include "session/modStartup.h"
#include "support/Child.h"
#include "support/RealInput.h"
#include "support/ScriptedPrompter.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

using testsupport::Child;

using testsupport::ScriptedModalRunner;

namespace {

// Drives the layout items dialog through its own child widgets, then compares the lists and
// buttons with what the LayoutItems table holds. SetUp makes one layout and names it as the
// session's current item; a test then adds the collections and models it needs and calls Open,
// because the dialog fills its box and lists from what is stored at that point. Widgets are found
// by object name, so a renamed widget has to be renamed here too. Dialogs opened by a click are
// answered by steps queued on a ScriptedModalRunner, which must exist before the click.
class frmLayoutItemsTest : public testsupport::LayoutsFixture {
protected:
    void SetUp() override
    {
        LayoutsFixture::SetUp();
        layout = AddItem(14, QStringLiteral("Branch line"));
        // The collection id has to be the one the layout was added to, 14: collection, type and
        // current item together describe a single record to the dialog.
        Session::Current().CurrentCollectionID = 14;
        Session::Current().CurrentCollectionType = 1;
        MakeCurrent(layout);
    }
    void Open()
    {
        // On a second call the new dialog is built while the old one still exists; the assignment
        // then destroys the old one. FailuresGoToTheErrorWindow uses this to fill the box afresh
        // after changing the database.
        dialog = std::make_unique<frmLayoutItems>();
        dialog->show();
    }
    // Reads the placements from the database instead of the right-hand list, so a test can tell a
    // stored change from one that is merely displayed. Ordering by title makes the result
    // comparable with a literal list, whatever order the models were placed in.
    QStringList Placed() const
    {
        QStringList titles;
        // The cast lets this const method call Db(), which the fixture offers to non-const
        // callers.
        auto rs = const_cast<frmLayoutItemsTest*>(this)->Db().Query(
            QStringLiteral("SELECT Items.Title FROM LayoutItems INNER JOIN Items ON Items.ID = LayoutItems.ItemID "
                           "WHERE LayoutID = ? ORDER BY Items.Title"),
            {layout});
        for (; !rs.Eof(); rs.MoveNext())
            titles << rs.Field(0).toString();
        return titles;
    }

    qint64 layout = 0;
    // Null until Open has run, so a test must call Open before it dereferences this.
    std::unique_ptr<frmLayoutItems> dialog;
};

// Walks one dialog through a chain of steps, each starting from the lists the previous step left
// behind. Moving or removing a step changes what the later expectations should be.
TEST_F(frmLayoutItemsTest, ModelsMoveBetweenTheListsAndTheHeadingsFollowTheCaptions)
{
    // Type 4 makes a collection a model inventory. Steam is created before Diesel, so finding
    // Diesel first in the box shows that the order comes from the name and not from the id.
    const qint64 steam = AddCollection(QStringLiteral("Steam"), 4);
    const qint64 diesel = AddCollection(QStringLiteral("Diesel"), 4);
    SetCaption(steam, QStringLiteral("Title"), QStringLiteral("Locomotive"));
    // Without its caption row the field still has a column, but an empty heading; this is what
    // heading 10 is checked for below.
    Db().Execute(QStringLiteral("DELETE FROM Captions WHERE CollectionID = ? AND FieldName = 'AlarmCode'"), {steam});
    const qint64 lner = Lookup(QStringLiteral("Category"), QStringLiteral("LNER"), steam);
    Lookup(QStringLiteral("Category"), QStringLiteral("Elsewhere"), diesel);
    // Each value here feeds one cell checked further down: the padded notes must appear as
    // "record" in column 1, the stored date formatted in column 3, and the look-up id as its text
    // "LNER" in column 4.
    const qint64 mallard = AddItem(steam, QStringLiteral("Mallard"),
                                   {{"Category", lner},
                                    {"OriginalDate", QStringLiteral("19380303")},
                                    {"GeneralNotes", QStringLiteral("  record  ")}});
    // No look-up has the id 999 and no date is given, so columns 3 and 4 of this row must come out
    // empty without hiding the model itself.
    const qint64 pacific = AddItem(steam, QStringLiteral("A4 Pacific"), {{"Category", 999}});
    const qint64 deltic = AddItem(diesel, QStringLiteral("Deltic"));
    Open();

    // In the layouts mode the first model inventory by name is chosen; the
    // layouts collection itself is never listed.
    EXPECT_EQ(dialog->Caption(), QStringLiteral("Layout Items"));
    EXPECT_EQ(Names(Child<QComboBox>(*dialog, "cmbCollections")), (QStringList{"Diesel", "Steam"}));
    EXPECT_EQ(dialog->ChosenCollection(), diesel);
    EXPECT_EQ(Column(Child<QTreeWidget>(*dialog, "lstNotAdded")), QStringList{"Deltic"});
    EXPECT_TRUE(Child<QTreeWidget>(*dialog, "lstAdded")->isHeaderHidden());
    EXPECT_FALSE(Child<QTreeWidget>(*dialog, "lstNotAdded")->isHeaderHidden());
    // Nothing is placed on the layout yet, so there is nothing to take off and both remove buttons
    // are off.
    EXPECT_FALSE(Child<QPushButton>(*dialog, "cmdRemove")->isEnabled());
    EXPECT_FALSE(Child<QPushButton>(*dialog, "cmdRemoveAll")->isEnabled());

    // The box takes no typing; Down chooses the next inventory.
    testsupport::Focus(Child<QComboBox>(*dialog, "cmbCollections"));
    // S is the first letter of Steam, the second entry. A combo box with its usual keyboard search
    // would jump there, so staying on Diesel shows that the key is ignored.
    testsupport::Key(Qt::Key_S);
    EXPECT_EQ(dialog->ChosenCollection(), diesel);
    testsupport::Focus(Child<QComboBox>(*dialog, "cmbCollections"));
    testsupport::Key(Qt::Key_Down);
    EXPECT_EQ(dialog->ChosenCollection(), steam);
    const QStringList headings = Headings(Child<QTreeWidget>(*dialog, "lstNotAdded"));
    // An assertion and not an expectation, because headings 0 and 10 are read next and a shorter
    // list would be indexed out of range.
    ASSERT_EQ(headings.size(), 13);
    EXPECT_EQ(headings[0], QStringLiteral("Locomotive"));
    EXPECT_EQ(headings[10], QString()) << "a field without a caption";
    EXPECT_EQ(Column(Child<QTreeWidget>(*dialog, "lstNotAdded")), (QStringList{"A4 Pacific", "Mallard"}));
    // A row's key is "C" followed by the item's id, which ties the row to its record even if
    // titles repeat. Mallard was added first yet comes second, since rows go by title.
    EXPECT_EQ(Keys(Child<QTreeWidget>(*dialog, "lstNotAdded")),
              (QStringList{QStringLiteral("C%1").arg(pacific), QStringLiteral("C%1").arg(mallard)}));
    const QStringList mallardRow = Row(Child<QTreeWidget>(*dialog, "lstNotAdded"), 1);
    EXPECT_EQ(mallardRow[1], QStringLiteral("record"));
    // The expected text comes from the application's own formatter, so the check does not depend
    // on the date format in use. The line after it rules out a match between two empty strings.
    EXPECT_EQ(mallardRow[3], modGeneral::FormatStoredDate(QStringLiteral("19380303")));
    EXPECT_FALSE(mallardRow[3].isEmpty());
    EXPECT_EQ(mallardRow[4], QStringLiteral("LNER"));
    EXPECT_EQ(Row(Child<QTreeWidget>(*dialog, "lstNotAdded"), 0)[3], QString()) << "an empty stored date";
    EXPECT_EQ(Row(Child<QTreeWidget>(*dialog, "lstNotAdded"), 0)[4], QString()) << "a look-up with no row";

    // With nothing selected Add > does nothing.
    Child<QTreeWidget>(*dialog, "lstNotAdded")->clearSelection();
    Child<QPushButton>(*dialog, "cmdAdd")->click();
    EXPECT_TRUE(Placed().isEmpty());

    Select(Child<QTreeWidget>(*dialog, "lstNotAdded"), QStringLiteral("Mallard"));
    Child<QPushButton>(*dialog, "cmdAdd")->click();
    // The table is checked first, then both lists: one click must store the placement, drop the
    // row on the left and show it on the right.
    EXPECT_EQ(Placed(), QStringList{"Mallard"});
    EXPECT_EQ(Column(Child<QTreeWidget>(*dialog, "lstNotAdded")), QStringList{"A4 Pacific"});
    EXPECT_EQ(Column(Child<QTreeWidget>(*dialog, "lstAdded")), QStringList{"Mallard"});
    EXPECT_TRUE(Child<QPushButton>(*dialog, "cmdRemoveAll")->isEnabled());

    // Only A4 Pacific is still on the left, so it alone is placed; Mallard must not appear a
    // second time.
    Child<QPushButton>(*dialog, "cmdAddAll")->click();
    EXPECT_EQ(Column(Child<QTreeWidget>(*dialog, "lstAdded")), (QStringList{"A4 Pacific", "Mallard"}));
    EXPECT_TRUE(Column(Child<QTreeWidget>(*dialog, "lstNotAdded")).isEmpty());
    // The left list is now empty, which turns off both add buttons, just as an empty right list
    // turns off the remove buttons.
    EXPECT_FALSE(Child<QPushButton>(*dialog, "cmdAdd")->isEnabled());
    EXPECT_FALSE(Child<QPushButton>(*dialog, "cmdAddAll")->isEnabled());

    // The right list holds the models of every inventory; choosing another
    // inventory leaves it as it is.
    testsupport::Focus(Child<QComboBox>(*dialog, "cmbCollections"));
    testsupport::Key(Qt::Key_Up);
    // Up leads from Steam back to Diesel, whose Title caption was never changed, so the heading
    // returns from "Locomotive" to "Model".
    EXPECT_EQ(Headings(Child<QTreeWidget>(*dialog, "lstNotAdded"))[0], QStringLiteral("Model"));
    EXPECT_EQ(Column(Child<QTreeWidget>(*dialog, "lstAdded")), (QStringList{"A4 Pacific", "Mallard"}));
    Select(Child<QTreeWidget>(*dialog, "lstNotAdded"), QStringLiteral("Deltic"));
    Child<QPushButton>(*dialog, "cmdAdd")->click();
    EXPECT_EQ(Column(Child<QTreeWidget>(*dialog, "lstAdded")), (QStringList{"A4 Pacific", "Deltic", "Mallard"}));
    // Deltic sorts between the two Steam models, so its key is expected at index 1.
    EXPECT_EQ(Keys(Child<QTreeWidget>(*dialog, "lstAdded"))[1], QStringLiteral("C%1").arg(deltic));

    // Mallard belongs to Steam while Diesel is the chosen inventory: removal goes by the selected
    // row and is not limited to the inventory in the box.
    Select(Child<QTreeWidget>(*dialog, "lstAdded"), QStringLiteral("Mallard"));
    Child<QPushButton>(*dialog, "cmdRemove")->click();
    EXPECT_EQ(Placed(), (QStringList{"A4 Pacific", "Deltic"}));

    // Takes off A4 Pacific of Steam and Deltic of Diesel together. Only Deltic returns to the left
    // list, because that list shows the chosen inventory, still Diesel.
    Child<QPushButton>(*dialog, "cmdRemoveAll")->click();
    EXPECT_TRUE(Placed().isEmpty());
    EXPECT_TRUE(Column(Child<QTreeWidget>(*dialog, "lstAdded")).isEmpty());
    EXPECT_EQ(Column(Child<QTreeWidget>(*dialog, "lstNotAdded")), QStringList{"Deltic"});
    EXPECT_FALSE(Child<QPushButton>(*dialog, "cmdRemove")->isEnabled());

    Child<QPushButton>(*dialog, "cmdClose")->click();
    EXPECT_FALSE(dialog->isVisible());
}

// Both lists show their values whole: "Flying Scotsman 4472" on one line, a
// title of the full 50 characters wrapped within the list's width, and the
// look-up and number of a model in their own columns.
TEST_F(frmLayoutItemsTest, ValuesShowWholeInBothLists)
{
    const qint64 models = AddCollection(QStringLiteral("Models"), 4);
    // This title is exactly 50 characters long, which is why it stops at "tend"; shortening it
    // would no longer test the longest title.
    const qint64 longModel =
        AddItem(models, QStringLiteral("4472 Flying Scotsman in LNER apple green with tend"),
                {{"InventoryNumber", QStringLiteral("R3086 Hornby")},
                 {"Category", Lookup(QStringLiteral("Category"), QStringLiteral("Steam"), models)}});
    const QString history = QStringLiteral("Built at Doncaster in 1923, renumbered 103 in 1946 and 60103 in 1948, "
                                           "withdrawn in 1963 and kept running since by its owners");
    // This model stays on the left while the long-titled one is moved, so each list has a row to
    // measure and the left list's row 0 is the one with the history.
    AddItem(models, QStringLiteral("Flying Scotsman 4472"), {{"HistoryNotes", history}});
    Open();
    // Pending show and layout events have to run before column widths are measured; otherwise the
    // check would see sizes from before the lists were laid out. The same is done again after the
    // move.
    QApplication::processEvents();
    Select(Child<QTreeWidget>(*dialog, "lstNotAdded"),
           QStringLiteral("4472 Flying Scotsman in LNER apple green with tend"));
    Child<QPushButton>(*dialog, "cmdAdd")->click();
    QApplication::processEvents();
    // If the model had not reached the right list, the check below would pass there for lack of
    // any values to measure.
    ASSERT_EQ(Keys(Child<QTreeWidget>(*dialog, "lstAdded")), QStringList{QStringLiteral("C%1").arg(longModel)});
    // What NotWhole returns is joined into one string and compared with an empty one, so a failure
    // prints the values concerned along with the list's name.
    for (const char* name : {"lstNotAdded", "lstAdded"})
        EXPECT_EQ(NotWhole(*Child<QTreeWidget>(*dialog, name)).join(QLatin1Char('\n')).toStdString(), "") << name;
    // A note longer than a title ends at the list's width and is read whole in its tip.
    auto* left = Child<QTreeWidget>(*dialog, "lstNotAdded");
    // The column is found by its heading, so the test does not depend on its position. indexOf
    // gives -1 for a missing heading, hence the assertion before the number is used as a column.
    const int notes = Headings(left).indexOf(QStringLiteral("History"));
    ASSERT_GE(notes, 0) << Headings(left).join(QLatin1Char(',')).toStdString();
    // The item keeps the full text; only the column's width is limited, and the viewport is the
    // area actually available to the columns.
    ASSERT_EQ(left->topLevelItem(0)->text(notes), history);
    EXPECT_LE(left->columnWidth(notes), left->viewport()->width());
    EXPECT_EQ(left->topLevelItem(0)->toolTip(notes), history);
}

// SetUp makes no model inventory, so the box starts empty. The test first checks that state, then
// creates an inventory from the dialog and checks which buttons come on.
TEST_F(frmLayoutItemsTest, WithoutAModelInventoryOnlyThePictureButtonWorks)
{
    Open();
    EXPECT_TRUE(Names(Child<QComboBox>(*dialog, "cmbCollections")).isEmpty());
    for (QPushButton* b : {Child<QPushButton>(*dialog, "cmdAddItem"), Child<QPushButton>(*dialog, "cmdAdd"),
                           Child<QPushButton>(*dialog, "cmdAddAll"), Child<QPushButton>(*dialog, "cmdRemove"),
                           Child<QPushButton>(*dialog, "cmdRemoveAll")})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    EXPECT_TRUE(Child<QToolButton>(*dialog, "cmdNewInventory")->isEnabled());
    EXPECT_EQ(Child<QToolButton>(*dialog, "cmdNewInventory")->toolTip(), QStringLiteral("Add New Inventory"));
    // The empty list is headed by the captions a new model inventory starts
    // with, never by column numbers.
    const QTreeWidgetItem* headings = Child<QTreeWidget>(*dialog, "lstNotAdded")->headerItem();
    EXPECT_EQ(headings->text(0), QStringLiteral("Model"));
    // A QTreeWidget with no header labels set shows its column numbers counted from 1, so column 0
    // must not read "1", column 1 must not read "2", and so on.
    for (int column = 0; column < headings->columnCount(); ++column)
        EXPECT_NE(headings->text(column), QString::number(column + 1)) << column;

    // The two steps are used up in order by the two clicks below: the first dialog is cancelled,
    // the second is filled in and applied.
    ScriptedModalRunner runner;
    runner.Expect(QStringLiteral("frmCollection"), [](QDialog& d) { d.reject(); });
    runner.Expect(QStringLiteral("frmCollection"), [](QDialog& d) {
        // The cast relies on the step having been queued for frmCollection, so the name given to
        // Expect and the type used here must stay in step.
        auto& form = static_cast<frmCollection&>(d);
        EXPECT_EQ(form.TitleCaption(), QStringLiteral("Add Model Inventory"));
        testsupport::Focus(Child<QLineEdit>(form, "txtCollectionName"));
        testsupport::Type(QStringLiteral("Tank engines"));
        Child<QPushButton>(form, "cmdApply")->click();
    });
    Child<QToolButton>(*dialog, "cmdNewInventory")->click();
    // The cancelled dialog must leave the box as empty as it was.
    EXPECT_TRUE(Names(Child<QComboBox>(*dialog, "cmbCollections")).isEmpty());
    Child<QToolButton>(*dialog, "cmdNewInventory")->click();
    EXPECT_EQ(runner.Shown(), 2);
    EXPECT_EQ(Names(Child<QComboBox>(*dialog, "cmbCollections")), QStringList{"Tank engines"});
    // The new collection has to be stored with type 4, or this dialog would not list it.
    EXPECT_EQ(Count(QStringLiteral(
                  "SELECT Count(*) FROM Collections WHERE CollectionName = 'Tank engines' AND CollectionType = 4")),
              1);
    // The new inventory has no models yet: one can be added to it, but there is none to place on
    // the layout.
    EXPECT_TRUE(Child<QPushButton>(*dialog, "cmdAddItem")->isEnabled());
    EXPECT_FALSE(Child<QPushButton>(*dialog, "cmdAdd")->isEnabled());

    // Shut-down takes the dialog down with the other secondary windows.
    modGeneral::CloseDown();
    EXPECT_FALSE(dialog->isVisible());
}

TEST_F(frmLayoutItemsTest, AnItemAddedToTheInventoryIsListedInTitleOrder)
{
    const qint64 steam = AddCollection(QStringLiteral("Steam"), 4);
    AddItem(steam, QStringLiteral("Mallard"));
    Open();
    ScriptedModalRunner runner;
    // The first step closes the form without saving, so the list is expected unchanged after the
    // first click and longer after the second.
    runner.Expect(QStringLiteral("frmNewItem"), [](QDialog& d) { Child<QPushButton>(d, "cmdClose")->click(); });
    runner.Expect(QStringLiteral("frmNewItem"), [](QDialog& d) {
        auto& form = static_cast<frmNewItem&>(d);
        testsupport::Focus(Child<QLineEdit>(form, "txtTitle"));
        testsupport::Type(QStringLiteral("City of Truro"));
        Child<QPushButton>(form, "cmdOK")->click();
    });
    Child<QPushButton>(*dialog, "cmdAddItem")->click();
    EXPECT_EQ(Column(Child<QTreeWidget>(*dialog, "lstNotAdded")), QStringList{"Mallard"});
    Child<QPushButton>(*dialog, "cmdAddItem")->click();
    // City of Truro is added last but listed first, so the new row is put in its sorted place and
    // not appended.
    EXPECT_EQ(Column(Child<QTreeWidget>(*dialog, "lstNotAdded")), (QStringList{"City of Truro", "Mallard"}));
    EXPECT_EQ(
        Count(QStringLiteral("SELECT Count(*) FROM Items WHERE CollectionID = ? AND Title = 'City of Truro'"), {steam}),
        1);
}

// Provokes one failure while the dialog fills its box and another while it stores a placement, and
// checks that the error window names the procedure at fault and that the dialog stays usable.
TEST_F(frmLayoutItemsTest, FailuresGoToTheErrorWindow)
{
    // Two inventories whose names differ in letter case: the second ends the box.
    AddCollection(QStringLiteral("Steam"), 4);
    const qint64 second = AddCollection(QStringLiteral("STEAM"), 4);
    // Tanks sorts after both spellings of Steam. Three inventories exist and the box ends up with
    // two names, which shows that filling stopped before this one.
    AddCollection(QStringLiteral("Tanks"), 4);
    {
        // The runner must exist before Open, because the error appears while the dialog is being
        // opened. The block ends it before the next runner is made.
        ScriptedModalRunner runner;
        runner.Expect(QStringLiteral("frmError"), [](QDialog& d) {
            EXPECT_EQ(Child<QLineEdit>(d, "txtModule")->text(), QStringLiteral("frmLayoutItems"));
            EXPECT_EQ(Child<QLineEdit>(d, "txtProcedure")->text(), QStringLiteral("PopulateCollections"));
            d.hide();
        });
        Open();
    }
    EXPECT_EQ(Names(Child<QComboBox>(*dialog, "cmbCollections")).size(), 2);
    // With the clashing name gone, the next Open can fill the box without an error.
    Db().Execute(QStringLiteral("DELETE FROM Collections WHERE ID = ?"), {second});

    // A placement the database refuses is reported; the lists show what is stored.
    const qint64 steam =
        Db().Scalar(QStringLiteral("SELECT ID FROM Collections WHERE CollectionName = 'Steam'")).toLongLong();
    AddItem(steam, QStringLiteral("Mallard"));
    Open();
    Child<QComboBox>(*dialog, "cmbCollections")->setCurrentIndex(0);
    // The trigger is created after Open and refuses inserts into LayoutItems alone, so reading
    // still works and the failure arises at the click on Add. ABORT undoes the refused statement.
    Db().Execute(
        QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON LayoutItems BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    Select(Child<QTreeWidget>(*dialog, "lstNotAdded"), QStringLiteral("Mallard"));
    {
        ScriptedModalRunner runner;
        runner.Expect(QStringLiteral("frmError"), [](QDialog& d) {
            EXPECT_EQ(Child<QLineEdit>(d, "txtProcedure")->text(), QStringLiteral("cmdAdd_Click"));
            d.hide();
        });
        Child<QPushButton>(*dialog, "cmdAdd")->click();
        EXPECT_EQ(runner.Shown(), 1);
    }
    Db().Execute(QStringLiteral("DROP TRIGGER refuse"));
    // Mallard is still on the left and not on the right: a refused insert must not leave the lists
    // showing a placement that was never stored.
    EXPECT_EQ(Column(Child<QTreeWidget>(*dialog, "lstNotAdded")), QStringList{"Mallard"});
    EXPECT_TRUE(Column(Child<QTreeWidget>(*dialog, "lstAdded")).isEmpty());
}

}  // namespace
