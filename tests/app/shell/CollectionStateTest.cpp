// What the shell allows with and without an open collection, and how the
// current item and the order combo stay in step with what is stored.
#include "ShellFixture.h"

#include "collections/uscCollections.h"
#include "data/CItem.h"
#include "data/CItemDesc.h"
#include "data/CPhotographs.h"
#include "itemform/frmNewItem.h"
#include "itemform/uscItemForm.h"
#include "lister/CList.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/ToolBands.h"
#include "shell/frmMain.h"
#include "shell/modCollections.h"
#include "shell/modItemCommands.h"
#include "shell/modItemList.h"
#include "shell/modMenus.h"
#include "shell/modTypes.h"
#include "shell/modWindows.h"
#include "support/Child.h"
#include "support/RealInput.h"
#include "support/ScriptedPrompter.h"

#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <functional>

using testsupport::Child;

using testsupport::ScriptedModalRunner;
using testsupport::ScriptedPrompter;

namespace {

// The tools that need an open collection, and those that never do.
const char* const kCollectionTools[] = {"btnAdd",
                                        "mnuFileNewItem",
                                        "mnuFileDeleteItem",
                                        "mnuConfigureCategories",
                                        "mnuConfigureSubCategories",
                                        "mnuConfigureMedium",
                                        "mnuConfigureLocations",
                                        "mnuConfigureArtistLibrary",
                                        "mnuConfigureFilter",
                                        "btnFilter",
                                        "mnuPages",
                                        "mnuMedia",
                                        "mnuPrint",
                                        "btnPrint",
                                        "mnuSearchandReport",
                                        "btnSearch",
                                        "mnuTextSearch",
                                        "btnTextualSearch",
                                        "cmbOrderBy",
                                        "btnAZ",
                                        "btnZA",
                                        "btnApply",
                                        "mnuPrefItemScroller",
                                        "mnuMultiAddPhotograph",
                                        "mnuMultiAddDocument",
                                        "mnuImportSpreadsheet",
                                        "mnuExportSpreadsheet"};
const char* const kAlwaysTools[] = {"mnuItems", "mnuConfigure", "mnuPref",      "mnuSearch",        "mnuPrefCaptions",
                                    "btnHelp",  "mnuContents",  "mnuHelpAbout", "mnuGettingStarted"};

// Each test gets its own main window over the shell fixture's data. The modWindows hooks and the
// list editor factory outlive a test object, so SetUp replaces them and TearDown puts them back; a
// test may set modWindows::Captions or modWindows::Filter itself and leave the restoring to
// TearDown.
class CollectionStateTest : public testsupport::ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        // The program's own new-item dialog and look-up editors.
        modWindows::NewItem = [] {
            // The dialog is a local object, so its outcome has to be copied into the result after
            // RunModal returns and before the dialog goes out of scope.
            frmNewItem dialog;
            platform::ui::RunModal(dialog);
            modWindows::NewItemResult result;
            result.cancelled = dialog.Cancelled();
            result.newItem = dialog.NewItem();
            return result;
        };
        // Only the Category table leads anywhere: it runs the shell's own SetupCategories, which
        // ExpectNoCollectionState also calls directly. A request for another table does nothing.
        modWindows::LookupEditor = [](const QString& table) {
            if (table == QLatin1String("Category"))
                modTypes::SetupCategories();
        };
        // Counts every editor handed out, so that a test can prove none was made. The lambda holds
        // this, so the factory must not stay installed once the fixture is gone; TearDown clears
        // it.
        modTypes::SetListEditorFactory([this] {
            ++listEditorsMade;
            return std::make_unique<RailkeepLister::CList>();
        });
        // The window comes last, when the hooks it may call are already in place.
        main = std::make_unique<frmMain>();
        main->resize(1024, 768);
        main->show();
    }
    void TearDown() override
    {
        // The window goes first, while the hooks and the base fixture's data it was built on still
        // exist. Restoring or tearing those down before it would leave a live window over them.
        main.reset();
        modWindows::NewItem = savedNewItem;
        modWindows::LookupEditor = savedLookupEditor;
        modWindows::Captions = savedCaptions;
        modWindows::Filter = savedFilter;
        modTypes::SetListEditorFactory(nullptr);
        ShellFixture::TearDown();
    }
    // Clicks a mode button by its object name, which is built from the enum value: a value of 2
    // gives "cmdButton2". The names and the enum in frmMain must therefore keep the same
    // numbering.
    void Press(int modeButton)
    {
        Child<QToolButton>(*main, QStringLiteral("cmdButton%1").arg(static_cast<size_t>(modeButton)))->click();
    }
    // Sets the mode, then picks the collection. The order matters, because changing mode can close
    // the open collection, as the step from Layouts to Spotting below shows.
    void Open(qint64 collection, int modeButton = frmMain::Inventory)
    {
        Press(modeButton);
        Child<uscCollections>(*main, "uscCollections1")->ChooseCollection(collection);
    }
    // Returns the first value of the query as a number. QVariant turns a null or non-numeric value
    // into 0, so a query that finds nothing looks the same as a count of zero.
    qlonglong Count(const QString& sql, const QVariantList& params = {})
    {
        return Db().Scalar(sql, params).toLongLong();
    }
    qlonglong Items() { return Count(QStringLiteral("SELECT count(*) FROM Items")); }
    // Counts items whose CollectionID matches no row in Collections, for example an item stored
    // under 0 when no collection is open. By the rules of SQL an item with a null CollectionID is
    // not counted while Collections has rows.
    qlonglong StrayItems()
    {
        return Count(
            QStringLiteral("SELECT count(*) FROM Items WHERE CollectionID NOT IN (SELECT ID FROM Collections)"));
    }
    // Every tool that needs a collection is off and refuses; the others are on.
    void ExpectNoCollectionState(const char* when)
    {
        // The helper runs from several tests; the trace adds the situation to each failure message
        // so that the caller can be told apart.
        SCOPED_TRACE(when);
        EXPECT_TRUE(Session::Current().NoCollectionMark);
        EXPECT_EQ(Session::Current().CurrentCollectionID, 0);
        for (const char* tool : kCollectionTools)
            EXPECT_FALSE(Child<platform::ui::ToolBands>(*main, "ActiveBar1")->IsEnabled(QString::fromLatin1(tool)))
                << tool;
        for (const char* tool : kAlwaysTools)
            EXPECT_TRUE(Child<platform::ui::ToolBands>(*main, "ActiveBar1")->IsEnabled(QString::fromLatin1(tool)))
                << tool;
        // An empty order combo is part of the state: without a collection there are no captions to
        // offer.
        EXPECT_EQ(Child<platform::ui::ToolBands>(*main, "ActiveBar1")->Combo(QStringLiteral("cmbOrderBy"))->count(), 0);
        // Nothing shows, and nothing is stored, through any road to a new item.
        const qlonglong before = Items();
        ScriptedModalRunner noWindows;  // any dialog shown fails the test
        // Each tool is tried by a click on the tool bar and again by calling the window's handler
        // directly, so the refusal does not rest on the tool being disabled.
        for (const char* tool : {"btnAdd", "mnuFileNewItem", "mnuConfigureCategories", "btnFilter", "btnSearch"}) {
            Child<platform::ui::ToolBands>(*main, "ActiveBar1")->Click(QString::fromLatin1(tool));
            main->ActiveBar1_Click(QString::fromLatin1(tool));
        }
        // These two commands are also reached without a tool, so they have to refuse by
        // themselves. SetupCategories answers 0 here and must not ask the factory for an editor.
        modGeneral::AddItem();
        EXPECT_EQ(modTypes::SetupCategories(), 0);
        // The counter runs from SetUp, not from the start of this helper, so a test that opens a
        // list editor earlier cannot use this check as it stands.
        EXPECT_EQ(listEditorsMade, 0);
        EXPECT_EQ(noWindows.Shown(), 0);
        // A command that refuses must also leave the busy mark clear.
        EXPECT_FALSE(Session::Current().BusyMark);
        // The total catches an item stored in any collection; the stray count catches one left
        // behind without a collection, whenever in the test that happened.
        EXPECT_EQ(Items(), before);
        EXPECT_EQ(StrayItems(), 0);
    }

    std::unique_ptr<frmMain> main;
    int listEditorsMade = 0;
    // These copies are taken by the member initialisers, when the test object is constructed. That
    // is before SetUp replaces the hooks, so they hold the values to go back to.
    const decltype(modWindows::NewItem) savedNewItem = modWindows::NewItem;
    const decltype(modWindows::LookupEditor) savedLookupEditor = modWindows::LookupEditor;
    const decltype(modWindows::Captions) savedCaptions = modWindows::Captions;
    const decltype(modWindows::Filter) savedFilter = modWindows::Filter;
};

// Goes from no collection to an empty one and then to one with an item, checking at each stage
// which tools come on.
TEST_F(CollectionStateTest, NoCollectionAtStartUpEnablesOnlyWhatCanWork)
{
    ExpectNoCollectionState("start-up");
    // A-Z and Z-A are never both on.
    EXPECT_FALSE(Child<platform::ui::ToolBands>(*main, "ActiveBar1")->IsEnabled(QStringLiteral("btnAZ")) &&
                 Child<platform::ui::ToolBands>(*main, "ActiveBar1")->IsEnabled(QStringLiteral("btnZA")));
    // The tools that lead to the collections must stay on, or there would be no way out of this
    // state.
    EXPECT_TRUE(Child<platform::ui::ToolBands>(*main, "ActiveBar1")->IsEnabled(QStringLiteral("btnCollections")));
    EXPECT_TRUE(
        Child<platform::ui::ToolBands>(*main, "ActiveBar1")->IsEnabled(QStringLiteral("mnuConfigureCollections")));

    // A new, empty collection takes a spreadsheet in; it has nothing to give out.
    const qint64 empty = AddCollection(QStringLiteral("From a spreadsheet"), 4);
    const qint64 coll = AddCollection(QStringLiteral("Locos"), 4);
    AddItem(coll, QStringLiteral("Mallard"));
    Open(empty);
    EXPECT_TRUE(Child<platform::ui::ToolBands>(*main, "ActiveBar1")->IsEnabled(QStringLiteral("mnuImportSpreadsheet")));
    EXPECT_FALSE(
        Child<platform::ui::ToolBands>(*main, "ActiveBar1")->IsEnabled(QStringLiteral("mnuExportSpreadsheet")));

    // Once a collection is open the tools follow the item list again.
    Open(coll);
    EXPECT_FALSE(Session::Current().NoCollectionMark);
    // This collection holds an item, so mnuExportSpreadsheet, off for the empty one above, is now
    // expected on with the rest. Two tools stay off: btnApply and btnAZ. As btnZA is on, exactly
    // one of the two direction buttons can be used.
    for (const char* tool : kCollectionTools) {
        const QString name = QString::fromLatin1(tool);
        if (name == QLatin1String("btnApply") || name == QLatin1String("btnAZ"))
            EXPECT_FALSE(Child<platform::ui::ToolBands>(*main, "ActiveBar1")->IsEnabled(name))
                << tool;  // nothing to save; A-Z in force
        else
            EXPECT_TRUE(Child<platform::ui::ToolBands>(*main, "ActiveBar1")->IsEnabled(name)) << tool;
    }
}

// Follows one session through the modes: Layouts brings its own collection, Spotting has to drop
// it, and a spotting group then opened has to accept a new sighting.
TEST_F(CollectionStateTest, NoCollectionInSpottingModeAfterLayoutsAndOrderFollowsSpotting)
{
    // Pressing Layouts is enough to open a collection; no choice is made in the collections list,
    // and the session then holds number 14.
    Press(frmMain::Layouts);
    EXPECT_EQ(Session::Current().CurrentCollectionID, 14);
    EXPECT_TRUE(Child<platform::ui::ToolBands>(*main, "ActiveBar1")->IsEnabled(QStringLiteral("btnAdd")));

    // The layouts collection is no spotting group: it is closed.
    Press(frmMain::Spotting);
    // The mode alone sets the order to 11, the code that the combo pairs with OriginalDate further
    // down, even though no collection is open.
    EXPECT_EQ(Session::Current().ItemFilter->OrderBy(), 11);
    ExpectNoCollectionState("Spotting after Layouts");
    EXPECT_EQ(Child<uscItemForm>(*main, "uscItemForm1")->BoundItem(), nullptr);

    // A spotting group opened in Spotting mode orders, and shows, by its date.
    const qint64 group = AddCollection(QStringLiteral("Shap 1967"), 2);
    // The title is a single blank; the sighting is known by its OriginalDate, written as year,
    // month and day without separators.
    AddItem(group, QStringLiteral(" "), {{"OriginalDate", "19670801"}});
    // The group was stored while Spotting was already the mode, so the mode is left and entered
    // again before the group is chosen.
    Press(frmMain::Inventory);
    Press(frmMain::Spotting);
    Child<uscCollections>(*main, "uscCollections1")->ChooseCollection(group);
    QComboBox* combo = Child<platform::ui::ToolBands>(*main, "ActiveBar1")->Combo(QStringLiteral("cmbOrderBy"));
    EXPECT_EQ(combo->currentData().toInt(), 11);
    // The text is compared with the caption stored for this group rather than with a fixed word,
    // so the check holds whatever default captions a collection is given.
    EXPECT_EQ(combo->currentText(),
              Db().Scalar(QStringLiteral(
                              "SELECT Caption FROM Captions WHERE CollectionID = ? AND FieldName = 'OriginalDate'"),
                          {group})
                  .toString());
    EXPECT_TRUE(Child<platform::ui::ToolBands>(*main, "ActiveBar1")->IsEnabled(QStringLiteral("btnAdd")));

    // Add now makes a sighting of the open group, where its view lists it.
    const qlonglong before = Items();
    ScriptedModalRunner windows;
    // The step runs while the dialog is open. The cast is sound because the runner was told to
    // expect frmNewItem at this point.
    windows.Expect(QStringLiteral("frmNewItem"), [](QDialog& d) {
        auto& dialog = static_cast<frmNewItem&>(d);
        // The date is typed as the title: "1967-08-02" has to end up as OriginalDate 19670802,
        // which the query below looks for. The first sighting, 19670801, does not match that
        // query, so the count must be exactly 1.
        Child<QLineEdit>(dialog, "txtTitle")->setText(QStringLiteral("1967-08-02"));
        Child<QPushButton>(dialog, "cmdOK")->click();
    });
    Child<platform::ui::ToolBands>(*main, "ActiveBar1")->Click(QStringLiteral("btnAdd"));
    EXPECT_EQ(Items(), before + 1);
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM Items WHERE CollectionID = ? AND OriginalDate = '19670802'"),
                    {group}),
              1);
    EXPECT_EQ(StrayItems(), 0);
}

// Removing the open collection must clear everything that still refers to it: the current item,
// the bound form, the page list and the window title.
TEST_F(CollectionStateTest, NoCollectionAfterRemovingTheOpenCollection)
{
    const qint64 coll = AddCollection(QStringLiteral("Doomed"), 4);
    AddItem(coll, QStringLiteral("Last of class"));
    Open(coll);
    // Makes sure an item is bound beforehand; otherwise the null checks after the removal would
    // pass without proving anything.
    ASSERT_NE(Child<uscItemForm>(*main, "uscItemForm1")->BoundItem(), nullptr);
    // The label is looked up inside the title bar, not in the whole window, since other controls
    // may have a child called lblCaption too.
    QLabel* title = Child<QLabel>(*Child<QWidget>(*main, "uscMainTitleBar1"), "lblCaption");
    ASSERT_TRUE(title->text().contains(QStringLiteral("[Doomed]"))) << title->text().toStdString();
    {
        // The inner block ends this prompter before the next one is created further down.
        ScriptedPrompter prompts;
        prompts.ExpectPrefix(QStringLiteral("Warning"), QStringLiteral("The remove function will also remove"),
                             QStringLiteral("Yes"));
        modGeneral::RemoveCollection(coll);
    }
    EXPECT_EQ(main->CurrentItem(), nullptr);
    EXPECT_EQ(Child<uscItemForm>(*main, "uscItemForm1")->BoundItem(), nullptr);
    EXPECT_TRUE(Child<platform::ui::ToolBands>(*main, "ActiveBar1")->BandToolNames(QStringLiteral("Pages")).isEmpty());
    ExpectNoCollectionState("after removing the open collection");
    EXPECT_EQ(title->text(), QStringLiteral("Railkeep - Inventories"));

    // A new-item dialog still pointing at the removed collection refuses.
    ScriptedPrompter prompts;
    prompts.ExpectPrefix(QStringLiteral("Warning"), QStringLiteral("There is no collection to add the new item to."));
    frmNewItem dialog;
    // The ID is set by hand to a collection whose row is gone, so the refusal has to come from
    // checking the database and not from the ID being zero.
    dialog.SetCollectionID(coll);
    ScriptedModalRunner windows;
    windows.Expect(QStringLiteral("frmNewItem"), [](QDialog& d) {
        auto& newItem = static_cast<frmNewItem&>(d);
        Child<QLineEdit>(newItem, "txtTitle")->setText(QStringLiteral("Orphan"));
        // OK must refuse and leave the dialog open, hence the click on cmdClose that ends it.
        Child<QPushButton>(newItem, "cmdOK")->click();
        Child<QPushButton>(newItem, "cmdClose")->click();
    });
    platform::ui::RunModal(dialog);
    EXPECT_EQ(dialog.NewItem(), nullptr);
    EXPECT_EQ(StrayItems(), 0);
}

// A delete that fails part way must leave both the database and the objects in memory as they
// were. The item gets rows in several dependent tables so that the cascade has something to lose
// at each stage.
TEST_F(CollectionStateTest, FailedDeleteLeavesTheItemAsStoredAndARetrySucceeds)
{
    const qint64 coll = AddCollection(QStringLiteral("Locos"), 4);
    const qint64 item = AddItem(coll, QStringLiteral("Tornado"));
    for (const char* name : {"side.png", "front.png"}) {
        const QString path = folder.File(QString::fromLatin1(name));
        QImage picture(20, 10, QImage::Format_RGB32);
        picture.fill(Qt::darkGreen);
        ASSERT_TRUE(picture.save(path));
        // PennetID holds the item's ID in the dependent tables.
        Db().Execute(QStringLiteral("INSERT INTO Photographs (PennetID, Title, Path) VALUES (?, ?, ?)"),
                     {item, QString::fromLatin1(name), path});
    }
    Db().Execute(QStringLiteral("INSERT INTO Clips (PennetID, Title, Path) VALUES (?, 'whistle', '/c/w.wav')"), {item});
    Db().Execute(
        QStringLiteral("INSERT INTO ValuationHistory (PennetID, ValuationDate, Amount) VALUES (?, '20260101', 10)"),
        {item});
    // The item's own ID serves for both columns; one row that names the item is enough to bring
    // the trigger on this table into play.
    Db().Execute(QStringLiteral("INSERT INTO LayoutItems (LayoutID, ItemID) VALUES (?, ?)"), {item, item});
    Open(coll);
    ASSERT_EQ(main->CurrentItem()->ID(), item);
    // The cascade fails after the media went (valuations), or in the item's
    // own deletion (layout links).
    for (const char* locked : {"ValuationHistory", "LayoutItems"}) {
        SCOPED_TRACE(locked);
        // The trigger fires once per deleted row, which is why both tables were given a row above.
        // RAISE(ABORT) undoes only the statement that failed. The photographs deleted earlier in
        // the cascade come back only if the whole transaction is rolled back.
        Db().Execute(QStringLiteral("CREATE TRIGGER Locked BEFORE DELETE ON %1 "
                                    "BEGIN SELECT RAISE(ABORT, 'The rows are locked.'); END")
                         .arg(QLatin1String(locked)));
        {
            ScriptedPrompter prompts;
            // Only the confirmation is scripted. The success message is not, so a failed delete
            // that still reported success would show up as an unexpected box.
            prompts.Expect(QStringLiteral("Confirmation"), QStringLiteral("Are you sure you wish to delete this item?"),
                           QStringLiteral("Yes"));
            ScriptedModalRunner windows;
            windows.Expect(QStringLiteral("frmError"), [](QDialog& d) { d.hide(); });
            modGeneral::RemoveCurrentItem();
        }
        CItem& current = *main->CurrentItem();
        EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM Photographs WHERE PennetID = ?"), {item}), 2);
        EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM Items WHERE ID = ?"), {item}), 1);
        // The rows are back in the tables; the collections in memory have to agree with them, 2
        // photographs, 1 clip and 1 valuation, or the form would show less than is stored.
        EXPECT_EQ(current.Photographs().Count(), 2);
        EXPECT_EQ(current.Clips().Count(), 1);
        EXPECT_EQ(current.Valuations().Count(), 1);
        // The item is again in the state of an opened, stored one: in edit, not marked deleted and
        // not new. The same holds below for its photographs, which must not be left new or in
        // edit.
        EXPECT_TRUE(current.IsEditing());
        EXPECT_FALSE(current.IsDeleted());
        EXPECT_FALSE(current.IsNew());
        for (const auto& photograph : current.Photographs().NewEnum()) {
            EXPECT_FALSE(photograph->IsNew());
            EXPECT_FALSE(photograph->IsEditing());
        }
        // Nothing unsaved: moving on asks nothing, and deletes nothing.
        EXPECT_EQ(main->CheckIfItemNeedsSaved(), modGeneral::Answer::No);
        EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM Items WHERE ID = ?"), {item}), 1);
        // Frees the trigger's name for the next pass and, after the last one, clears the way for
        // the retry.
        Db().Execute(QStringLiteral("DROP TRIGGER Locked"));
    }

    // Once the cause is gone the same command deletes everything.
    {
        ScriptedPrompter prompts;
        prompts.Expect(QStringLiteral("Confirmation"), QStringLiteral("Are you sure you wish to delete this item?"),
                       QStringLiteral("Yes"));
        prompts.Expect(QStringLiteral("Information"), QStringLiteral("Item successfully deleted"));
        modGeneral::RemoveCurrentItem();
    }
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM Items WHERE ID = ?"), {item}), 0);
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM Photographs WHERE PennetID = ?"), {item}), 0);
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM ValuationHistory WHERE PennetID = ?"), {item}), 0);
}

// The combo is refilled by different routes, and after each the chosen entry must match the order
// in force, found by its code and not by its position or old text.
TEST_F(CollectionStateTest, OrderComboSelectsByCodeAfterCaptionsAndFilter)
{
    const qint64 group = AddCollection(QStringLiteral("Dent Head"), 2);
    AddItem(group, QStringLiteral(" "), {{"OriginalDate", "19680801"}});
    Open(group, frmMain::Spotting);
    QComboBox* combo = Child<platform::ui::ToolBands>(*main, "ActiveBar1")->Combo(QStringLiteral("cmbOrderBy"));
    // Reads the stored caption of a field for this group; a field without a row gives an empty
    // string.
    const auto caption = [&](const char* field) {
        return Db()
            .Scalar(QStringLiteral("SELECT Caption FROM Captions WHERE CollectionID = ? AND FieldName = ?"),
                    {group, QString::fromLatin1(field)})
            .toString();
    };
    ASSERT_EQ(combo->currentText(), caption("OriginalDate"));

    // The captions dialog changed a caption: the shell fills its own list.
    modWindows::Captions = [] { return true; };
    modGeneral::ConfigureCaptions();
    EXPECT_EQ(combo->currentData().toInt(), 11);
    // The filter was confirmed with the order it had.
    modWindows::Filter = [] { return true; };
    modGeneral::SetupFilter();
    EXPECT_EQ(combo->currentData().toInt(), 11);
    EXPECT_EQ(combo->currentText(), caption("OriginalDate"));
    // And with another order.
    Session::Current().ItemFilter->SetOrderBy(14);
    modGeneral::SetupFilter();
    EXPECT_EQ(combo->currentText(), caption("Title"));
}

TEST_F(CollectionStateTest, OrderComboOfACollectionWithoutCaptionsShowsNoChoiceAndOrdersByTheOneMade)
{
    // A spotting group whose collection has no caption rows (a catalogue of
    // an earlier version), its sightings entered out of date order.
    const qint64 group = AddCollection(QStringLiteral("Ais Gill"), 2);
    Db().Execute(QStringLiteral("DELETE FROM Captions WHERE CollectionID = ?"), {group});
    // The years go in as 1970, 1965, 1968. Order by date is then early, middle, late, and order of
    // entry is late, early, middle; the two differ in every place, so one cannot pass for the
    // other.
    const qint64 late = AddItem(group, QStringLiteral(" "), {{"OriginalDate", "19700801"}});
    const qint64 early = AddItem(group, QStringLiteral(" "), {{"OriginalDate", "19650801"}});
    const qint64 middle = AddItem(group, QStringLiteral(" "), {{"OriginalDate", "19680801"}});
    const QList<qint64> byDate{early, middle, late};
    const QList<qint64> byEntry{late, early, middle};
    // Positions count from 1 and slot 0 is skipped: three items give a size of 4, and i runs from
    // 1 to 3.
    const auto listed = [] {
        QList<qint64> ids;
        for (int i = 1; i < modGeneral::ItemPositions().size(); ++i)
            ids << modGeneral::ItemPositions()[i]->ItemID();
        return ids;
    };
    QComboBox* combo = Child<platform::ui::ToolBands>(*main, "ActiveBar1")->Combo(QStringLiteral("cmbOrderBy"));

    // The main window's fill as the group opens, and the shell's after the
    // captions dialog: each with the list in date order.
    const struct {
        const char* fill;
        std::function<void()> run;
    } fills[] = {
        {"the main window's", [&] { Open(group, frmMain::Spotting); }},
        {"the shell's",
         [&] {
             // The first pass ends with the order of entry chosen. The date order has to be set
             // again and the list rebuilt, or this fill would start from order 0.
             Session::Current().ItemFilter->SetOrderBy(11);
             modGeneral::OrganiseItems(true);
             modWindows::Captions = [] { return true; };
             modGeneral::ConfigureCaptions();
         }},
    };
    for (const auto& f : fills) {
        SCOPED_TRACE(f.fill);
        f.run();
        // Both are conditions for the checks that follow: the list is in date order, an order for
        // which the combo has no entry.
        ASSERT_EQ(Session::Current().ItemFilter->OrderBy(), 11);
        ASSERT_EQ(listed(), byDate);
        // The single entry is "(order of entry)". Index -1 keeps the box from claiming an order
        // that is not in force.
        EXPECT_EQ(combo->count(), 1);
        EXPECT_EQ(combo->currentIndex(), -1) << combo->currentText().toStdString() << " shows as chosen";

        // The collector picks "(order of entry)" from the box.
        ASSERT_TRUE(testsupport::Focus(combo));
        // From index -1 the Down key moves to entry 0. Had the box already stood on its single
        // entry, the key would have had nowhere to go and the pick would change nothing.
        testsupport::Key(Qt::Key_Down);
        EXPECT_EQ(combo->currentText(), QStringLiteral("(order of entry)"));
        EXPECT_EQ(Session::Current().ItemFilter->OrderBy(), 0);
        EXPECT_EQ(listed(), byEntry);
    }
}

}  // namespace
