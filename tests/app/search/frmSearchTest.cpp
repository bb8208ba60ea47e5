// The search dialog: criteria to statement, what it lists and how, the date
// checks, the valuation range, the jump to a found item, and the selection
// clause of the custom inventory.
#include "SearchFixture.h"

#include "collections/uscHTMLScroller.h"
#include "data/CItem.h"
#include "data/CValuation.h"
#include "data/ReportQueries.h"
#include "platform/core/Currency.h"
#include "platform/core/Dates.h"
#include "search/frmSearch.h"
#include "session/frmError.h"
#include "shell/modItemList.h"
#include "support/Child.h"
#include "support/RealInput.h"
#include "support/ScriptedPrompter.h"
#include "support/Waits.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTest>

using testsupport::Child;

using testsupport::ScriptedModalRunner;
using testsupport::ScriptedPrompter;

namespace {

// Works the search dialog through its widgets against a catalogue the tests fill, and compares
// what the list, the boxes and the main window show afterwards. A test adds its items, makes a
// collection current with MakeCurrent or Open, and only then calls Load, because captions, lookup
// entries and the criteria on offer follow the current collection. Search presses the button and
// hands back the title column, the result that most comparisons use. The tests that type amounts
// use real clicks and keys under a changed default locale, so there the order of focus, typing and
// leaving a box matters.
class frmSearchTest : public testsupport::SearchFixture {
protected:
    // Both collections are of type 4, for which the location criterion and the valuation switch
    // are both available. Items put into the second one must stay out of the results for the
    // first.
    void SetUp() override
    {
        SearchFixture::SetUp();
        coll = AddCollection(QStringLiteral("Engines"), 4);
        other = AddCollection(QStringLiteral("Wagons"), 4);
    }
    // The dialog is shown without a modal loop, so the test carries on and works it from outside.
    // The caller owns it, and the window goes when the pointer leaves its scope.
    std::unique_ptr<frmSearch> Load()
    {
        auto dialog = std::make_unique<frmSearch>();
        dialog->show();
        // The collector works in a window the window system has made active.
        EXPECT_TRUE(QTest::qWaitForWindowActive(dialog.get(), testsupport::kPatience));
        return dialog;
    }
    // Column 1 holds the titles. They come back in list order, so comparing the result checks the
    // sorting as well as the selection.
    QStringList Search(frmSearch& dialog)
    {
        Child<QPushButton>(dialog, "cmdSearch")->click();
        return Column(Child<QTreeWidget>(dialog, "lstItems"), 1);
    }
    // Dates typed into the boxes and dates expected in the list both go through the program's own
    // short format, so the tests don't fix one order of day and month.
    static QString Shown(int y, int m, int d) { return platform::FormatShortDate(QDate(y, m, d)); }

    qint64 coll = 0;
    qint64 other = 0;
};

TEST_F(frmSearchTest, NoCriteriaListsTheWholeCollectionInTitleOrderAndNothingOfAnother)
{
    // Title and inventory number are stored with blanks around them. The list shows both trimmed,
    // yet the order still follows the stored title: its leading blank sorts before the "A" of
    // Apple, which puts Britannia first.
    const qint64 b =
        AddItem(coll, QStringLiteral("  Britannia "),
                {{"InventoryNumber", QStringLiteral(" B-7 ")}, {"OriginalDate", QStringLiteral("19510130")}});
    AddItem(coll, QStringLiteral("Apple"));
    AddItem(other, QStringLiteral("Aardvark"));
    MakeCurrent(coll, 4);
    auto dialog = Load();
    EXPECT_FALSE(dialog->HasAnimation());  // the program folder ships none: the search runs without it
    EXPECT_EQ(Search(*dialog), (QStringList{"Britannia", "Apple"}));  // "  Britannia " sorts before "Apple"
    EXPECT_EQ(Child<QLabel>(*dialog, "lblCount")->text(), QStringLiteral("Number of items found - 2"));
    const QTreeWidgetItem* row = Child<QTreeWidget>(*dialog, "lstItems")->topLevelItem(0);
    // The ID column pads to six digits while the row's key does not: ID 1 would read 000001 in the
    // column and C1 in the data. The padding keeps the IDs in number order when the column is
    // sorted as text.
    EXPECT_EQ(row->text(0), QStringLiteral("%1").arg(b, 6, 10, QLatin1Char('0')));
    EXPECT_EQ(row->data(0, Qt::UserRole).toString(), QStringLiteral("C%1").arg(b));
    EXPECT_EQ(row->text(2), Shown(1951, 1, 30));
    EXPECT_EQ(row->text(3), QStringLiteral("B-7"));
    // No valuation was added for this item, and the column says so in words. A zero amount would
    // be a valuation of its own and is shown as money.
    EXPECT_EQ(row->text(4), QStringLiteral("(not included)"));
    // The bar's maximum is the number of rows found, and it ends there once the last row is
    // listed.
    EXPECT_EQ(Child<QProgressBar>(*dialog, "ProgressBar1")->maximum(), 2);
    EXPECT_EQ(Child<QProgressBar>(*dialog, "ProgressBar1")->value(), 2);

    // Zero rows: the count reads 0 and no box is shown.
    Child<QLineEdit>(*dialog, "txtTitle")->setText(QStringLiteral("nothing like it"));
    EXPECT_TRUE(Search(*dialog).isEmpty());
    EXPECT_EQ(Child<QLabel>(*dialog, "lblCount")->text(), QStringLiteral("Number of items found - 0"));
}

TEST_F(frmSearchTest, TextAndLookupCriteriaFindWhatTheyNameWithoutRegardToCase)
{
    // The categories become entries 1 and 2 of cmbOwnership, behind "(all)" at 0; the cases below
    // rely on these positions.
    const qint64 gwr = Lookup(QStringLiteral("Category"), QStringLiteral("GWR"), coll);
    const qint64 lms = Lookup(QStringLiteral("Category"), QStringLiteral("LMS"), coll);
    // Two artists of one name: each entry keeps its own row.
    const qint64 smith1 = Lookup(QStringLiteral("Artists"), QStringLiteral("Smith"), coll);
    Lookup(QStringLiteral("Artists"), QStringLiteral("Smith"), coll);
    AddItem(coll, QStringLiteral("Apple"), {{"Category", gwr}, {"InventoryNumber", QStringLiteral("X-100")}});
    AddItem(coll, QStringLiteral("ZÜRICH"), {{"Category", lms}, {"Artist", smith1}});
    AddItem(coll, QStringLiteral("Pear"), {{"InventoryNumber", QStringLiteral("Y-100")}});
    AddItem(other, QStringLiteral("Apple of another"));
    MakeCurrent(coll, 4);
    auto dialog = Load();
    EXPECT_EQ(Entries(Child<QComboBox>(*dialog, "cmbOwnership")), (QStringList{"(all)", "GWR", "LMS"}));
    EXPECT_EQ(Entries(Child<QComboBox>(*dialog, "cmbArtist")), (QStringList{"(all)", "Smith", "Smith"}));

    // Index 0 sets no test for its box. "-100" matches inside X-100 and Y-100, so a part of the
    // number is enough, and adding GWR narrows it to Apple, so the criteria must all hold at once.
    // The two Smiths read alike, so the row of smith1 is found by its data. The last case takes
    // the other row, 2 if smith1 is at 1 and otherwise 1, and finds nothing because no item
    // carries that entry.
    const struct {
        const char* title;
        const char* inventory;
        int ownershipIndex;
        int artistIndex;
        QStringList found;
    } cases[] = {
        {"ap", "", 0, 0, {"Apple"}},
        {"zür", "", 0, 0, {"ZÜRICH"}},
        {"", "-100", 0, 0, {"Apple", "Pear"}},
        {"", "-100", 1, 0, {"Apple"}},
        {"", "", 2, 0, {"ZÜRICH"}},
        {"", "", 0, Child<QComboBox>(*dialog, "cmbArtist")->findData(static_cast<int>(smith1)), {"ZÜRICH"}},
        {"", "", 0, Child<QComboBox>(*dialog, "cmbArtist")->findData(static_cast<int>(smith1)) == 1 ? 2 : 1, {}},
    };
    // Each case sets all four criteria, so nothing left over from the case before can narrow its
    // result.
    for (const auto& c : cases) {
        Child<QLineEdit>(*dialog, "txtTitle")->setText(QString::fromUtf8(c.title));
        Child<QLineEdit>(*dialog, "txtInventNo")->setText(QString::fromUtf8(c.inventory));
        Child<QComboBox>(*dialog, "cmbOwnership")->setCurrentIndex(c.ownershipIndex);
        Child<QComboBox>(*dialog, "cmbArtist")->setCurrentIndex(c.artistIndex);
        EXPECT_EQ(Search(*dialog), c.found) << c.title << " " << c.inventory << " " << c.ownershipIndex;
    }
}

TEST_F(frmSearchTest, DatesNeedBothEndsAndInvalidDatesAreRefused)
{
    // Dates are stored as year, month and day in eight digits. A single blank stands for an item
    // without a date: it falls outside a date range but is listed when no date test is set.
    AddItem(coll, QStringLiteral("Early"), {{"OriginalDate", QStringLiteral("19200101")}});
    AddItem(coll, QStringLiteral("Middle"), {{"OriginalDate", QStringLiteral("19500615")}});
    AddItem(coll, QStringLiteral("Undated"), {{"OriginalDate", QStringLiteral(" ")}});
    MakeCurrent(coll, 4);
    auto dialog = Load();
    // With both ends given, 19500615 lies between 1 January 1940 and 31 December 1960, while
    // 19200101 lies before the range.
    Child<QLineEdit>(*dialog, "dtFrom")->setText(Shown(1940, 1, 1));
    Child<QLineEdit>(*dialog, "dtTo")->setText(Shown(1960, 12, 31));
    EXPECT_EQ(Search(*dialog), QStringList{"Middle"});
    // One date alone sets no date test.
    Child<QLineEdit>(*dialog, "dtTo")->clear();
    EXPECT_EQ(Search(*dialog), (QStringList{"Early", "Middle", "Undated"}));

    // The boxes take digits and separators only.
    testsupport::Focus(Child<QLineEdit>(*dialog, "dtTo"));
    // The text is typed key by key, so the letters are dropped one at a time and the rest moves
    // together: 3, 1, /, 0, 2 and - remain.
    testsupport::Type(QStringLiteral("3a1/0b2-x"));
    EXPECT_EQ(Child<QLineEdit>(*dialog, "dtTo")->text(), QStringLiteral("31/02-"));
    // 31/02/1950 is no date whether read day first or month first. Each case spoils one end and
    // leaves the other valid, so the message has to name the box at fault.
    const struct {
        QString from;
        QString to;
        const char* message;
    } invalid[] = {{QStringLiteral("31/02/1950"), Shown(1960, 1, 1), "Original Date from - Invalid date format."},
                   {Shown(1940, 1, 1), QStringLiteral("31/02/1950"), "Original Date to - Invalid date format."}};
    for (const auto& c : invalid) {
        // The list still holds rows from an earlier search. It is emptied first, so that the count
        // of 0 at the end shows that the refused search listed nothing.
        Child<QTreeWidget>(*dialog, "lstItems")->clear();
        Child<QLineEdit>(*dialog, "dtFrom")->setText(c.from);
        Child<QLineEdit>(*dialog, "dtTo")->setText(c.to);
        // The prompter lives for one case only, so a message counted for one box can't pass for
        // the other.
        ScriptedPrompter prompter;
        prompter.ExpectColoured(QStringLiteral("Input Error"), QString::fromLatin1(c.message), Colour())
            .WithButtons({QStringLiteral("OK")});
        Child<QPushButton>(*dialog, "cmdSearch")->click();
        EXPECT_TRUE(prompter.AllShown());
        EXPECT_EQ(Child<QTreeWidget>(*dialog, "lstItems")->topLevelItemCount(), 0);
    }
}

TEST_F(frmSearchTest, AValuationRangeOfZeroFindsOnlyItemsWhoseCurrentValuationIsZero)
{
    // The last argument of Valuation marks the current one. "Formerly zero" has an old 0 and a
    // current 25.5, so it would turn up in the range 0 to 0 if past valuations were looked at too.
    const qint64 zero = AddItem(coll, QStringLiteral("Zero"));
    const qint64 ten = AddItem(coll, QStringLiteral("Ten"));
    const qint64 formerlyZero = AddItem(coll, QStringLiteral("Formerly zero"));
    AddItem(coll, QStringLiteral("Unvalued"));
    Valuation(zero, 0, true);
    Valuation(ten, 10, true);
    Valuation(formerlyZero, 0, false);
    Valuation(formerlyZero, 25.5, true);
    MakeCurrent(coll, 4);
    auto dialog = Load();
    EXPECT_FALSE(Child<QLineEdit>(*dialog, "txtValFrom")->isEnabled());
    // Ticking the box opens both amounts at 0.00, so searching without typing anything is already
    // a test for 0 to 0 and leaves out the item that has no valuation.
    Child<QCheckBox>(*dialog, "chkIncludeVal")->click();
    EXPECT_TRUE(Child<QLineEdit>(*dialog, "txtValFrom")->isEnabled());
    EXPECT_EQ(Child<QLineEdit>(*dialog, "txtValFrom")->text(), QStringLiteral("0.00"));
    EXPECT_EQ(Child<QLineEdit>(*dialog, "txtValTo")->text(), QStringLiteral("0.00"));
    EXPECT_EQ(Search(*dialog), QStringList{"Zero"});
    EXPECT_EQ(Column(Child<QTreeWidget>(*dialog, "lstItems"), 4), QStringList{QLocale().toCurrencyString(0.0)});

    // The range 0 to 30 now takes in 25.5, 10 and 0. The unvalued item stays out, so it isn't
    // treated as worth zero.
    Child<QLineEdit>(*dialog, "txtValTo")->setText(QStringLiteral("30"));
    EXPECT_EQ(Search(*dialog), (QStringList{"Formerly zero", "Ten", "Zero"}));
    EXPECT_EQ(Column(Child<QTreeWidget>(*dialog, "lstItems"), 4).first(), QLocale().toCurrencyString(25.5));
    // A box left with no amount reads 0.00.
    Child<QLineEdit>(*dialog, "txtValTo")->setFocus();
    Child<QLineEdit>(*dialog, "txtValTo")->clear();
    Child<QLineEdit>(*dialog, "txtValFrom")->setFocus();
    EXPECT_EQ(Child<QLineEdit>(*dialog, "txtValTo")->text(), QStringLiteral("0.00"));
}

// The valuation range typed as the collector writes amounts: under de_DE with
// the decimal comma, a "." as the decimal point and thousands separators;
// under en_US and C with "." and "," in thousands groups only.
TEST_F(frmSearchTest, TheValuationRangeIsTypedInTheCollectorsNumberFormat)
{
    // Items and their current valuations made as the program makes them.
    const auto valued = [&](const QString& title, const char* amount) {
        // The item is applied before its ID is handed to the valuation, which has to point at the
        // item as saved.
        auto item = std::make_shared<CItem>();
        item->BeginEdit();
        item->SetTitle(title);
        item->SetCollectionID(static_cast<qint32>(coll));
        item->ApplyEdit();
        CValuation valuation;
        valuation.BeginEdit();
        valuation.SetPennetID(item->ID());
        valuation.SetValuationDate(QStringLiteral("20260101"));
        valuation.SetAmount(*platform::Currency::FromString(QString::fromLatin1(amount)));
        valuation.SetValuationPresent(true);
        valuation.ApplyEdit();
    };
    // 10.39 and 10.51 lie one cent outside the range 10.40 to 10.50, so a bound read slightly
    // wrong changes the result. 1234.5 shows whether a separator was read as thousands: "1.000"
    // taken as 1 instead of 1000 would let the three small amounts into the range as well.
    valued(QStringLiteral("Below"), "10.39");
    valued(QStringLiteral("Within"), "10.45");
    valued(QStringLiteral("Above"), "10.51");
    valued(QStringLiteral("Thousands"), "1234.5");
    MakeCurrent(coll, 4);

    struct Case {
        const char* locale;
        const char* from;
        const char* to;
        const char* shownFrom;  // what the box holds once typed and left
        QStringList found;
    };
    // An amount that can be read stays as typed, without being reformatted. One that can't counts
    // as 0: "1.234.5" to 20 becomes 0 to 20 and finds the three small amounts. "100,5" to 2000
    // under en_US finds all four, where 1005 would have found only Thousands. With "10,40" and
    // "10,50" both ends fall to 0, and no item is valued at 0.
    const Case cases[] = {
        {"de_DE", "10,40", "10,50", "10,40", {"Within"}},
        {"de_DE", "10.40", "10.50", "10.40", {"Within"}},
        {"de_DE", "10,4", "10.5", "10,4", {"Within"}},
        {"de_DE", "1.000", "1.234,50", "1.000", {"Thousands"}},
        {"de_DE", "1.234,50", "1.234,50", "1.234,50", {"Thousands"}},
        {"de_DE", "10,39", "10,51", "10,39", {"Above", "Below", "Within"}},
        {"de_DE", "1.234.5", "20", "0.00", {"Above", "Below", "Within"}},  // no amount: 0.00 when left
        {"en_US", "10.40", "10.50", "10.40", {"Within"}},
        {"en_US", "1000", "1234.50", "1000", {"Thousands"}},
        {"en_US", "1,000", "1,234.50", "1,000", {"Thousands"}},
        // A comma out of a thousands group makes no amount: 0.00 when left,
        // as for any text that is no amount, never 1005.
        {"en_US", "100,5", "2000", "0.00", {"Above", "Below", "Thousands", "Within"}},
        {"en_US", "10,40", "10,50", "0.00", {}},
        {"C", "1,000", "1234.5", "1,000", {"Thousands"}},
        {"C", "100,5", "2000", "0.00", {"Above", "Below", "Thousands", "Within"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.from + " .. " + c.to);
        // A default-constructed QLocale is a copy of the current default, so this keeps the locale
        // to go back to. The new default is set before the dialog is loaded, and the inner block
        // takes the dialog down before the old one returns.
        const QLocale previous;
        QLocale::setDefault(QLocale(QString::fromLatin1(c.locale)));
        {
            auto dialog = Load();
            testsupport::Click(Child<QCheckBox>(*dialog, "chkIncludeVal"));
            ASSERT_TRUE(Child<QCheckBox>(*dialog, "chkIncludeVal")->isChecked());
            for (const auto& [name, typed] : {std::pair{"txtValFrom", c.from}, std::pair{"txtValTo", c.to}}) {
                testsupport::Focus(Child<QLineEdit>(*dialog, name));
                // Ctrl+A selects the 0.00 already in the box, so the typed amount replaces it
                // instead of being added to it.
                testsupport::Key(Qt::Key_A, Qt::ControlModifier);
                testsupport::Type(QString::fromLatin1(typed));
            }
            // A real click takes the focus out of txtValTo as it would for the collector, so the
            // box is settled before the search reads it.
            testsupport::Click(Child<QPushButton>(*dialog, "cmdSearch"));
            EXPECT_EQ(Child<QLineEdit>(*dialog, "txtValFrom")->text(), QString::fromLatin1(c.shownFrom));
            auto* list = Child<QTreeWidget>(*dialog, "lstItems");
            EXPECT_EQ(Column(list, 1), c.found);
            // The result column shows the amount as the locale writes it.
            if (c.found == QStringList{"Within"}) {
                EXPECT_EQ(list->topLevelItem(0)->text(4), QLocale().toCurrencyString(10.45));
                EXPECT_TRUE(list->topLevelItem(0)->text(4).startsWith(
                    QLatin1String(QLocale().decimalPoint() == QLatin1String(",") ? "10,45" : "$10.45")));
            }
        }
        QLocale::setDefault(previous);
    }
}

TEST_F(frmSearchTest, CollectionTypesDecideTheLocationCriterionAndTheValuationSwitch)
{
    // Type 2 offers neither, types 1 and 3 only the location, types 4 and 5 both. The location box
    // and its label are hidden, whereas the valuation switch stays in view and is merely disabled.
    const struct {
        int type;
        bool location;
        bool valuation;
    } cases[] = {{1, true, false}, {2, false, false}, {3, true, false}, {4, true, true}, {5, true, true}};
    for (const auto& c : cases) {
        MakeCurrent(coll, c.type);
        // A fresh dialog is loaded for each type, after the collection has been made current with
        // it.
        auto dialog = Load();
        EXPECT_EQ(Child<QComboBox>(*dialog, "cmbLocation")->isVisible(), c.location) << c.type;
        EXPECT_EQ(Child<QLabel>(*dialog, "lblLocation")->isVisible(), c.location) << c.type;
        EXPECT_EQ(Child<QCheckBox>(*dialog, "chkIncludeVal")->isEnabled(), c.valuation) << c.type;
    }
}

TEST_F(frmSearchTest, CaptionsNameTheCriteriaAndColumns)
{
    // The captions are set before the dialog loads. Title's caption has to reach the label and the
    // heading of column 1 alike, while Category's belongs to the ownership criterion, where it is
    // read from the tool tip.
    SetCaption(coll, QStringLiteral("Title"), QStringLiteral("Engine name"));
    SetCaption(coll, QStringLiteral("Category"), QStringLiteral("Railway"));
    MakeCurrent(coll, 4);
    auto dialog = Load();
    EXPECT_EQ(Child<QLabel>(*dialog, "lblTitle")->text(), QStringLiteral("Engine name"));
    EXPECT_EQ(Child<QLabel>(*dialog, "lblOwnership")->toolTip(), QStringLiteral("Railway"));
    EXPECT_EQ(Child<QTreeWidget>(*dialog, "lstItems")->headerItem()->text(0), QStringLiteral("Item ID"));
    EXPECT_EQ(Child<QTreeWidget>(*dialog, "lstItems")->headerItem()->text(1), QStringLiteral("Engine name"));
    EXPECT_EQ(Child<QTreeWidget>(*dialog, "lstItems")->headerItem()->text(4), QStringLiteral("Curr. Value"));
}

TEST_F(frmSearchTest, ColumnClicksSortAsText)
{
    // As text "10" comes before "9", because "1" sorts before "9"; as numbers they would stand the
    // other way round. The first search lists A before B, that is 9 before 10, so the click on
    // column 3 has to turn the order.
    AddItem(coll, QStringLiteral("B"), {{"InventoryNumber", QStringLiteral("10")}});
    AddItem(coll, QStringLiteral("A"), {{"InventoryNumber", QStringLiteral("9")}});
    MakeCurrent(coll, 4);
    auto dialog = Load();
    Search(*dialog);
    // The header's signal is emitted directly, which saves finding the heading's position for a
    // mouse click.
    emit Child<QTreeWidget>(*dialog, "lstItems")->header()->sectionClicked(3);
    EXPECT_EQ(Column(Child<QTreeWidget>(*dialog, "lstItems"), 3), (QStringList{"10", "9"}));
    emit Child<QTreeWidget>(*dialog, "lstItems")->header()->sectionClicked(1);
    EXPECT_EQ(Column(Child<QTreeWidget>(*dialog, "lstItems"), 1), (QStringList{"A", "B"}));
}

TEST_F(frmSearchTest, DoubleClickOnAFoundItemShowsItsPageAndSelectsIt)
{
    // With two items to a page, the five titles fill Ant and Bee, Cat and Dog, and Eel alone. The
    // page key carries two six-digit numbers, so the first page ends in 000001000002 and Eel's in
    // 000005000005.
    const qint64 small = AddCollection(QStringLiteral("Small pages"), 4, 2);
    QList<qint64> ids;
    for (const char* title : {"Ant", "Bee", "Cat", "Dog", "Eel"})
        ids << AddItem(small, QString::fromLatin1(title));
    Open(small);
    ASSERT_EQ(modGeneral::CurrentPageKey(), QStringLiteral("P000001000002"));
    auto dialog = Load();
    Child<QLineEdit>(*dialog, "txtTitle")->setText(QStringLiteral("e"));
    EXPECT_EQ(Search(*dialog), (QStringList{"Bee", "Eel"}));
    // A double-click with nothing selected does nothing.
    Child<QTreeWidget>(*dialog, "lstItems")->clearSelection();
    dialog->lstItems_DblClick();
    EXPECT_TRUE(dialog->isVisible());

    // Eel is on the third page while the main window shows the first, so the jump has to change
    // the page as well as the chosen item.
    QTreeWidgetItem* eel = Child<QTreeWidget>(*dialog, "lstItems")->topLevelItem(1);
    Child<QTreeWidget>(*dialog, "lstItems")->setCurrentItem(eel);
    emit Child<QTreeWidget>(*dialog, "lstItems")->itemDoubleClicked(eel, 1);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(modGeneral::CurrentPageKey(), QStringLiteral("P000005000005"));
    EXPECT_EQ(Child<uscHTMLScroller>(*main, "uscHTMLScroller1")->ChosenItemID(), ids[4]);
    // Checked with ASSERT because the next line reads through the pointer.
    ASSERT_TRUE(main->CurrentItem());
    EXPECT_EQ(main->CurrentItem()->ID(), ids[4]);
    EXPECT_TRUE(main->isEnabled());
}

TEST_F(frmSearchTest, AnItemTheFilterHidesOnlyClosesTheDialog)
{
    const qint64 small = AddCollection(QStringLiteral("Filtered"), 4, 2);
    AddItem(small, QStringLiteral("Shown"));
    AddItem(small, QStringLiteral("Hidden"));
    Open(small);
    // The filter belongs to the session, and OrganiseItems applies it to the pages. The search
    // isn't bound by it, so Hidden can still be found and double-clicked.
    Session::Current().ItemFilter->SetTitle(QStringLiteral("Shown"));
    modGeneral::OrganiseItems(true);
    const QString page = modGeneral::CurrentPageKey();
    auto dialog = Load();
    Child<QLineEdit>(*dialog, "txtTitle")->setText(QStringLiteral("Hidden"));
    Search(*dialog);
    Child<QTreeWidget>(*dialog, "lstItems")->setCurrentItem(Child<QTreeWidget>(*dialog, "lstItems")->topLevelItem(0));
    dialog->lstItems_DblClick();
    // The dialog closes only if a row was selected, so this also shows that the search did find
    // Hidden. The page and the current item have to stay as they were.
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(modGeneral::CurrentPageKey(), page);
    EXPECT_EQ(main->CurrentItem()->Title(), QStringLiteral("Shown"));
}

TEST_F(frmSearchTest, TheCustomInventorySelectionClauseKeepsItsExactText)
{
    // The text is compared to the blank, double spaces included. The leading blank keeps WHERE
    // apart from the query it is appended to, and the IDs follow the order given: 12, 30, 4 is not
    // sorted.
    EXPECT_EQ(frmSearch::SelectionClause(7, {}), QStringLiteral(" WHERE ITEMS.COLLECTIONID = 7 "));
    EXPECT_EQ(frmSearch::SelectionClause(7, {12}), QStringLiteral(" WHERE ITEMS.COLLECTIONID = 7 AND  Items.ID = 12"));
    EXPECT_EQ(frmSearch::SelectionClause(7, {12, 30, 4}),
              QStringLiteral(" WHERE ITEMS.COLLECTIONID = 7 AND  Items.ID = 12 OR  Items.ID = 30 OR  Items.ID = 4"));

    // The rows selected, in list order, make the clause; it runs as a query.
    const qint64 a = AddItem(coll, QStringLiteral("A"));
    AddItem(coll, QStringLiteral("B"));
    const qint64 c = AddItem(coll, QStringLiteral("C"));
    MakeCurrent(coll, 4);
    auto dialog = Load();
    Search(*dialog);
    // C is selected before A, yet the IDs are expected as A, C: they follow the rows, not the
    // order of selection.
    Child<QTreeWidget>(*dialog, "lstItems")->topLevelItem(2)->setSelected(true);
    Child<QTreeWidget>(*dialog, "lstItems")->topLevelItem(0)->setSelected(true);
    EXPECT_EQ(dialog->SelectedItemIDs(), (QList<qint32>{static_cast<qint32>(a), static_cast<qint32>(c)}));
    // While the dialog is loaded, LoadedInstance hands out this same one.
    EXPECT_EQ(frmSearch::LoadedInstance(), dialog.get());
    const QString clause = frmSearch::SelectionClause(static_cast<long>(coll), dialog->SelectedItemIDs());
    EXPECT_EQ(Db().Query(ReportQueries::CustomInventory() + clause).RecordCount(), 2);
}

TEST_F(frmSearchTest, CustomReportWithoutTheReportStudioIsReported)
{
    MakeCurrent(coll, 4);
    auto dialog = Load();
    ScriptedModalRunner runner;
    // The handler runs while the error window is up and has to hide it, so that its modal run ends
    // and the click on cmdCustomReport returns.
    runner.Expect(QStringLiteral("frmError"), [](QDialog& d) {
        EXPECT_EQ(Child<QLineEdit>(d, "txtModule")->text(), QStringLiteral("frmSearch"));
        EXPECT_EQ(Child<QLineEdit>(d, "txtProcedure")->text(), QStringLiteral("cmdOK_Click"));
        d.hide();
    });
    Child<QPushButton>(*dialog, "cmdCustomReport")->click();
    EXPECT_EQ(runner.Shown(), 1);
    // Close still closes the dialog.
    Child<QPushButton>(*dialog, "cmdOK")->click();
    EXPECT_FALSE(dialog->isVisible());
}

// The found items' current valuations as a catalogue brought in from
// elsewhere may hold them: ranges whose upper end is past the money range,
// and an amount whose exact value ends in a half cent. Every item is listed
// with its amount shown exactly; no error window comes up.
TEST_F(frmSearchTest, ValuationsPastTheMoneyRangeAreListedAndAmountsShownExactly)
{
    // In the second case the upper end lies far above the range, in the third far below it and
    // below the amount itself. The amounts in the second column all fall between the typed bounds,
    // so each item must be found. 1,236,685.515 shown to the cent becomes .52, not .51.
    const struct {
        const char* title;
        const char* amount;  // as stored
        const char* upper;  // nullptr: no upper end
        QString shown;
    } cases[] = {
        {"Half cent", "1236685.515", nullptr, QStringLiteral("$1,236,685.52")},
        {"Upper above", "10", "1e20", QStringLiteral("$10.00")},
        {"Upper below", "922337203685477", "-1e20", QStringLiteral("$922,337,203,685,477.00")},
    };
    for (const auto& c : cases) {
        auto item = std::make_shared<CItem>();
        item->BeginEdit();
        item->SetTitle(QString::fromLatin1(c.title));
        item->SetCollectionID(static_cast<qint32>(coll));
        item->ApplyEdit();
        CValuation valuation;
        valuation.BeginEdit();
        valuation.SetPennetID(item->ID());
        valuation.SetValuationDate(QStringLiteral("20260101"));
        // This amount only gets the valuation saved; the UPDATE below replaces it with the one
        // from the table.
        valuation.SetAmount(platform::Currency::FromRaw(10000));
        valuation.SetValuationPresent(true);
        valuation.ApplyEdit();
        // The stored numbers themselves, as no window of the program writes them.
        Db().Execute(
            QStringLiteral("UPDATE ValuationHistory SET Amount = %1, AmountUpper = %2, IsRange = %3 WHERE ID = ?")
                .arg(QLatin1String(c.amount), QLatin1String(c.upper ? c.upper : "0"),
                     QLatin1String(c.upper ? "-1" : "0")),
            {valuation.ID()});
    }
    MakeCurrent(coll, 4);
    // The destructor puts the locale back even if an ASSERT leaves the test early. The object is
    // made before setDefault, so it holds the locale from before the change.
    struct LocaleRestored {
        QLocale previous;
        ~LocaleRestored() { QLocale::setDefault(previous); }
    } restored;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    {
        auto dialog = Load();
        // Nothing is expected of the runner, so any modal window it sees raises the count that
        // must be 0 after the search.
        ScriptedModalRunner runner;  // an error window would be shown through it
        testsupport::Click(Child<QCheckBox>(*dialog, "chkIncludeVal"));
        for (const auto& [name, typed] : {std::pair{"txtValFrom", "0"}, std::pair{"txtValTo", "922337203685477"}}) {
            testsupport::Focus(Child<QLineEdit>(*dialog, name));
            testsupport::Key(Qt::Key_A, Qt::ControlModifier);
            testsupport::Type(QString::fromLatin1(typed));
        }
        testsupport::Click(Child<QPushButton>(*dialog, "cmdSearch"));
        EXPECT_EQ(runner.Shown(), 0);
        auto* list = Child<QTreeWidget>(*dialog, "lstItems");
        // The titles in the table are in alphabetical order, which is the order of the list. Row i
        // therefore belongs to case i in the loop below, and ASSERT stops the test if the two
        // don't match.
        ASSERT_EQ(Column(list, 1), (QStringList{"Half cent", "Upper above", "Upper below"}));
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            EXPECT_EQ(list->topLevelItem(i)->text(4), cases[i].shown) << cases[i].title;
    }
}

}  // namespace
