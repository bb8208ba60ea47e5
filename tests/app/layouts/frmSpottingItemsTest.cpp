// The spotting items dialog: the items seen at the current occasion, each
// spot with its time and notes through the spot dialog, edited and removed,
// and what happens when a spot has vanished or nothing is selected.
#include "LayoutsFixture.h"

#include "collections/frmCollection.h"
#include "itemform/frmNewItem.h"
#include "layouts/frmSpot.h"
#include "layouts/frmSpottingItems.h"
#include "session/frmError.h"
#include "support/Child.h"
#include "support/RealInput.h"
#include "support/ScriptedPrompter.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using testsupport::Child;

using testsupport::ScriptedModalRunner;

namespace {

// Looks at spotting from the side of one occasion: the left list offers the items of the inventory
// chosen in the box, and the right list shows the occasion's spots as "time - title". An item can
// be spotted repeatedly, so unlike a model placed on a layout it stays on the left. Add and Edit
// go through the spot dialog, which SaveSpot fills in from a queued step. The tests call Open
// after storing their data and check both the lists and the SpottingItems table.
class frmSpottingItemsTest : public testsupport::LayoutsFixture {
protected:
    void SetUp() override
    {
        LayoutsFixture::SetUp();
        group = AddCollection(QStringLiteral("Outings"), 2);
        // The occasion has a blank title and is known by its date; it becomes the current item, so
        // the dialog records its spots against it.
        occasion = AddItem(group, QStringLiteral(" "), {{"OriginalDate", QStringLiteral("20260301")}});
        Session::Current().CurrentCollectionID = group;
        Session::Current().CurrentCollectionType = 2;
        MakeCurrent(occasion);
    }
    void Open()
    {
        dialog = std::make_unique<frmSpottingItems>();
        dialog->show();
    }
    // The spot dialog, as the user fills it: time digits, notes, Save.
    static ScriptedModalRunner::Step SaveSpot(const QString& digits, const QString& notes, QString* item = nullptr)
    {
        // Capturing by value gives the step its own copies of the texts, since it runs at a later
        // click when the arguments are gone. The item pointer is copied too, not what it points
        // to.
        return [=](QDialog& d) {
            auto& spot = static_cast<frmSpot&>(d);
            if (item)
                *item = Child<QLineEdit>(spot, "txtItem")->text();
            testsupport::Focus(Child<QLineEdit>(spot, "txtTime"));
            // Typing starts at the first digit of the time, so four digits replace the whole of
            // it: "1405" over "00:00" gives "14:05".
            Child<QLineEdit>(spot, "txtTime")->home(false);
            testsupport::Type(digits);
            testsupport::Focus(Child<QPlainTextEdit>(spot, "txtNotes"));
            // The notes are typed into the field without clearing it first, so an empty text
            // leaves what it held.
            testsupport::Type(notes);
            Child<QPushButton>(spot, "cmdApply")->click();
        };
    }

    qint64 group = 0;
    qint64 occasion = 0;
    std::unique_ptr<frmSpottingItems> dialog;
};

// One dialog is taken through adding, cancelling, editing and removing. Later expectations count
// on the spots that earlier steps stored, so the order of the blocks matters.
TEST_F(frmSpottingItemsTest, SpotsAreRecordedEditedAndRemovedAtTheOccasion)
{
    const qint64 engines = AddCollection(QStringLiteral("Engines"), 3);
    const qint64 wagons = AddCollection(QStringLiteral("Wagons"), 3);
    // Gives the Wagons inventory its own first heading, which is how the change of inventory is
    // recognised at the end.
    SetCaption(wagons, QStringLiteral("Title"), QStringLiteral("Wagon"));
    const qint64 tornado = AddItem(engines, QStringLiteral("Tornado"));
    AddItem(engines, QStringLiteral("Flying Scotsman"));
    AddItem(wagons, QStringLiteral("Brake van"));
    // A spot of this occasion made elsewhere, of another inventory's item.
    const qint64 other = AddItem(AddCollection(QStringLiteral("Trams"), 3), QStringLiteral("Tram 1"));
    // Stored directly, before the dialog opens, to show that spots not made in this dialog are
    // listed as well.
    Spot(occasion, other, QStringLiteral("08:00"));
    Open();

    EXPECT_EQ(dialog->Caption(), QStringLiteral("Spotting Items"));
    EXPECT_EQ(Names(Child<QComboBox>(*dialog, "cmbCollections")), (QStringList{"Engines", "Trams", "Wagons"}));
    EXPECT_EQ(Column(Child<QTreeWidget>(*dialog, "lstNotAdded")), (QStringList{"Flying Scotsman", "Tornado"}));
    // Engines is the chosen inventory, yet the spot of a tram is shown: the right list covers the
    // occasion's spots from other inventories too.
    EXPECT_EQ(Column(Child<QTreeWidget>(*dialog, "lstAdded")), QStringList{"08:00 - Tram 1"});
    EXPECT_TRUE(Child<QPushButton>(*dialog, "cmdEdit")->isEnabled());

    // Nothing selected: the commands do nothing (no spot dialog opens).
    {
        // No step is queued, and the count of 0 afterwards shows that none of the three clicks
        // opened a dialog.
        ScriptedModalRunner runner;
        Child<QTreeWidget>(*dialog, "lstNotAdded")->clearSelection();
        Child<QTreeWidget>(*dialog, "lstAdded")->clearSelection();
        Child<QPushButton>(*dialog, "cmdAdd")->click();
        Child<QPushButton>(*dialog, "cmdEdit")->click();
        Child<QPushButton>(*dialog, "cmdRemove")->click();
        EXPECT_EQ(runner.Shown(), 0);
    }

    // Tornado twice and Flying Scotsman once: rows by time, then title.
    {
        ScriptedModalRunner runner;
        QString shownItem;
        // The steps answer the three clicks on Add in this order: Tornado at 14:05, Tornado at
        // 09:30, Flying Scotsman at 09:30.
        runner.Expect(QStringLiteral("frmSpot"),
                      SaveSpot(QStringLiteral("1405"), QStringLiteral("northbound"), &shownItem));
        runner.Expect(QStringLiteral("frmSpot"), SaveSpot(QStringLiteral("0930"), QString()));
        runner.Expect(QStringLiteral("frmSpot"), SaveSpot(QStringLiteral("0930"), QString()));
        Select(Child<QTreeWidget>(*dialog, "lstNotAdded"), QStringLiteral("Tornado"));
        Child<QPushButton>(*dialog, "cmdAdd")->click();
        EXPECT_EQ(shownItem, QStringLiteral("Tornado"));
        Select(Child<QTreeWidget>(*dialog, "lstNotAdded"), QStringLiteral("Tornado"));
        Child<QPushButton>(*dialog, "cmdAdd")->click();
        Select(Child<QTreeWidget>(*dialog, "lstNotAdded"), QStringLiteral("Flying Scotsman"));
        Child<QPushButton>(*dialog, "cmdAdd")->click();
        EXPECT_EQ(runner.Shown(), 3);
    }
    // At 09:30 Flying Scotsman comes before Tornado although it was recorded after it, so equal
    // times are ordered by title.
    EXPECT_EQ(Column(Child<QTreeWidget>(*dialog, "lstAdded")),
              (QStringList{"08:00 - Tram 1", "09:30 - Flying Scotsman", "09:30 - Tornado", "14:05 - Tornado"}));
    EXPECT_EQ(Column(Child<QTreeWidget>(*dialog, "lstNotAdded")), (QStringList{"Flying Scotsman", "Tornado"}))
        << "spotted items stay on the left";
    EXPECT_EQ(Count(QStringLiteral("SELECT Count(*) FROM SpottingItems WHERE SpottingID = ? AND ItemID = ?"),
                    {occasion, tornado}),
              2);
    // Only one spot has the time 14:05 at this point, so the time is enough to find the row.
    EXPECT_EQ(Db().Scalar(QStringLiteral("SELECT Notes FROM SpottingItems WHERE SpotTime = '14:05'")).toString(),
              QStringLiteral("northbound"));

    // A cancelled spot dialog changes nothing.
    {
        ScriptedModalRunner runner;
        runner.Expect(QStringLiteral("frmSpot"), [](QDialog& d) { Child<QPushButton>(d, "cmdClose")->click(); });
        Select(Child<QTreeWidget>(*dialog, "lstNotAdded"), QStringLiteral("Tornado"));
        Child<QPushButton>(*dialog, "cmdAdd")->click();
    }
    // One spot from the set-up and three added make four; the cancelled dialog must not add a
    // fifth.
    EXPECT_EQ(Child<QTreeWidget>(*dialog, "lstAdded")->topLevelItemCount(), 4);

    // Edit opens the selected spot; its new time reorders the rows.
    {
        ScriptedModalRunner runner;
        QString shownItem;
        // The edit turns 14:05 into 07:00, which carries the row from the last place to the first.
        runner.Expect(QStringLiteral("frmSpot"), SaveSpot(QStringLiteral("0700"), QString(), &shownItem));
        // Tornado has two spots here, so the time in the row's text is what picks the right one.
        Select(Child<QTreeWidget>(*dialog, "lstAdded"), QStringLiteral("14:05 - Tornado"));
        Child<QPushButton>(*dialog, "cmdEdit")->click();
        EXPECT_EQ(shownItem, QStringLiteral("Tornado"));
    }
    EXPECT_EQ(Column(Child<QTreeWidget>(*dialog, "lstAdded")).first(), QStringLiteral("07:00 - Tornado"));

    // Remove asks nothing and keeps the item on the left.
    Select(Child<QTreeWidget>(*dialog, "lstAdded"), QStringLiteral("07:00 - Tornado"));
    Child<QPushButton>(*dialog, "cmdRemove")->click();
    EXPECT_EQ(Column(Child<QTreeWidget>(*dialog, "lstAdded")),
              (QStringList{"08:00 - Tram 1", "09:30 - Flying Scotsman", "09:30 - Tornado"}));
    EXPECT_EQ(Column(Child<QTreeWidget>(*dialog, "lstNotAdded")), (QStringList{"Flying Scotsman", "Tornado"}));

    // Another inventory: its headings and rows; the spots stay.
    Child<QComboBox>(*dialog, "cmbCollections")->setCurrentIndex(2);
    EXPECT_EQ(Headings(Child<QTreeWidget>(*dialog, "lstNotAdded"))[0], QStringLiteral("Wagon"));
    EXPECT_EQ(Column(Child<QTreeWidget>(*dialog, "lstNotAdded")), QStringList{"Brake van"});
    EXPECT_EQ(Child<QTreeWidget>(*dialog, "lstAdded")->topLevelItemCount(), 3);
}

// Each list shows its values whole: a title of the full 50 characters wraps
// within the list's width, a spot's time and title show whole, and the
// columns the occasion's spots leave empty take no room.
TEST_F(frmSpottingItemsTest, ValuesShowWholeAndEmptyColumnsTakeNoRoom)
{
    const qint64 engines = AddCollection(QStringLiteral("Engines"), 3);
    const QString longTitle = QStringLiteral("60103 Flying Scotsman of the London and North East");
    // Guards the test's own data: a title of another length would no longer try the longest one,
    // and the test stops before measuring anything.
    ASSERT_EQ(longTitle.size(), 50);
    Spot(occasion, AddItem(engines, QStringLiteral("60163 Tornado")), QStringLiteral("14:35"));
    // Added second but earlier in the day, so it is expected as the first row.
    Spot(occasion, AddItem(engines, longTitle), QStringLiteral("09:05"));
    Open();
    // The widths are settled by events that are still waiting after show, so these must run before
    // anything is measured.
    QApplication::processEvents();
    auto* added = Child<QTreeWidget>(*dialog, "lstAdded");
    ASSERT_EQ(Column(added),
              (QStringList{QStringLiteral("09:05 - ") + longTitle, QStringLiteral("14:35 - 60163 Tornado")}));
    for (const char* name : {"lstNotAdded", "lstAdded"})
        EXPECT_EQ(NotWhole(*Child<QTreeWidget>(*dialog, name)).join(QLatin1Char('\n')).toStdString(), "") << name;
    // The spots' list has nothing but its first column to show.
    EXPECT_EQ(added->header()->length(), added->header()->sectionSize(0));
}

// Deletes each spot from the table while its row is still on display, then clicks Remove for one
// and Edit for the other. Both must report the failure under their own procedure name and read the
// lists again.
TEST_F(frmSpottingItemsTest, AVanishedSpotIsReportedAndTheListsRefilled)
{
    const qint64 engines = AddCollection(QStringLiteral("Engines"), 3);
    const qint64 tornado = AddItem(engines, QStringLiteral("Tornado"));
    const qint64 first = Spot(occasion, tornado, QStringLiteral("10:00"));
    const qint64 second = Spot(occasion, tornado, QStringLiteral("11:00"));
    Open();
    // The second pass needs the first to have recovered: it selects the 11:00 row from the list as
    // refilled after the failed removal.
    for (const auto& step : {std::make_pair(first, QStringLiteral("cmdRemove_Click")),
                             std::make_pair(second, QStringLiteral("cmdEdit_Click"))}) {
        const qint64 spot = step.first;
        const QString procedure = step.second;
        Select(Child<QTreeWidget>(*dialog, "lstAdded"),
               spot == first ? QStringLiteral("10:00 - Tornado") : QStringLiteral("11:00 - Tornado"));
        // The row is selected before its record is deleted, so the click acts on an id that no
        // longer exists.
        Db().Execute(QStringLiteral("DELETE FROM SpottingItems WHERE ID = ?"), {spot});
        // Each pass has its own runner, so the count of 1 refers to that pass's error window
        // alone.
        ScriptedModalRunner runner;
        runner.Expect(QStringLiteral("frmError"), [procedure](QDialog& d) {
            EXPECT_EQ(Child<QLineEdit>(d, "txtModule")->text(), QStringLiteral("frmSpottingItems"));
            EXPECT_EQ(Child<QLineEdit>(d, "txtProcedure")->text(), procedure);
            d.hide();
        });
        (procedure == QLatin1String("cmdRemove_Click") ? Child<QPushButton>(*dialog, "cmdRemove")
                                                       : Child<QPushButton>(*dialog, "cmdEdit"))
            ->click();
        EXPECT_EQ(runner.Shown(), 1);
    }
    // The second failure refilled the list as well: no spot is left in the table, so no row is
    // left on display and Remove is off.
    EXPECT_TRUE(Column(Child<QTreeWidget>(*dialog, "lstAdded")).isEmpty());
    EXPECT_FALSE(Child<QPushButton>(*dialog, "cmdRemove")->isEnabled());
}

TEST_F(frmSpottingItemsTest, WithoutAnInventoryANewOneAndItsItemsComeFromTheirDialogs)
{
    // Type 4 is not a type this dialog offers in its box, so there is no inventory to choose even
    // though an item and a spot of it exist.
    const qint64 tram = AddItem(AddCollection(QStringLiteral("Zoo"), 4), QStringLiteral("Not spottable"));
    Spot(occasion, tram, QStringLiteral("12:00"));
    Open();
    EXPECT_TRUE(Names(Child<QComboBox>(*dialog, "cmbCollections")).isEmpty());
    EXPECT_FALSE(Child<QPushButton>(*dialog, "cmdAddItem")->isEnabled());
    EXPECT_FALSE(Child<QPushButton>(*dialog, "cmdAdd")->isEnabled());
    // The spot at 12:00 is stored, but with no inventory in the box the right list stays empty
    // too. It appears further down, once an inventory has been made.
    EXPECT_TRUE(Column(Child<QTreeWidget>(*dialog, "lstAdded")).isEmpty());

    // Both steps are queued before the first click: the collection dialog answers the new
    // inventory button, the item form answers Add Item.
    ScriptedModalRunner runner;
    runner.Expect(QStringLiteral("frmCollection"), [](QDialog& d) {
        auto& form = static_cast<frmCollection&>(d);
        EXPECT_EQ(form.TitleCaption(), QStringLiteral("Add Spotting Inventory"));
        testsupport::Focus(Child<QLineEdit>(form, "txtCollectionName"));
        testsupport::Type(QStringLiteral("Engines"));
        Child<QPushButton>(form, "cmdApply")->click();
    });
    runner.Expect(QStringLiteral("frmNewItem"), [](QDialog& d) {
        auto& form = static_cast<frmNewItem&>(d);
        testsupport::Focus(Child<QLineEdit>(form, "txtTitle"));
        testsupport::Type(QStringLiteral("Tornado"));
        Child<QPushButton>(form, "cmdOK")->click();
    });
    Child<QToolButton>(*dialog, "cmdNewInventory")->click();
    EXPECT_EQ(Names(Child<QComboBox>(*dialog, "cmbCollections")), QStringList{"Engines"});
    // Creating the inventory fills both lists, and the spot of the type 4 item now shows: the
    // box's choice of types does not filter the occasion's spots.
    EXPECT_EQ(Column(Child<QTreeWidget>(*dialog, "lstAdded")), QStringList{"12:00 - Not spottable"});
    EXPECT_TRUE(Child<QPushButton>(*dialog, "cmdAddItem")->isEnabled());
    // The new inventory is still empty, so there is no item to spot until one is added.
    EXPECT_FALSE(Child<QPushButton>(*dialog, "cmdAdd")->isEnabled());
    Child<QPushButton>(*dialog, "cmdAddItem")->click();
    EXPECT_EQ(Column(Child<QTreeWidget>(*dialog, "lstNotAdded")), QStringList{"Tornado"});
    EXPECT_TRUE(Child<QPushButton>(*dialog, "cmdAdd")->isEnabled());
    // Joins the item to its collection to confirm two things at once: the new inventory was stored
    // with type 3, and the item was stored in an inventory of that type.
    EXPECT_EQ(
        Count(QStringLiteral("SELECT Count(*) FROM Items INNER JOIN Collections ON Collections.ID = Items.CollectionID "
                             "WHERE Title = 'Tornado' AND CollectionType = 3")),
        1);
}

}  // namespace
