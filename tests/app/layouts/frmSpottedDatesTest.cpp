// The spotted dates dialog: the occasions of a spotting group by date, the
// current item's spots at occasions of every group, and a new occasion
// added by its date.
#include "LayoutsFixture.h"

#include "collections/frmCollection.h"
#include "itemform/frmNewItem.h"
#include "layouts/frmSpot.h"
#include "layouts/frmSpottedItems.h"
#include "session/frmError.h"
#include "session/modGeneral.h"
#include "support/Child.h"
#include "support/RealInput.h"
#include "support/ScriptedPrompter.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using testsupport::Child;

using testsupport::ScriptedModalRunner;

namespace {

// Looks at spotting from the side of one item: Tornado is the session's current item, the left
// list holds the occasions of the group chosen in the box, and the right list holds Tornado's
// spots, whichever group they belong to. Each test creates its groups and occasions and then calls
// Open. Adding a spot passes through the spot dialog, so its steps are queued on a runner before
// Add is clicked.
class frmSpottedDatesTest : public testsupport::LayoutsFixture {
protected:
    void SetUp() override
    {
        LayoutsFixture::SetUp();
        inventory = AddCollection(QStringLiteral("Engines"), 3);
        tornado = AddItem(inventory, QStringLiteral("Tornado"));
        // Collection, type and current item must agree: Tornado belongs to this inventory, and the
        // inventory was created with type 3.
        Session::Current().CurrentCollectionID = inventory;
        Session::Current().CurrentCollectionType = 3;
        MakeCurrent(tornado);
    }
    void Open()
    {
        dialog = std::make_unique<frmSpottedItems>();
        dialog->show();
    }
    // Turns a stored date into the text the application displays, so the expectations hold
    // whatever format that is.
    static QString Date(const char* stored) { return modGeneral::FormatStoredDate(QString::fromLatin1(stored)); }

    qint64 inventory = 0;
    qint64 tornado = 0;
    std::unique_ptr<frmSpottedItems> dialog;
};

TEST_F(frmSpottedDatesTest, TheItemsSpotsAtOccasionsOfEveryGroupAreListedAndAdded)
{
    // Type 2 makes a collection a spotting group. Club outings is created first but Away days
    // comes first by name, so the dialog opens on the group with the single April date.
    const qint64 club = AddCollection(QStringLiteral("Club outings"), 2);
    const qint64 away = AddCollection(QStringLiteral("Away days"), 2);
    // The look-up is stored with blanks around it and must be shown without them, as "York".
    const qint64 york = Lookup(QStringLiteral("Location"), QStringLiteral("  York  "), club);
    const qint64 march =
        AddItem(club, QStringLiteral(" "), {{"OriginalDate", QStringLiteral("20260301")}, {"Location", york}});
    // A blank stored date counts as no date: the row is still listed, with an empty first column,
    // ahead of the dated ones.
    AddItem(club, QStringLiteral("Undated"), {{"OriginalDate", QStringLiteral(" ")}});
    AddItem(club, QStringLiteral(" "), {{"OriginalDate", QStringLiteral("20260215")}});
    const qint64 april = AddItem(away, QStringLiteral("Carlisle"), {{"OriginalDate", QStringLiteral("20260401")}});
    Spot(april, tornado, QStringLiteral("16:20"));
    // This spot belongs to another item, so it must not turn up in Tornado's list although its
    // occasion does appear on the left.
    Spot(march, AddItem(inventory, QStringLiteral("Someone else")), QStringLiteral("10:00"));
    Open();

    EXPECT_EQ(dialog->Caption(), QStringLiteral("Spotted Dates"));
    EXPECT_EQ(Child<QPushButton>(*dialog, "cmdAddItem")->text(), QStringLiteral("Add Date to Spotting Group"));
    EXPECT_EQ(Child<QToolButton>(*dialog, "cmdNewInventory")->toolTip(), QStringLiteral("Add New Spotting Group"));
    EXPECT_EQ(Names(Child<QComboBox>(*dialog, "cmbCollections")), (QStringList{"Away days", "Club outings"}));
    EXPECT_EQ(Column(Child<QTreeWidget>(*dialog, "lstNotAdded")), QStringList{Date("20260401")});
    testsupport::Focus(Child<QComboBox>(*dialog, "cmbCollections"));
    testsupport::Key(Qt::Key_Down);
    EXPECT_EQ(dialog->ChosenCollection(), club);
    // By date, the undated occasion first; the columns start with the date,
    // the location and the title.
    EXPECT_EQ(Column(Child<QTreeWidget>(*dialog, "lstNotAdded")),
              (QStringList{QString(), Date("20260215"), Date("20260301")}));
    EXPECT_EQ(Column(Child<QTreeWidget>(*dialog, "lstNotAdded"), 2), (QStringList{"Undated", QString(), QString()}));
    EXPECT_EQ(Row(Child<QTreeWidget>(*dialog, "lstNotAdded"), 2)[1], QStringLiteral("York"));
    EXPECT_EQ(Headings(Child<QTreeWidget>(*dialog, "lstNotAdded")).mid(0, 3),
              (QStringList{"Date made", "Location", "Model"}));
    // The April occasion belongs to Away days while Club outings is chosen, so the right list does
    // not follow the box.
    EXPECT_EQ(Column(Child<QTreeWidget>(*dialog, "lstAdded")),
              QStringList{Date("20260401") + QStringLiteral(" - 16:20")});

    // Two spots at one occasion: two rows with that date, by time.
    {
        ScriptedModalRunner runner;
        // The steps are used in the order queued, 11:30 first and 08:15 second. They run after
        // this loop has ended, so digits is captured by value.
        for (const char* digits : {"1130", "0815"})
            runner.Expect(QStringLiteral("frmSpot"), [digits](QDialog& d) {
                auto& spot = static_cast<frmSpot&>(d);
                EXPECT_EQ(Child<QLineEdit>(spot, "txtItem")->text(), QStringLiteral("Tornado"));
                testsupport::Focus(Child<QLineEdit>(spot, "txtTime"));
                Child<QLineEdit>(spot, "txtTime")->home(false);
                testsupport::Type(QString::fromLatin1(digits));
                Child<QPushButton>(spot, "cmdApply")->click();
            });
        // Row 2 is the occasion of 20260301, after the undated one and 20260215. It is selected
        // for each click, so both spots fall on the same occasion.
        for (int i = 0; i < 2; ++i) {
            Child<QTreeWidget>(*dialog, "lstNotAdded")
                ->setCurrentItem(Child<QTreeWidget>(*dialog, "lstNotAdded")->topLevelItem(2));
            Child<QPushButton>(*dialog, "cmdAdd")->click();
        }
        EXPECT_EQ(runner.Shown(), 2);
    }
    // The 08:15 spot was recorded second but comes first. The date counts before the time, so the
    // April spot stays last.
    EXPECT_EQ(Column(Child<QTreeWidget>(*dialog, "lstAdded")),
              (QStringList{Date("20260301") + QStringLiteral(" - 08:15"), Date("20260301") + QStringLiteral(" - 11:30"),
                           Date("20260401") + QStringLiteral(" - 16:20")}));
    EXPECT_EQ(Row(Child<QTreeWidget>(*dialog, "lstAdded"), 0)[1], QStringLiteral("York"));
    // The same item may be spotted more than once at an occasion, so the pair of ids is not unique
    // in the table.
    EXPECT_EQ(Count(QStringLiteral("SELECT Count(*) FROM SpottingItems WHERE SpottingID = ? AND ItemID = ?"),
                    {march, tornado}),
              2);

    // Remove: the occasion stays on the left.
    Child<QTreeWidget>(*dialog, "lstAdded")->setCurrentItem(Child<QTreeWidget>(*dialog, "lstAdded")->topLevelItem(0));
    Child<QPushButton>(*dialog, "cmdRemove")->click();
    // Row 0 was the 08:15 spot. One of the three spots goes, while the three occasions stay, since
    // a spot is a record of its own.
    EXPECT_EQ(Child<QTreeWidget>(*dialog, "lstAdded")->topLevelItemCount(), 2);
    EXPECT_EQ(Child<QTreeWidget>(*dialog, "lstNotAdded")->topLevelItemCount(), 3);
}

// Starts with no group at all, makes one and then adds an occasion to it, each through the dialog
// its button opens. Both steps are queued at the start and used in the order of the two clicks.
TEST_F(frmSpottedDatesTest, ANewGroupAndANewDateComeFromTheirDialogs)
{
    Open();
    EXPECT_TRUE(Names(Child<QComboBox>(*dialog, "cmbCollections")).isEmpty());
    // There is no group that a date could be added to yet.
    EXPECT_FALSE(Child<QPushButton>(*dialog, "cmdAddItem")->isEnabled());
    ScriptedModalRunner runner;
    runner.Expect(QStringLiteral("frmCollection"), [](QDialog& d) {
        auto& form = static_cast<frmCollection&>(d);
        EXPECT_EQ(form.TitleCaption(), QStringLiteral("Add Group"));
        testsupport::Focus(Child<QLineEdit>(form, "txtCollectionName"));
        testsupport::Type(QStringLiteral("Gala days"));
        Child<QPushButton>(form, "cmdApply")->click();
    });
    runner.Expect(QStringLiteral("frmNewItem"), [](QDialog& d) {
        auto& form = static_cast<frmNewItem&>(d);
        testsupport::Focus(Child<QLineEdit>(form, "txtTitle"));
        // For a spotting group the form's title box takes the date as it is displayed; the query
        // at the end shows that it was stored as the occasion's OriginalDate, 20260501.
        testsupport::Type(Date("20260501"));
        Child<QPushButton>(form, "cmdOK")->click();
    });
    Child<QToolButton>(*dialog, "cmdNewInventory")->click();
    EXPECT_EQ(Names(Child<QComboBox>(*dialog, "cmbCollections")), QStringList{"Gala days"});
    // The new group has no occasions, so there is nothing to spot the item at until a date is
    // added.
    EXPECT_FALSE(Child<QPushButton>(*dialog, "cmdAdd")->isEnabled());
    Child<QPushButton>(*dialog, "cmdAddItem")->click();
    EXPECT_EQ(Column(Child<QTreeWidget>(*dialog, "lstNotAdded")), QStringList{Date("20260501")});
    EXPECT_TRUE(Child<QPushButton>(*dialog, "cmdAdd")->isEnabled());
    EXPECT_EQ(Count(QStringLiteral("SELECT Count(*) FROM Items WHERE OriginalDate = '20260501'")), 1);
}

}  // namespace
