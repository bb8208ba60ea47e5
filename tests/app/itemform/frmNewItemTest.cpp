// The new-item dialog, shown through the modal runner as its callers show it.
#include "app/collections/uscHTMLScrollerFixture.h"
#include "support/PrintQString.h"

#include "common/uscTitleBar.h"
#include "data/CItem.h"
#include "itemform/frmNewItem.h"
#include "platform/core/Dates.h"
#include "platform/ui/ModalRunner.h"
#include "session/modGeneral.h"
#include "session/modGeneralSettings.h"
#include "support/Child.h"
#include "support/ScriptedPrompter.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using testsupport::Child;

using testsupport::ScriptedModalRunner;
using testsupport::ScriptedPrompter;

namespace {

// Drives the new-item dialog as a user would and checks what it stores, refuses and forgets. A
// test opens a collection and adds lookup rows through the base fixture, queues the prompts it
// expects, then passes Show a step that runs while the dialog is up. Prompts must be queued before
// Show, because the step runs inside the modal call. Afterwards the result is read from the dialog
// and from the Items table. The session's open collection is shared state: the dialog falls back
// on it when its caller sets none.
class frmNewItemTest : public testsupport::ScrollerFixture {
protected:
    // Shows the dialog; each step acts on it while it is up.
    void Show(frmNewItem& dialog, const std::function<void(frmNewItem&)>& step)
    {
        // The runner lives for one call, so a test that shows the dialog twice scripts each
        // showing separately.
        ScriptedModalRunner runner;
        // The cast is unchecked; it holds because the dialog that comes up is the one handed to
        // RunModal below.
        runner.Expect(QStringLiteral("frmNewItem"), [&](QDialog& d) { step(static_cast<frmNewItem&>(d)); });
        platform::ui::RunModal(dialog);
    }
    QString Colour() { return modGeneral::FormColour(); }
    qlonglong ItemCount()
    {
        // Counts in the session's collection, so two results compare only while
        // CurrentCollectionID stays the same.
        return Db()
            .Scalar(QStringLiteral("SELECT COUNT(*) FROM Items WHERE CollectionID = ?"),
                    {static_cast<qlonglong>(Session::Current().CurrentCollectionID)})
            .toLongLong();
    }
};

TEST_F(frmNewItemTest, ABlankTitleIsRefusedAndATitleGivesTheStoredItem)
{
    const qint64 collection = OpenCollection(QStringLiteral("Locos"), 4);
    // Southern goes in before LNER, so finding LNER selected below proves the list runs by name
    // and not by insertion.
    AddLookup(QStringLiteral("Category"), QStringLiteral("Southern"));
    const qint64 lner = AddLookup(QStringLiteral("Category"), QStringLiteral("LNER"));
    const qint64 tank = AddLookup(QStringLiteral("SubCategory"), QStringLiteral("Tank"));
    ScriptedPrompter prompts;
    // One warning is queued for two clicks on OK: the blank title uses it up and the second title
    // must pass without a prompt.
    prompts
        .ExpectColoured(QStringLiteral("Warning"), QStringLiteral("Please enter a valid title for the new item"),
                        Colour())
        .WithButtons({QStringLiteral("OK")});

    frmNewItem dialog;  // nothing set: the open collection applies
    Show(dialog, [&](frmNewItem& d) {
        EXPECT_EQ(Child<QLabel>(d, "lblTitle")->text(), Caption(QStringLiteral("Title")));
        EXPECT_EQ(Child<QLabel>(d, "lblCategory")->text(), Caption(QStringLiteral("Category")));
        EXPECT_EQ(Child<QLabel>(d, "lblSubCategory")->text(), Caption(QStringLiteral("SubCategory")));
        EXPECT_EQ(Child<QComboBox>(d, "cmbCategory")->currentText(), QStringLiteral("LNER"));  // first by name
        Child<QLineEdit>(d, "txtTitle")->setText(QStringLiteral("   "));
        Child<QPushButton>(d, "cmdOK")->click();
        EXPECT_TRUE(d.isVisible());
        // The refused text stays exactly as typed; trimming is not shown in the box.
        EXPECT_EQ(Child<QLineEdit>(d, "txtTitle")->text(), QStringLiteral("   "));
        // The blanks on both sides must be gone from the stored title, which is compared with
        // "Flying Scotsman" below.
        Child<QLineEdit>(d, "txtTitle")->setText(QStringLiteral("  Flying Scotsman "));
        Child<QPushButton>(d, "cmdOK")->click();
    });
    EXPECT_TRUE(prompts.AllShown());
    ASSERT_FALSE(dialog.Cancelled());
    auto item = dialog.NewItem();
    ASSERT_TRUE(item);
    EXPECT_GT(item->ID(), 0);
    EXPECT_FALSE(item->IsNew());
    // A second object loaded by ID shows what reached the database, not what the dialog's own item
    // holds in memory.
    CItem stored;
    stored.Load(item->ID(), false, false);
    EXPECT_EQ(stored.Title(), QStringLiteral("Flying Scotsman"));
    EXPECT_EQ(Db().Scalar(QStringLiteral("SELECT Title FROM Items WHERE ID = ?"), {item->ID()}).toString(),
              QStringLiteral("Flying Scotsman"));
    EXPECT_EQ(stored.CollectionID(), collection);
    // The combo boxes were never touched, so the entries selected at opening are the ones stored.
    EXPECT_EQ(stored.Category(), lner);
    EXPECT_EQ(stored.SubCategory(), tank);
    // An item made by title gets a single blank as its date, not an empty string, so a search for
    // undated items has to allow for it.
    EXPECT_EQ(Db().Scalar(QStringLiteral("SELECT OriginalDate FROM Items WHERE ID = ?"), {item->ID()}).toString(),
              QStringLiteral(" "));
    EXPECT_FALSE(stored.Archived());
}

TEST_F(frmNewItemTest, ASpottingOccasionTakesAValidDateAndAnEmptyTitle)
{
    const qint64 group = OpenCollection(QStringLiteral("Sightings"), 2);
    // With no collection in the session, the group's ID can reach the stored row only through
    // SetCollectionID.
    Session::Current().CurrentCollectionID = 0;  // set by the caller instead
    // The session says inventory while the collection is a spotting group; function 2, set below,
    // still turns the title box into a date box.
    Session::Current().CurrentCollectionType = 4;
    // The thirty-first of February written in the user's short form.
    const QString impossible =
        platform::FormatShortDate(QDate(2026, 2, 28)).replace(QStringLiteral("28"), QStringLiteral("31"));
    // Guards the swap above: had it found no "28" to replace, the text would still be a valid date
    // and the refusals below would prove nothing.
    ASSERT_FALSE(platform::ParseShortDate(impossible).isValid()) << impossible.toStdString();
    const QString valid = platform::FormatShortDate(QDate(2026, 3, 14));

    ScriptedPrompter prompts;
    // Two equal warnings, one for the thirty-first of February and one for "last Tuesday".
    prompts.ExpectColoured(QStringLiteral("Warning"), QStringLiteral("Please enter a valid date for the new item"),
                           Colour());
    prompts.ExpectColoured(QStringLiteral("Warning"), QStringLiteral("Please enter a valid date for the new item"),
                           Colour());
    frmNewItem dialog;
    dialog.SetCollectionID(static_cast<long>(group));
    dialog.SetInventoryFunction(2);
    Show(dialog, [&](frmNewItem& d) {
        EXPECT_EQ(Child<QLabel>(d, "lblTitle")->text(), QStringLiteral("Date spotted"));
        // No lookup rows were added here, so the box shows its placeholder and is disabled.
        EXPECT_EQ(Child<QComboBox>(d, "cmbCategory")->currentText(), frmNewItem::kNoneDefined);
        EXPECT_FALSE(Child<QComboBox>(d, "cmbCategory")->isEnabled());
        Child<QLineEdit>(d, "txtTitle")->setText(impossible);
        Child<QPushButton>(d, "cmdOK")->click();
        Child<QLineEdit>(d, "txtTitle")->setText(QStringLiteral("last Tuesday"));
        Child<QPushButton>(d, "cmdOK")->click();
        Child<QLineEdit>(d, "txtTitle")->setText(valid);
        Child<QPushButton>(d, "cmdOK")->click();
    });
    EXPECT_TRUE(prompts.AllShown());
    ASSERT_FALSE(dialog.Cancelled());
    const auto id = dialog.NewItem()->ID();
    auto rs = Db().Query(
        QStringLiteral("SELECT Title, OriginalDate, CollectionID, Category, SubCategory FROM Items WHERE ID = ?"),
        {id});
    ASSERT_FALSE(rs.Eof());
    // What was typed went to the date, leaving the title empty.
    EXPECT_EQ(rs.Field(0).toString(), QString());
    // Dates are kept as year, month and day without separators, so 14 March 2026 becomes 20260314.
    EXPECT_EQ(rs.Field(1).toString(), QStringLiteral("20260314"));
    EXPECT_EQ(rs.Field(2).toLongLong(), group);
    // The placeholder entry stores 0, for the category and the subcategory alike.
    EXPECT_EQ(rs.Field(3).toInt(), 0);
    EXPECT_EQ(rs.Field(4).toInt(), 0);
}

TEST_F(frmNewItemTest, EqualNamesInALookUpListKeepTheirOwnRows)
{
    OpenCollection(QStringLiteral("Twins"), 4);
    // The two names differ only in case, so a choice traced back by name could land on the wrong
    // row.
    const qint64 first = AddLookup(QStringLiteral("Category"), QStringLiteral("GWR"));
    const qint64 second = AddLookup(QStringLiteral("Category"), QStringLiteral("gwr"));
    ScriptedModalRunner noErrors;  // a second equal name is no failure
    frmNewItem dialog;
    Show(dialog, [&](frmNewItem& d) {
        ASSERT_EQ(Child<QComboBox>(d, "cmbCategory")->count(), 2);
        EXPECT_TRUE(Child<QComboBox>(d, "cmbCategory")->isEnabled());
        // Finds the second row by the ID kept in the entry's data, since the order of two equal
        // names is not to be relied on: if entry 0 holds the first row, entry 1 is chosen.
        Child<QComboBox>(d, "cmbCategory")
            ->setCurrentIndex(Child<QComboBox>(d, "cmbCategory")->itemData(0).toLongLong() == second ? 0 : 1);
        Child<QLineEdit>(d, "txtTitle")->setText(QStringLiteral("Saint"));
        Child<QPushButton>(d, "cmdOK")->click();
    });
    ASSERT_TRUE(dialog.NewItem());
    EXPECT_EQ(dialog.NewItem()->Category(), second);
    // Without distinct IDs the check above would pass whichever row was stored.
    EXPECT_NE(first, second);
}

TEST_F(frmNewItemTest, CancelStoresNothingAndForgetsTheCallersSettings)
{
    OpenCollection(QStringLiteral("Cancel"), 4);
    // Taken before the dialog opens, and compared after both ways of closing it.
    const qlonglong before = ItemCount();
    frmNewItem dialog;
    dialog.SetInventoryFunction(2);
    // Not cancelled until it has been closed that way; a dialog never shown reads false.
    EXPECT_FALSE(dialog.Cancelled());
    Show(dialog, [&](frmNewItem& d) {
        // Function 2 with a collection open labels the box with that collection's own caption for
        // the date.
        EXPECT_EQ(Child<QLabel>(d, "lblTitle")->text(), Caption(QStringLiteral("OriginalDate")));
        // This is no date, yet no prompt is queued: closing does not check the box.
        Child<QLineEdit>(d, "txtTitle")->setText(QStringLiteral("ignored"));
        Child<QPushButton>(d, "cmdClose")->click();
    });
    EXPECT_TRUE(dialog.Cancelled());
    EXPECT_FALSE(dialog.NewItem());
    EXPECT_EQ(ItemCount(), before);
    // The same dialog has forgotten what its caller set.
    EXPECT_EQ(dialog.CollectionID(), 0);
    EXPECT_EQ(dialog.InventoryFunction(), 0);

    // The title bar's close does the same, again on the same dialog.
    dialog.SetCollectionID(Session::Current().CurrentCollectionID);
    // Set again because the first cancel cleared both values; otherwise the zeros below would be
    // left over from it.
    dialog.SetInventoryFunction(2);
    // Emits the bar's signal directly, so what is tested is the dialog's answer to it and not the
    // bar's button.
    Show(dialog, [&](frmNewItem& d) { emit Child<uscTitleBar>(d, "uscTitleBar1")->CloseClicked(); });
    EXPECT_TRUE(dialog.Cancelled());
    EXPECT_EQ(dialog.CollectionID(), 0);
    EXPECT_EQ(dialog.InventoryFunction(), 0);
    EXPECT_EQ(ItemCount(), before);
}

}  // namespace
