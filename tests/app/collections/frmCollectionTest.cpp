// The collection dialog: adding with its caption source and setup, editing,
// the picture, and the refusals of Save.
#include "CollectionsTestSupport.h"

#include "collections/frmCollection.h"
#include "data/CCollection.h"
#include "session/frmError.h"
#include "support/Child.h"
#include "support/FileDialogDriver.h"
#include "support/RealInput.h"
#include "support/ScriptedPrompter.h"
#include "support/Waits.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyleOptionViewItem>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

using testsupport::Child;

using testsupport::ScriptedChooser;
using testsupport::ScriptedModalRunner;
using testsupport::ScriptedPrompter;

namespace {

// Drives the dialog through its widgets, found by object name, and then reads the database to see
// what Save really wrote. A test puts its rows and session state in place first, picks the mode
// with SetInventoryFunction or SetCollection before show(), changes the widgets and clicks
// cmdApply or cmdClose. A successful save hides the dialog and sets ChangesMade(), while a refused
// or failed one leaves it open with ChangesMade() false. Message boxes, error windows and file
// choices are scripted, and each script has to be queued before the click that opens them. The
// helpers here turn lists into string lists, load a collection to edit and answer the error
// window.
class frmCollectionTest : public testsupport::CollectionsFixture {
protected:
    // Takes the top-level rows in the order shown, so a position in the result is also the row
    // number for topLevelItem(). An empty list gives an empty result.
    QStringList Column(const QTreeWidget* list, int column)
    {
        QStringList texts;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            texts << list->topLevelItem(i)->text(column);
        return texts;
    }
    QStringList Entries(const QComboBox* box)
    {
        QStringList texts;
        for (int i = 0; i < box->count(); ++i)
            texts << box->itemText(i);
        return texts;
    }
    // Builds the shared pointer that SetCollection is given. Nothing here checks that the row was
    // found, so pass an id that is in the database.
    std::shared_ptr<CCollection> Loaded(qint32 id)
    {
        auto c = std::make_shared<CCollection>();
        c->Load(id);
        return c;
    }
    // The error window, answered by closing it, with the procedure it names.
    void ExpectErrorWindow(ScriptedModalRunner& runner, const QString& procedure)
    {
        // Only queues the answer: the lambda runs later, when the window opens, after this helper
        // has returned. That is why procedure is captured by value. The reject() ends the modal
        // window and lets the click that caused it return.
        runner.Expect(QStringLiteral("frmError"), [procedure](QDialog& d) {
            EXPECT_EQ(Child<QLineEdit>(d, "txtProcedure")->text(), procedure);
            d.reject();
        });
    }
};

// The add with no type given beforehand. The same 19 captions are checked twice, first in the list
// after the type is chosen and then as rows in the database after Apply.
TEST_F(frmCollectionTest, AddingTakesTheTypesDefaultCaptionsAndTheSettingsRow)
{
    frmCollection dialog;
    dialog.show();
    EXPECT_EQ(dialog.TitleCaption(), QStringLiteral("Add Inventory"));
    EXPECT_EQ(Entries(Child<QComboBox>(dialog, "cmbInventoryType")),
              (QStringList{"(none specified)", "general inventory", "model inventory", "spotting inventory"}));
    EXPECT_TRUE(Child<QComboBox>(dialog, "cmbInventoryType")->isEnabled());
    EXPECT_FALSE(Child<QRadioButton>(dialog, "optDefault")->isEnabled());
    testsupport::Focus(Child<QLineEdit>(dialog, "txtCollectionName"));
    testsupport::Type(QStringLiteral("  Steam  "));
    EXPECT_FALSE(Child<QPushButton>(dialog, "cmdApply")->isEnabled()) << "a name alone does not make a type";

    // Index 2 is "model inventory" in the entries checked above, counting "(none specified)" as 0.
    // It is stored as CollectionType 4, which the query after Apply looks for.
    Child<QComboBox>(dialog, "cmbInventoryType")->setCurrentIndex(2);
    EXPECT_TRUE(Child<QPushButton>(dialog, "cmdApply")->isEnabled());
    ASSERT_EQ(Child<QTreeWidget>(dialog, "lstCaptions")->topLevelItemCount(), 19);
    // The row is looked up by field name, so the test does not depend on the list's order. indexOf
    // gives -1 for a missing field, and the ASSERT below stops there, before a null item would be
    // dereferenced.
    const int alarm = Column(Child<QTreeWidget>(dialog, "lstCaptions"), 0).indexOf(QStringLiteral("AlarmCode"));
    ASSERT_GE(alarm, 0);
    const QTreeWidgetItem* row = Child<QTreeWidget>(dialog, "lstCaptions")->topLevelItem(alarm);
    EXPECT_EQ(row->text(1), QStringLiteral("Alarm Code"));
    EXPECT_EQ(row->text(2), QStringLiteral("Text (10 chars)"));
    EXPECT_EQ(row->text(3), QStringLiteral("Catalogue number"));

    Child<QPushButton>(dialog, "cmdApply")->click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(dialog.ChangesMade());
    // A successful Apply hides the dialog but does not destroy it, so the new collection and its
    // ID can still be read from it.
    const qint32 id = dialog.Collection()->ID();
    // In SQL a comparison of NULL with '' is not true, so this counts the row only when DateAdded
    // holds some text: a NULL date fails here just as an empty one does.
    EXPECT_EQ(Count(QStringLiteral(
                        "SELECT Count(*) FROM Collections WHERE ID = ? AND CollectionType = 4 AND DateAdded <> ''"),
                    {id}),
              1);
    EXPECT_EQ(Count(QStringLiteral("SELECT Count(*) FROM [System] WHERE CollectionID = ?"), {id}), 1);
    // The expected colour is read from the row with CollectionID 0 rather than written out, so the
    // check holds whatever that row contains: the new settings row must agree with it.
    EXPECT_EQ(Db().Scalar(QStringLiteral("SELECT SectionApplyColor FROM [System] WHERE CollectionID = ?"), {id}),
              Db().Scalar(QStringLiteral("SELECT SectionApplyColor FROM [System] WHERE CollectionID = 0")));
    EXPECT_EQ(Count(QStringLiteral("SELECT Count(*) FROM Captions WHERE CollectionID = ?"), {id}), 19);
    EXPECT_EQ(
        Db().Scalar(QStringLiteral("SELECT Caption FROM Captions WHERE CollectionID = ? AND FieldName = 'AlarmCode'"),
                    {id})
            .toString(),
        QStringLiteral("Catalogue number"));
}

// Follows a copy from the open collection into a new one. The source has only two captions, so a
// count of 2 at the end tells a copy from the 19 default captions of the type.
TEST_F(frmCollectionTest, CopyingFromACollectionBringsItsCaptionsAndLookUpLists)
{
    const qint32 source = AddCollection(QStringLiteral("Diesel"), 4);
    // Sorts before "Diesel" in the box, so a dialog that simply chose the first entry would start
    // at "Another" and fail the check for the open collection below.
    AddCollection(QStringLiteral("Another"), 4);
    AddCaption(source, QStringLiteral("Title"), QStringLiteral("Loco"));
    AddCaption(source, QStringLiteral("AlarmCode"), QStringLiteral("Running number"));
    // DOB is filled in so that the copy can be checked for more than the name: a copy that carried
    // only Name would leave this date behind.
    Db().Execute(QStringLiteral("INSERT INTO Artists (Name, CollectionID, DOB) VALUES ('Hornby', ?, '19200101')"),
                 {source});
    // In these four tables the main column has the table's own name, and arg() replaces both
    // places of %1: "Category" gives INSERT INTO [Category] ([Category], CollectionID). A table
    // name cannot be bound to a question mark, hence the text replacement.
    for (const char* table : {"Category", "SubCategory", "Medium", "Location"})
        Db().Execute(
            QStringLiteral("INSERT INTO [%1] ([%1], CollectionID) VALUES ('one', ?)").arg(QLatin1String(table)),
            {source});
    // Set before the dialog is built, because the copy source is expected to start at the open
    // collection.
    Session::Current().CurrentCollectionID = source;

    frmCollection dialog;
    // Fixes the type beforehand: the box holds one entry and is disabled, so a name is all that is
    // missing for Apply.
    dialog.SetInventoryFunction(1);
    dialog.show();
    EXPECT_EQ(dialog.TitleCaption(), QStringLiteral("Add Model Inventory"));
    EXPECT_EQ(Entries(Child<QComboBox>(dialog, "cmbInventoryType")), QStringList{QStringLiteral("model inventory")});
    EXPECT_FALSE(Child<QComboBox>(dialog, "cmbInventoryType")->isEnabled());
    EXPECT_FALSE(Child<QComboBox>(dialog, "cmbCollections")->isEnabled());

    // click() emits clicked() as well as toggled(), as a user's press would, whereas setChecked()
    // emits only toggled().
    Child<QRadioButton>(dialog, "optCopy")->click();
    EXPECT_TRUE(Child<QComboBox>(dialog, "cmbCollections")->isEnabled());
    EXPECT_EQ(Entries(Child<QComboBox>(dialog, "cmbCollections")), (QStringList{"Another", "Diesel"}));
    EXPECT_EQ(Child<QComboBox>(dialog, "cmbCollections")->currentText(), QStringLiteral("Diesel"))
        << "starts at the open collection";
    // Title was inserted first, yet its caption comes second: the rows stand in the order of their
    // field names, AlarmCode before Title, not in that of insertion.
    EXPECT_EQ(Column(Child<QTreeWidget>(dialog, "lstCaptions"), 3), (QStringList{"Running number", "Loco"}));
    Child<QCheckBox>(dialog, "chkReference")->setChecked(true);
    Child<QLineEdit>(dialog, "txtCollectionName")->setText(QStringLiteral("Diesel two"));
    Child<QPushButton>(dialog, "cmdApply")->click();
    ASSERT_TRUE(dialog.ChangesMade());

    const qint32 id = dialog.Collection()->ID();
    EXPECT_EQ(Count(QStringLiteral("SELECT Count(*) FROM Captions WHERE CollectionID = ?"), {id}), 2);
    EXPECT_EQ(Db().Scalar(QStringLiteral("SELECT DOB FROM Artists WHERE CollectionID = ? AND Name = 'Hornby'"), {id})
                  .toString(),
              QStringLiteral("19200101"));
    // One row under the new id shows that the table was copied, and one still under the source
    // shows that its row was not moved. The table name is streamed so that a failure says which of
    // the five it was.
    for (const char* table : {"Artists", "Category", "SubCategory", "Medium", "Location"}) {
        EXPECT_EQ(
            Count(QStringLiteral("SELECT Count(*) FROM [%1] WHERE CollectionID = ?").arg(QLatin1String(table)), {id}),
            1)
            << table;
        EXPECT_EQ(Count(QStringLiteral("SELECT Count(*) FROM [%1] WHERE CollectionID = ?").arg(QLatin1String(table)),
                        {source}),
                  1)
            << table;
    }
}

// What a cell of the caption list needs for its text, wrapped between words
// at its column's width, as the list's own delegate lays it out.
QSize CellNeeds(const QTreeWidget& list, int row, int column)
{
    QStyleOptionViewItem option;
    // initFrom() also sets the rectangle, to that of the whole list, so it has to run before the
    // rectangle is replaced below. Otherwise the text would be measured at the list's width
    // instead of the column's.
    option.initFrom(&list);
    option.widget = &list;
    option.font = list.font();
    option.features |= QStyleOptionViewItem::WrapText;
    // The width is the column's real one and the height is far more than a text can need, so only
    // the width decides where lines break and the size hint returns the full wrapped height.
    option.rect = QRect(0, 0, list.header()->sectionSize(column), 100000);
    const QModelIndex index = list.model()->index(row, column);
    return list.itemDelegateForIndex(index)->sizeHint(option, index);
}

// The caption list of an add shows its four columns side by side within its
// width, every text whole on the lines of its row: the type's own captions,
// and those of a collection whose caption the collector made 50 characters.
TEST_F(frmCollectionTest, TheCaptionListShowsItsFourColumnsAndEveryTextWhole)
{
    // The source needs as many captions as the type itself, since both passes of the loop expect
    // 19 rows. They are therefore copied from the rows stored under CollectionID 4, and only one
    // caption is then made long.
    const qint32 source = AddCollection(QStringLiteral("Diesel"), 4);
    Db().Execute(QStringLiteral("INSERT INTO Captions (FieldName, Caption, CollectionID) "
                                "SELECT FieldName, Caption, ? FROM Captions WHERE CollectionID = 4"),
                 {source});
    Db().Execute(QStringLiteral("UPDATE Captions SET Caption = ? WHERE CollectionID = ? AND FieldName = 'AlarmCode'"),
                 {QStringLiteral("Number painted on the cab sides by the works staff"), source});
    Session::Current().CurrentCollectionID = source;

    frmCollection dialog;
    dialog.show();
    // Column widths and row heights are settled only once the window is laid out on the screen.
    // Measuring earlier could read sizes that the user does not get to see.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog, testsupport::kPatience));
    auto* type = Child<QComboBox>(dialog, "cmbInventoryType");
    // Found by text, so the position in the box does not matter. A missing entry would give -1 and
    // leave no type chosen, which the row count in the loop would catch.
    type->setCurrentIndex(type->findText(QStringLiteral("model inventory")));
    // Inside the loop, source is the object name of a radio button and hides the collection id of
    // the same name above. Both passes use one dialog, so the second also covers switching from
    // the default captions to the copied ones.
    for (const char* source : {"optDefault", "optCopy"}) {
        SCOPED_TRACE(source);
        Child<QRadioButton>(dialog, source)->click();
        // Lets posted layout and resize events run, so that the geometry read below belongs to the
        // captions just loaded and not to the previous ones.
        QApplication::processEvents();
        auto& list = *Child<QTreeWidget>(dialog, "lstCaptions");
        ASSERT_EQ(list.topLevelItemCount(), 19);
        const QHeaderView& header = *list.header();
        // The right edge of the last column is its left position plus its width: 300 and 100 would
        // need a viewport of at least 400. The position shifts when the list is scrolled sideways,
        // so the scroll bar's range is checked as well.
        EXPECT_LE(header.sectionViewportPosition(3) + header.sectionSize(3), list.viewport()->width());
        EXPECT_EQ(list.horizontalScrollBar()->maximum(), 0) << "the list scrolls sideways";
        for (int row = 0; row < list.topLevelItemCount(); ++row)
            for (int column = 0; column < 4; ++column) {
                // Text wraps only between words, so a single word wider than its column still asks
                // for more width than it has. The width check catches that, and the height check
                // catches lines cut off at the bottom of the row.
                const QSize needs = CellNeeds(list, row, column);
                const QString text = list.topLevelItem(row)->text(column);
                EXPECT_LE(needs.width(), header.sectionSize(column)) << text.toStdString();
                EXPECT_LE(needs.height(), list.visualRect(list.model()->index(row, column)).height())
                    << text.toStdString();
            }
    }
}

// Eight captions are stored but the list shows two. The other six, AlarmCode, Location and the
// dimension fields other than DimensionsDetails, are hidden from view and must still reach the new
// collection.
TEST_F(frmCollectionTest, ASpottingGroupSourceListsAllButItsHiddenRowsAndGivesThemAll)
{
    const qint32 source = AddCollection(QStringLiteral("Sightings"), 2);
    for (const char* field : {"Title", "AlarmCode", "Location", "DimensionsHeight", "DimensionsWidth",
                              "DimensionsDepth", "DimensionsUnits", "DimensionsDetails"})
        AddCaption(source, QLatin1String(field), QStringLiteral("c ") + QLatin1String(field));

    frmCollection dialog;
    // The argument is not the stored type in general: 1 offers model inventory, which is stored as
    // 4, and -1 gives a spotting inventory. Here 2 makes a group, and that one is stored as type
    // 2.
    dialog.SetInventoryFunction(2);
    dialog.show();
    EXPECT_EQ(dialog.TitleCaption(), QStringLiteral("Add Group"));
    Child<QRadioButton>(dialog, "optCopy")->click();
    EXPECT_EQ(Column(Child<QTreeWidget>(dialog, "lstCaptions"), 0), (QStringList{"DimensionsDetails", "Title"}));
    Child<QLineEdit>(dialog, "txtCollectionName")->setText(QStringLiteral("Sightings two"));
    Child<QPushButton>(dialog, "cmdApply")->click();
    ASSERT_TRUE(dialog.ChangesMade());
    EXPECT_EQ(
        Count(QStringLiteral("SELECT Count(*) FROM Captions WHERE CollectionID = ?"), {dialog.Collection()->ID()}), 8);
    // Count() is used here to read a single whole number: the 2 is the value of CollectionType,
    // not a number of rows.
    EXPECT_EQ(Count(QStringLiteral("SELECT CollectionType FROM Collections WHERE ID = ?"), {dialog.Collection()->ID()}),
              2);
}

// Depends on the database holding no spotting inventory at the start, so no such collection may be
// added here. The type is already fixed, so the name alone enables Apply until the copy source
// turns out to be empty.
TEST_F(frmCollectionTest, CopyWithNoCollectionOfTheTypeKeepsSaveDisabled)
{
    frmCollection dialog;
    dialog.SetInventoryFunction(-1);
    dialog.show();
    EXPECT_EQ(dialog.TitleCaption(), QStringLiteral("Add Spotting Inventory"));
    Child<QLineEdit>(dialog, "txtCollectionName")->setText(QStringLiteral("Seen"));
    EXPECT_TRUE(Child<QPushButton>(dialog, "cmdApply")->isEnabled());
    Child<QRadioButton>(dialog, "optCopy")->click();
    EXPECT_FALSE(Child<QComboBox>(dialog, "cmbCollections")->isEnabled());
    EXPECT_EQ(Child<QComboBox>(dialog, "cmbCollections")->count(), 0);
    EXPECT_EQ(Child<QTreeWidget>(dialog, "lstCaptions")->topLevelItemCount(), 0);
    EXPECT_FALSE(Child<QPushButton>(dialog, "cmdApply")->isEnabled());
}

TEST_F(frmCollectionTest, AFailingSetupLeavesNoPartOfTheCollectionBehind)
{
    // Counted beforehand, so that the test needs no knowledge of how many settings rows the
    // database starts with.
    const int settingsRows = Count(QStringLiteral("SELECT Count(*) FROM [System]"));
    // The refusal hits the captions only. ABORT undoes the failing statement but not earlier ones
    // in the same transaction, so the collection and settings rows vanish only if the dialog rolls
    // the whole save back.
    Db().Execute(QStringLiteral(
        "CREATE TRIGGER refuse_captions BEFORE INSERT ON Captions BEGIN SELECT RAISE(ABORT, 'no room'); END"));
    frmCollection dialog;
    dialog.SetInventoryFunction(1);
    dialog.show();
    Child<QLineEdit>(dialog, "txtCollectionName")->setText(QStringLiteral("Broken"));
    {
        // The runner lives only in this block, so its expectation covers the failing Apply and not
        // the successful one further down.
        ScriptedModalRunner runner;
        ExpectErrorWindow(runner, QStringLiteral("cmdApply_Click"));
        Child<QPushButton>(dialog, "cmdApply")->click();
    }
    // The dialog stays open with the name still in its box, which is what lets the second Apply
    // below work without entering anything again.
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_FALSE(dialog.ChangesMade());
    EXPECT_EQ(Count(QStringLiteral("SELECT Count(*) FROM Collections WHERE CollectionName = 'Broken'")), 0);
    EXPECT_EQ(Count(QStringLiteral("SELECT Count(*) FROM [System]")), settingsRows);

    // Once the cause is gone the same dialog stores the collection, once.
    Db().Execute(QStringLiteral("DROP TRIGGER refuse_captions"));
    Child<QPushButton>(dialog, "cmdApply")->click();
    EXPECT_TRUE(dialog.ChangesMade());
    // Exactly one: more would mean that the failed attempt had left a row behind. The 19 captions
    // show that the second attempt made the complete setup.
    EXPECT_EQ(Count(QStringLiteral("SELECT Count(*) FROM Collections WHERE CollectionName = 'Broken'")), 1);
    EXPECT_EQ(
        Count(QStringLiteral("SELECT Count(*) FROM Captions WHERE CollectionID = ?"), {dialog.Collection()->ID()}), 19);
}

// Three refusals with the same message: adding a taken name, renaming to another collection's
// name, and changing only the case of the collection's own name.
TEST_F(frmCollectionTest, NamesAreUniqueWithoutRegardToCaseEvenInACaseChangeOfItsOwn)
{
    // The two collections are of types 3 and 5, while the first dialog adds a model inventory. Its
    // refusal therefore shows that a name must be unique across types, not just within one.
    const qint32 trains = AddCollection(QStringLiteral("Trains"), 3);
    AddCollection(QStringLiteral("Diesel"), 5);
    const QString taken = QStringLiteral("Collection name already exists. Save cancelled.");
    {
        frmCollection dialog;
        dialog.SetInventoryFunction(1);
        dialog.show();
        Child<QLineEdit>(dialog, "txtCollectionName")->setText(QStringLiteral("TRAINS"));
        ScriptedPrompter prompts;
        prompts.Expect(QStringLiteral("Input Error"), taken);
        Child<QPushButton>(dialog, "cmdApply")->click();
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_FALSE(Child<QPushButton>(dialog, "cmdApply")->isEnabled());
    }
    {
        frmCollection dialog;
        dialog.SetCollection(Loaded(trains));
        dialog.show();
        EXPECT_EQ(dialog.TitleCaption(), QStringLiteral("Edit Inventory"));
        EXPECT_EQ(Child<QComboBox>(dialog, "cmbInventoryType")->currentText(), QStringLiteral("spotting inventory"));
        // Differs from the stored "Diesel" in case and in the spaces around it. The refusal shows
        // that both are disregarded: " diesel " is compared as "diesel".
        Child<QLineEdit>(dialog, "txtCollectionName")->setText(QStringLiteral(" diesel "));
        ScriptedPrompter prompts;
        prompts.Expect(QStringLiteral("Input Error"), taken);
        Child<QPushButton>(dialog, "cmdApply")->click();
    }
    {
        // Only the letter case of its own name: the search finds the collection itself.
        frmCollection dialog;
        dialog.SetCollection(Loaded(trains));
        dialog.show();
        auto* name = Child<QLineEdit>(dialog, "txtCollectionName");
        testsupport::Focus(name);
        // Selects the old name so that the typing replaces it. Without this the letters would be
        // added to "Trains", and the test would no longer be about a mere change of case.
        testsupport::Key(Qt::Key_A, Qt::ControlModifier);
        testsupport::Type(QStringLiteral("TRAINS"));
        ASSERT_EQ(name->text(), QStringLiteral("TRAINS"));
        ScriptedPrompter prompts;
        prompts.Expect(QStringLiteral("Input Error"), taken);
        testsupport::Click(Child<QPushButton>(dialog, "cmdApply"));
        // Asked outright, because an unchanged dialog alone would not prove that the user was told
        // why nothing was saved.
        EXPECT_TRUE(prompts.AllShown());
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_FALSE(dialog.ChangesMade());
        EXPECT_FALSE(Child<QPushButton>(dialog, "cmdApply")->isEnabled());
    }
    // Read after all three dialogs are gone: neither edit of this collection may have reached its
    // row.
    EXPECT_EQ(Db().Scalar(QStringLiteral("SELECT CollectionName FROM Collections WHERE ID = ?"), {trains}).toString(),
              QStringLiteral("Trains"));
}

// Collection 14 is already in the database and is not added here. Its type box and the fraConfig
// group are disabled, but a new description alone is enough to enable Apply.
TEST_F(frmCollectionTest, TheLayoutCollectionCanBeEditedAndSaved)
{
    frmCollection dialog;
    dialog.SetCollection(Loaded(14));
    dialog.show();
    EXPECT_EQ(dialog.TitleCaption(), QStringLiteral("Edit Layout"));
    EXPECT_FALSE(Child<QComboBox>(dialog, "cmbInventoryType")->isEnabled());
    EXPECT_FALSE(Child<QGroupBox>(dialog, "fraConfig")->isEnabled());
    Child<QPlainTextEdit>(dialog, "txtDescription")->setPlainText(QStringLiteral("Loft layout"));
    ASSERT_TRUE(Child<QPushButton>(dialog, "cmdApply")->isEnabled());
    Child<QPushButton>(dialog, "cmdApply")->click();
    EXPECT_TRUE(dialog.ChangesMade());
    EXPECT_EQ(Db().Scalar(QStringLiteral("SELECT Description FROM Collections WHERE ID = 14")).toString(),
              QStringLiteral("Loft layout"));
    // Reads the stored type itself, which must still be 1 after the save although the type box was
    // disabled.
    EXPECT_EQ(Count(QStringLiteral("SELECT CollectionType FROM Collections WHERE ID = 14")), 1);
}

// Two separate rules: a stored apostrophe is shown as a backtick, and a typed one is dropped, so
// "it's" becomes "its". Closing without Apply leaves the stored name with its apostrophes.
TEST_F(frmCollectionTest, ApostrophesAreShownAsBackticksAndCannotBeTyped)
{
    const qint32 id = AddCollection(QStringLiteral("O'Hara's"), 4);
    frmCollection dialog;
    dialog.SetCollection(Loaded(id));
    dialog.show();
    EXPECT_EQ(Child<QLineEdit>(dialog, "txtCollectionName")->text(), QStringLiteral("O`Hara`s"));
    Child<QLineEdit>(dialog, "txtCollectionName")->clear();
    testsupport::Focus(Child<QLineEdit>(dialog, "txtCollectionName"));
    // Sent as keys, because the rule is about typing. Text set from code need not pass through the
    // same filter.
    testsupport::Type(QStringLiteral("it's"));
    EXPECT_EQ(Child<QLineEdit>(dialog, "txtCollectionName")->text(), QStringLiteral("its"));
    Child<QPushButton>(dialog, "cmdClose")->click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_FALSE(dialog.ChangesMade());
    EXPECT_EQ(Db().Scalar(QStringLiteral("SELECT CollectionName FROM Collections WHERE ID = ?"), {id}).toString(),
              QStringLiteral("O'Hara's"));
}

TEST_F(frmCollectionTest, BrowseFitsThePictureAndRefusesLongPaths)
{
    QTemporaryDir pictures;
    const QString big = pictures.filePath(QStringLiteral("big.png"));
    QImage(600, 300, QImage::Format_RGB32).save(big);
    const QString small = pictures.filePath(QStringLiteral("small.png"));
    QImage(80, 60, QImage::Format_RGB32).save(small);
    // The name ends in .jpg but the content is plain text, so only a dialog that really reads the
    // picture can refuse it.
    const QString notPicture = pictures.filePath(QStringLiteral("notes.jpg"));
    {
        QFile f(notPicture);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("plain text");
    }
    QString deep = pictures.path();
    // Each step adds 19 characters in a folder name of ordinary length, so only the whole path
    // gets too long. A start of 250 ends at 269, and the file name then adds 6 more, well past the
    // limit of 255.
    while (deep.size() < 260)
        deep += QStringLiteral("/folder-of-pictures");
    QDir().mkpath(deep);
    const QString longPath = deep + QStringLiteral("/p.png");
    QImage(10, 10, QImage::Format_RGB32).save(longPath);

    frmCollection dialog;
    dialog.SetInventoryFunction(1);
    dialog.show();
    Child<QLineEdit>(dialog, "txtCollectionName")->setText(QStringLiteral("Pictured"));
    ScriptedChooser chooser;
    // One answer for each of the five clicks on cmdBrowse, in this order. The empty name stands
    // for a cancelled choice.
    chooser.ExpectFile(big).ExpectFile(small).ExpectFile(longPath).ExpectFile(notPicture).ExpectFile(QString());

    Child<QPushButton>(dialog, "cmdBrowse")->click();
    EXPECT_EQ(chooser.FileChoices().value(0).title, QStringLiteral("Open Collection Image"));
    EXPECT_EQ(Child<QLineEdit>(dialog, "txtPath")->text(), big);
    // The width is the tighter limit: 289/600 is about 0.48 and 185/300 about 0.62. The smaller
    // factor applied to 300 gives 144.5, shown as 144.
    EXPECT_EQ(Child<QLabel>(dialog, "pctImage")->size(), QSize(289, 144)) << "600 x 300 into 289 x 185";
    // The frame lies one pixel outside the picture on each side, so a picture of 289 x 144 has a
    // frame of 291 x 146 and the frame must follow each change of size.
    EXPECT_EQ(Child<QFrame>(dialog, "shpFrame")->geometry(),
              Child<QLabel>(dialog, "pctImage")->geometry().adjusted(-1, -1, 1, 1));
    Child<QPushButton>(dialog, "cmdBrowse")->click();
    // Already fits into 289 x 185, so it keeps its own size and is not enlarged.
    EXPECT_EQ(Child<QLabel>(dialog, "pctImage")->size(), QSize(80, 60));
    {
        ScriptedPrompter prompts;
        prompts.Expect(QStringLiteral("Path Error"),
                       QStringLiteral("File name path cannot be greater than 255 characters."));
        Child<QPushButton>(dialog, "cmdBrowse")->click();
    }
    EXPECT_EQ(Child<QLineEdit>(dialog, "txtPath")->text(), small);
    {
        ScriptedPrompter prompts;
        prompts.Expect(
            QStringLiteral("Warning"),
            QStringLiteral("Invalid picture format\r\n\r\nThe file \"%1\" is not a picture.").arg(notPicture));
        // The second of two messages for the same file, expected in this order. arg() belongs only
        // to the last piece of the text, the one that contains %1.
        prompts.Expect(
            QStringLiteral("Warning"),
            QStringLiteral(
                "Error loading image file.\r\n\r\nCheck the file name, path and image format is correct.\r\n\r\n") +
                QStringLiteral("The file \"%1\" is not a picture.").arg(notPicture));
        Child<QPushButton>(dialog, "cmdBrowse")->click();
    }
    // Unlike the path that was too long, this one is kept in the box even though the picture could
    // not be shown.
    EXPECT_EQ(Child<QLineEdit>(dialog, "txtPath")->text(), notPicture);
    EXPECT_EQ(Child<QLabel>(dialog, "pctImage")->size(), QSize(80, 60)) << "the preview keeps what it showed";
    Child<QPushButton>(dialog, "cmdBrowse")->click();  // cancelled: nothing changes, nothing is said
    EXPECT_EQ(Child<QLineEdit>(dialog, "txtPath")->text(), notPicture);
    // The collection object has the path already, without an Apply: browsing writes to it at once.
    EXPECT_EQ(dialog.Collection()->ThumbPath(), notPicture);
}

}  // namespace

// Stands after the end of the unnamed namespace, as does the next test. The fixture is still
// found, because names in an unnamed namespace are visible in the rest of the same file.
TEST_F(frmCollectionTest, BothModesOpenCentredOnTheOwner)
{
    QWidget owner;
    owner.setGeometry(100, 80, 900, 700);
    owner.show();
    const qint32 id = AddCollection(QStringLiteral("Goods wagons"), 4);
    for (const bool editing : {false, true}) {
        SCOPED_TRACE(editing ? "Edit Inventory" : "Add Inventory");
        // Built anew in each pass, so the edit does not inherit anything from the add. The owner
        // is passed as parent, and the dialog is to be centred on it.
        frmCollection dialog(&owner);
        if (editing)
            dialog.SetCollection(Loaded(id));
        dialog.show();
        EXPECT_EQ(dialog.TitleCaption(), editing ? QStringLiteral("Edit Inventory") : QStringLiteral("Add Inventory"));
        const QPoint centre = dialog.mapToGlobal(dialog.rect().center());
        const QPoint ownerCentre = owner.mapToGlobal(owner.rect().center());
        // Halving odd and even sizes can shift a centre by a pixel in each direction. One pixel
        // across and one down give a distance of 1 + 1 = 2, which is still accepted.
        EXPECT_LE((centre - ownerCentre).manhattanLength(), 2) << centre.x() << "," << centre.y();
        Child<QPushButton>(dialog, "cmdClose")->click();
    }
}

TEST_F(frmCollectionTest, BrowseOpensInPicturesListsPngAndJpegThenWhereThePictureWasChosen)
{
    testsupport::CollectorHome home;
    // All four files hold a valid PNG picture, whatever their names say, so notes.txt can be left
    // out of the list only because of its name. The format is given explicitly since save() could
    // not derive one from ".txt".
    for (const char* name : {"cab.png", "tender.jpeg", "ENGINE.JPG", "notes.txt"})
        QImage(8, 8, QImage::Format_RGB32).save(QDir(home.Pictures()).filePath(QString::fromLatin1(name)), "PNG");
    const QString trains = home.Folder(QStringLiteral("Trains"));
    const QString chosen = QDir(trains).filePath(QStringLiteral("shed.png"));
    QImage(80, 60, QImage::Format_RGB32).save(chosen);

    frmCollection dialog;
    dialog.SetInventoryFunction(1);
    dialog.show();
    Child<QLineEdit>(dialog, "txtCollectionName")->setText(QStringLiteral("Pictured"));
    // "ENGINE.JPG" as a camera names it.
    const QStringList pictures = {QStringLiteral("cab.png"), QStringLiteral("tender.jpeg"),
                                  QStringLiteral("ENGINE.JPG")};
    const auto first = testsupport::Browse(Child<QPushButton>(dialog, "cmdBrowse"), chosen, pictures);
    EXPECT_EQ(first->Folder(), home.Pictures());
    EXPECT_FALSE(first->Listed().contains(QStringLiteral("notes.txt")));
    EXPECT_EQ(Child<QLineEdit>(dialog, "txtPath")->text(), chosen);
    // The empty name cancels this second choice. It serves only to see where the file dialog
    // opens, now the folder of the picture chosen before, and the path must stay as it was.
    const auto next =
        testsupport::Browse(Child<QPushButton>(dialog, "cmdBrowse"), QString(), {QStringLiteral("shed.png")});
    EXPECT_EQ(next->Folder(), trains);
    EXPECT_EQ(Child<QLineEdit>(dialog, "txtPath")->text(), chosen);
}
