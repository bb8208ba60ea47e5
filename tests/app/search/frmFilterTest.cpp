// The filter dialog: the filter's values in and out, the order list and its
// codes whatever captions a collection has, Clear All, Close, and look-up
// entries that share a name or are gone.
#include "SearchFixture.h"

#include "data/CFilter.h"
#include "platform/ui/ToolBands.h"
#include "search/frmFilter.h"
#include "shell/modMenus.h"
#include "shell/modWindows.h"
#include "support/Child.h"
#include "support/ScriptedPrompter.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using testsupport::Child;

using testsupport::ScriptedModalRunner;

namespace {

// Drives the filter dialog through its named child widgets and checks what ends up in the
// session's filter. A test usually sets values on the shared filter, makes the collection current
// with a chosen type, shows a dialog and clicks a button, then reads the filter back. The filter
// is what connects two dialogs in one test: what the first stores is what the next one shows. The
// last test takes the longer path instead, from the main window's filter command to the refreshed
// item list.
class frmFilterTest : public testsupport::SearchFixture {
protected:
    void SetUp() override
    {
        SearchFixture::SetUp();
        coll = AddCollection(QStringLiteral("Engines"), 4);
        // A borrowed pointer: the session owns the filter, so this is valid only while the session
        // keeps the same object.
        filter = Session::Current().ItemFilter.get();
    }
    std::unique_ptr<frmFilter> Load(int type = 4)
    {
        // The dialog's constructor takes no arguments, so the collection and its type must be in
        // the session first. Only the session's type varies here; the collection itself was added
        // with type 4.
        MakeCurrent(coll, type);
        auto dialog = std::make_unique<frmFilter>();
        dialog->show();
        return dialog;
    }
    std::unique_ptr<frmFilter> LoadAndOK(int type = 4)
    {
        auto dialog = Load(type);
        Child<QPushButton>(*dialog, "cmdOK")->click();
        EXPECT_FALSE(dialog->Cancelled());
        return dialog;
    }

    qint64 coll = 0;
    CFilter* filter = nullptr;
};

TEST_F(frmFilterTest, TheFilterValuesRoundTripThroughTheDialog)
{
    const qint64 gwr = Lookup(QStringLiteral("Category"), QStringLiteral("GWR"), coll);
    const qint64 shed = Lookup(QStringLiteral("Location"), QStringLiteral("Shed"), coll);
    // In the look-up fields -1 stands for "(not assigned)" and 0 for "(all)". The artist is left
    // alone here, so it shows "(all)" and comes back as 0.
    filter->SetCategory(-1);
    filter->SetLocation(static_cast<qint32>(shed));
    filter->SetTitle(QStringLiteral(" "));
    filter->SetInventoryNumber(QStringLiteral("X-1"));
    filter->SetMostRecentFirst(true);
    filter->SetOrderBy(8);
    auto dialog = Load();
    // The two fixed entries come before the collection's own look-ups.
    EXPECT_EQ(Entries(Child<QComboBox>(*dialog, "cmbCategory")), (QStringList{"(all)", "(not assigned)", "GWR"}));
    EXPECT_EQ(Child<QComboBox>(*dialog, "cmbCategory")->currentText(), QStringLiteral("(not assigned)"));
    EXPECT_EQ(Child<QComboBox>(*dialog, "cmbLocation")->currentText(), QStringLiteral("Shed"));
    EXPECT_EQ(Child<QComboBox>(*dialog, "cmbArtist")->currentText(), QStringLiteral("(all)"));
    EXPECT_EQ(Child<QComboBox>(*dialog, "cmbOrderBy")->currentText(), QStringLiteral("Inventory number"));
    EXPECT_EQ(Child<QLabel>(*dialog, "lblCategory")->text(), QStringLiteral("Railway company:"));
    Child<QPushButton>(*dialog, "cmdOK")->click();
    EXPECT_EQ(filter->Category(), -1);
    EXPECT_EQ(filter->Location(), shed);
    EXPECT_EQ(filter->Artist(), 0);
    EXPECT_EQ(filter->Title(), QStringLiteral(" "));  // untrimmed: still a criterion
    EXPECT_TRUE(filter->FilterActive());
    EXPECT_EQ(filter->InventoryNumber(), QStringLiteral("X-1"));
    EXPECT_TRUE(filter->MostRecentFirst());
    EXPECT_EQ(filter->OrderBy(), 8);

    // A choice made in the dialog is stored as its code.
    dialog = Load();
    Child<QComboBox>(*dialog, "cmbCategory")->setCurrentText(QStringLiteral("GWR"));
    Child<QComboBox>(*dialog, "cmbOrderBy")->setCurrentIndex(0);
    Child<QPushButton>(*dialog, "cmdOK")->click();
    EXPECT_EQ(filter->Category(), gwr);
    EXPECT_EQ(filter->OrderBy(), 0);
}

TEST_F(frmFilterTest, ClearAllResetsTheControlsAndTheOrderByCollectionType)
{
    const struct {
        int type;
        int order;
        bool locationShown;
    } cases[] = {{2, 11, false}, {4, 14, true}, {1, 14, true}, {3, 14, true}};
    for (const auto& c : cases) {
        // Set again on each pass, because the previous pass's OK stored the cleared values. Order
        // 3 is neither 11 nor 14, so the order read back can only come from Clear All.
        filter->SetTitle(QStringLiteral("Tor"));
        filter->SetCategory(-1);
        filter->SetOrderBy(3);
        auto dialog = Load(c.type);
        // Qt reports a child as visible only when its window is shown too, which Load has already
        // done.
        EXPECT_EQ(Child<QComboBox>(*dialog, "cmbLocation")->isVisible(), c.locationShown) << c.type;
        Child<QPushButton>(*dialog, "cmdClear")->click();
        // Nothing reaches the filter before OK.
        EXPECT_EQ(filter->Title(), QStringLiteral("Tor"));
        Child<QPushButton>(*dialog, "cmdOK")->click();
        EXPECT_EQ(filter->OrderBy(), c.order) << c.type;
        EXPECT_EQ(filter->Title(), QString());
        EXPECT_EQ(filter->Category(), 0);
    }
}

TEST_F(frmFilterTest, TheOrderListLeavesOutTheFieldsATypeDoesNotUse)
{
    // The dialog is destroyed when the lambda returns; only the copied texts leave it.
    auto captionsOf = [this](int type) {
        auto dialog = Load(type);
        return Entries(Child<QComboBox>(*dialog, "cmbOrderBy"));
    };
    const QStringList all = captionsOf(4);
    EXPECT_EQ(all.size(), 15);
    EXPECT_EQ(all.first(), QStringLiteral("(order of entry)"));
    EXPECT_EQ(captionsOf(1).size(), 14);
    EXPECT_EQ(captionsOf(2).size(), 10);
    // Each entry shows and stores its own code in every type.
    for (const int type : {1, 2, 4}) {
        // Type 2 lists 10 entries, at positions 0 to 9, so codes 10, 11, 13 and 14 cannot be list
        // positions there. A dialog that stored the chosen index instead of the code would fail
        // here.
        for (const int code : {0, 3, 10, 11, 13, 14}) {
            filter->SetOrderBy(code);
            auto dialog = LoadAndOK(type);
            EXPECT_EQ(filter->OrderBy(), code) << "type " << type << " code " << code;
        }
    }
}

TEST_F(frmFilterTest, MissingCaptionsNeverShiftTheOrder)
{
    // Two fields without captions make the list shorter, so positions and codes no longer run in
    // step.
    Db().Execute(
        QStringLiteral("DELETE FROM Captions WHERE CollectionID = ? AND FieldName IN ('AlarmCode', 'Archived')"),
        {coll});
    for (const int code : {3, 8, 11, 14}) {
        filter->SetOrderBy(code);
        auto dialog = Load();
        // Goes from the shown caption back to its field name, and the next check from the field to
        // its code, so the result does not depend on the list position. It relies on a caption
        // belonging to one field within the collection.
        const QString field =
            Db().Scalar(QStringLiteral("SELECT FieldName FROM Captions WHERE CollectionID = ? AND Caption = ?"),
                        {coll, Child<QComboBox>(*dialog, "cmbOrderBy")->currentText()})
                .toString();
        EXPECT_EQ(frmFilter::OrderCodeForField(field), code);
        Child<QPushButton>(*dialog, "cmdOK")->click();
        EXPECT_EQ(filter->OrderBy(), code);
    }
    // A code the list has no entry for is kept.
    filter->SetOrderBy(1);
    auto dialog = LoadAndOK();
    EXPECT_EQ(filter->OrderBy(), 1);
    // Clear All still chooses the title.
    dialog = Load();
    Child<QPushButton>(*dialog, "cmdClear")->click();
    Child<QPushButton>(*dialog, "cmdOK")->click();
    EXPECT_EQ(filter->OrderBy(), 14);
}

TEST_F(frmFilterTest, TwoArtistsOfOneNameAndADeletedRowKeepTheirOwnCodes)
{
    const qint64 first = Lookup(QStringLiteral("Artists"), QStringLiteral("Smith"), coll);
    // The same text again gives a second row with its own ID, so the name alone cannot identify
    // the artist.
    const qint64 second = Lookup(QStringLiteral("Artists"), QStringLiteral("Smith"), coll);
    const qint64 gone = Lookup(QStringLiteral("Medium"), QStringLiteral("Brass"), coll);
    filter->SetArtist(static_cast<qint32>(second));
    filter->SetMedium(static_cast<qint32>(gone));
    // The filter keeps the ID of a row that no longer exists. The dialog must show the substitute
    // text and still hand the same ID back on OK.
    Db().Execute(QStringLiteral("DELETE FROM Medium WHERE ID = ?"), {gone});
    auto dialog = Load();
    EXPECT_EQ(Entries(Child<QComboBox>(*dialog, "cmbArtist")),
              (QStringList{"(all)", "(not assigned)", "Smith", "Smith"}));
    // Both entries read "Smith"; only the entry's data tells which one is selected.
    EXPECT_EQ(Child<QComboBox>(*dialog, "cmbArtist")->currentData().toLongLong(), second);
    EXPECT_EQ(Child<QComboBox>(*dialog, "cmbMedium")->currentText(), frmFilter::MissingEntryText());
    Child<QPushButton>(*dialog, "cmdOK")->click();
    EXPECT_EQ(filter->Artist(), second);
    EXPECT_EQ(filter->Medium(), gone);

    dialog = Load();
    // Selected by data, since choosing by text could not tell the two Smiths apart.
    Child<QComboBox>(*dialog, "cmbArtist")
        ->setCurrentIndex(Child<QComboBox>(*dialog, "cmbArtist")->findData(static_cast<int>(first)));
    Child<QPushButton>(*dialog, "cmdOK")->click();
    EXPECT_EQ(filter->Artist(), first);
}

TEST_F(frmFilterTest, CloseChangesNothing)
{
    filter->SetTitle(QStringLiteral("Tor"));
    filter->SetOrderBy(11);
    auto dialog = Load();
    Child<QLineEdit>(*dialog, "txtTitle")->setText(QStringLiteral("Other"));
    // Clear All would turn order 11 into 14 for this type, so the checks below show that Close
    // discards both the typed title and the cleared order.
    Child<QPushButton>(*dialog, "cmdClear")->click();
    Child<QPushButton>(*dialog, "cmdClose")->click();
    EXPECT_TRUE(dialog->Cancelled());
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(filter->Title(), QStringLiteral("Tor"));
    EXPECT_EQ(filter->OrderBy(), 11);
}

TEST_F(frmFilterTest, TheShellsFilterCommandRefiltersAndReordersTheItemList)
{
    const qint64 small = AddCollection(QStringLiteral("Wagons"), 4);
    AddItem(small, QStringLiteral("Brake van"));
    AddItem(small, QStringLiteral("Tank wagon"));
    AddItem(small, QStringLiteral("Box van"));
    // Makes the new collection current in place of the one from SetUp, so the command works on
    // these three items.
    Open(small);
    ScriptedModalRunner runner;
    // Queued before the command, because the dialog is shown and answered inside that call.
    runner.Expect(QStringLiteral("frmFilter"), [](QDialog& d) {
        auto& dialog = static_cast<frmFilter&>(d);
        Child<QLineEdit>(dialog, "txtTitle")->setText(QStringLiteral("van"));
        Child<QComboBox>(dialog, "cmbOrderBy")->setCurrentIndex(0);
        Child<QPushButton>(dialog, "cmdOK")->click();
    });
    main->ActiveBar1_Click(QStringLiteral("btnFilter"));
    EXPECT_EQ(runner.Shown(), 1);
    EXPECT_EQ(filter->OrderBy(), 0);
    // "Brake van" and "Box van" contain the text and "Tank wagon" does not, so 2 of 3 remain.
    EXPECT_EQ(modGeneral::ItemCount(), 2);
    EXPECT_EQ(Child<platform::ui::ToolBands>(*main, "ActiveBar1")->Combo(QStringLiteral("cmbOrderBy"))->currentIndex(),
              0);
}

}  // namespace
