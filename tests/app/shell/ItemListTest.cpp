/*
 * Drives the item list through a main window built over the fixture's database and reads the
 * outcome back from the tool bands, the scroller's document, the item form, the session and the
 * database. A typical test writes collections and items as rows, calls Open to switch mode and
 * choose the collection, then moves page, reorders or runs a command and checks the page keys and
 * the current item. Positions in the list count from one, and a page key carries the first and
 * last position of its page. The session, the list in modGeneral, the replaceable windows in
 * modWindows and the progress timing lie outside the window under test, so a test that changes
 * them has to think of the next one.
 */
#include "ShellFixture.h"

#include "collections/uscCollections.h"
#include "collections/uscHTMLScroller.h"
#include "data/CItem.h"
#include "data/CItemDesc.h"
#include "itemform/uscItemForm.h"
#include "platform/html/Dom.h"
#include "platform/html/PageView.h"
#include "platform/ui/ToolBands.h"
#include "shell/frmMain.h"
#include "shell/modCollections.h"
#include "shell/modItemCommands.h"
#include "shell/modItemList.h"
#include "shell/modMenus.h"
#include "shell/modWindows.h"
#include "support/Child.h"
#include "support/ScriptedPrompter.h"
#include "support/Waits.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QMenu>
#include <QToolButton>

using testsupport::Child;

using testsupport::ScriptedPrompter;

namespace {

// Gives each test its own main window and keeps copies of five window hooks so that a test may
// replace them with fakes. modWindows::Captions is not among the five: a test that replaces it
// must put it back itself.
class ItemListTest : public testsupport::ShellFixture {
protected:
    // The switch is set after the base set-up and before the window is made, so it already holds
    // while frmMain is constructed and shown. Moving it below make_unique would leave the window
    // to be built with whatever value the session had.
    void SetUp() override
    {
        ShellFixture::SetUp();
        Session::Current().ItemScrollerSwitch = true;
        main = std::make_unique<frmMain>();
        main->resize(1024, 768);
        main->show();
    }
    // The window is destroyed before the base class takes its own set-up down. The fakes installed
    // by tests capture locals of the test body by reference, and those are gone by now, so the
    // hooks must be replaced before something later calls them.
    void TearDown() override
    {
        main.reset();
        // The program's own windows come back for the tests that follow.
        modWindows::NewItem = savedNewItem;
        modWindows::Search = savedSearch;
        modWindows::Reports = savedReports;
        modWindows::Filter = savedFilter;
        modWindows::LookupEditor = savedLookupEditor;
        ShellFixture::TearDown();
    }
    // These copies are taken when the fixture object is constructed, before SetUp and the test
    // body run, so they hold the hooks as they were before a test replaced them. A new hook that
    // tests replace needs both a copy here and a line in TearDown.
    const decltype(modWindows::NewItem) savedNewItem = modWindows::NewItem;
    const decltype(modWindows::Search) savedSearch = modWindows::Search;
    const decltype(modWindows::Reports) savedReports = modWindows::Reports;
    const decltype(modWindows::Filter) savedFilter = modWindows::Filter;
    const decltype(modWindows::LookupEditor) savedLookupEditor = modWindows::LookupEditor;
    // The mode is switched first and the collection chosen second. Callers match the two: type 4
    // collections go with the default Inventory mode and type 2 with Spotting. The rows must be in
    // the database before the call, because the page is built from them here.
    void Open(qint64 collection, int modeButton = frmMain::Inventory)
    {
        // The mode's number completes the button's object name, so a mode of value 3 would click
        // cmdButton3.
        Child<QToolButton>(*main, QStringLiteral("cmdButton%1").arg(static_cast<size_t>(modeButton)))->click();
        Child<uscCollections>(*main, "uscCollections1")->ChooseCollection(collection);
    }
    // The tools of the Pages band are named by their page keys, so the names alone tell how the
    // list was divided and in what order the pages stand.
    QStringList Pages() const
    {
        return Child<platform::ui::ToolBands>(*main, "ActiveBar1")->BandToolNames(QStringLiteral("Pages"));
    }
    // Gives 0 when no item is current, so a comparison with a real item's ID fails instead of
    // reading through a null pointer.
    qint32 CurrentItemId() const { return main->CurrentItem() ? main->CurrentItem()->ID() : 0; }
    // The Pages menu's entries as "name=caption", as it shows them when opened.
    QStringList PageEntries() const
    {
        // Opened with popup, which returns at once, where exec would block the test until a choice
        // was made. The entries are read after the events have run and before the menu is hidden,
        // so they are those of this opening.
        QMenu* menu = Child<platform::ui::ToolBands>(*main, "ActiveBar1")->Tool(QStringLiteral("mnuPages"))->menu();
        menu->popup(QPoint(0, 0));
        QCoreApplication::processEvents();
        QStringList texts;
        for (QAction* a : menu->actions())
            texts << a->objectName() + QLatin1Char('=') + a->text();
        menu->hide();
        return texts;
    }

    // Held by pointer so that SetUp can make it after the base set-up and TearDown can destroy it
    // before the base tear-down.
    std::unique_ptr<frmMain> main;
};

TEST_F(ItemListTest, FiftyOneItemsMakeThreePagesEachShowingItsOwnItems)
{
    // With 25 items to a page, 51 items fall into positions 1 to 25, 26 to 50 and 51 alone. The
    // last page has one item, so its key must end at 51 and not at 75.
    const qint64 coll = AddCollection(QStringLiteral("Wagons"), 4, 25);
    QList<qint64> ids;
    // The number is padded to three digits so that title order equals the order of adding: Wagon
    // 002 sorts before Wagon 010. That is why ids[n - 1] can stand for position n throughout the
    // test.
    for (int i = 1; i <= 51; ++i)
        ids << AddItem(coll, QStringLiteral("Wagon %1").arg(i, 3, 10, QLatin1Char('0')));
    Open(coll);
    EXPECT_EQ(Pages(), (QStringList{"P000001000025", "P000026000050", "P000051000051"}));
    // A caption joins the abbreviations of the page's two ends. Wagon 051 is cut to its first five
    // characters, and as this page's first and last item are the same, both halves read Wagon.
    EXPECT_EQ(Child<platform::ui::ToolBands>(*main, "ActiveBar1")->Caption(QStringLiteral("P000051000051")),
              QStringLiteral("Wagon - Wagon"));
    EXPECT_EQ(modGeneral::ItemCount(), 51);
    EXPECT_EQ(CurrentItemId(), ids[0]);
    // firstIndex counts from zero while keys count from one, so the page starting at position 26
    // has index 25. The first page comes last in the table because it is already showing after
    // Open, and a click on it would prove nothing until another page had been shown.
    const struct {
        const char* key;
        int firstIndex;
    } pages[] = {{"P000026000050", 25}, {"P000051000051", 50}, {"P000001000025", 0}};
    for (const auto& p : pages) {
        Child<platform::ui::ToolBands>(*main, "ActiveBar1")->Click(QString::fromLatin1(p.key));
        EXPECT_EQ(modGeneral::CurrentPageKey(), QString::fromLatin1(p.key));
        EXPECT_EQ(CurrentItemId(), ids[p.firstIndex]) << p.key;
    }
    // A page key whose first position passes its last shows the last one only.
    modGeneral::ChangePage(QStringLiteral("P000040000030"), true);
    // The key asks for 40 to 30. The start is brought down to the end, giving position 30, whose
    // item is ids[29].
    EXPECT_EQ(modGeneral::CurrentFirst(), 30);
    EXPECT_EQ(CurrentItemId(), ids[29]);
}

// After a page move the item form holds the page's first item by the time
// the list's view shows the page, and its view then shows that item: the two
// show together, not the form a round trip of the renderer after the list.
// Over and back, to a shorter last page and to a page seen before.
TEST_F(ItemListTest, AfterAPageMoveTheFormShowsTheChosenItemWithTheList)
{
    const qint64 coll = AddCollection(QStringLiteral("Wagons"), 4, 25);
    QList<qint64> ids;
    for (int i = 1; i <= 51; ++i)
        ids << AddItem(coll, QStringLiteral("Wagon %1").arg(i, 3, 10, QLatin1Char('0')));
    Open(coll);
    platform::html::PageView* list = main->ItemList().View();
    platform::html::PageView* form = main->ItemForm().ItemView();
    ASSERT_NE(list, nullptr);
    ASSERT_NE(form, nullptr);
    // Both views finish drawing the opening page before the first move, so a late answer from that
    // drawing is not taken for the result of a move.
    list->WaitUntilShown(testsupport::kPatience);
    form->WaitUntilShown(testsupport::kPatience);
    const struct {
        const char* key;
        int first;
    } moves[] = {{"P000026000050", 25}, {"P000051000051", 50}, {"P000001000025", 0}, {"P000026000050", 25}};
    for (const auto& m : moves) {
        // The index counts from zero and the titles from one, so 25 gives Wagon 026.
        const QString title = QStringLiteral("Wagon %1").arg(m.first + 1, 3, 10, QLatin1Char('0'));
        Child<platform::ui::ToolBands>(*main, "ActiveBar1")->Click(QString::fromLatin1(m.key));
        // What the form holds at the first moment the list shows the page.
        qint64 formItem = -1;
        // The form is sampled inside the same check that first finds the list up to date. Reading
        // it after the wait would let a form that lagged behind catch up unseen. A value of -1
        // means the list did not get there in time, and 0 that the form had no item bound.
        ASSERT_TRUE(testsupport::WaitUntil(
            [&] {
                if (!list->IsUpToDate())
                    return false;
                const std::shared_ptr<CItem> bound = main->ItemForm().BoundItem();
                formItem = bound ? bound->ID() : 0;
                return true;
            },
            testsupport::kPatience))
            << "the list never showed " << m.key;
        EXPECT_EQ(CurrentItemId(), ids[m.first]) << m.key;
        EXPECT_EQ(formItem, ids[m.first]) << m.key;
        form->WaitUntilShown(testsupport::kPatience);
        // Reads the field from the page as rendered, not from the bound item: the check above
        // shows what the form holds, this one shows what its view displays.
        EXPECT_EQ(form->Evaluate(QStringLiteral("1.1"), QStringLiteral("document.getElementById('f_title').value"),
                                 testsupport::kPatience)
                      .toString(),
                  title)
            << m.key;
    }
}

// A page shows its items in the list's order whatever order their IDs run
// in, each block with its own title (a spotting group's: its date) and
// sub-title; an item removed since the list was read is left out.
TEST_F(ItemListTest, APageShowsItsItemsInTheListsOrderLeavingOutOneRemovedSince)
{
    const struct {
        const char* name;
        int type;
        int mode;
    } cases[] = {{"Vans", 4, frmMain::Inventory}, {"Shap 1967", 2, frmMain::Spotting}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const qint64 coll = AddCollection(QString::fromLatin1(c.name), c.type, 25);
        // The field for the sub-title is set for this collection before Open, so the blocks built
        // there and by the later ChangePage take their second line from the inventory number.
        Db().Execute(QStringLiteral("UPDATE [System] SET SubTitleField = 'InventoryNumber' WHERE CollectionID = ?"),
                     {coll});
        // Later items come first in both orders, by title and by date.
        QHash<qint32, QPair<QString, QString>> shown;  // title (or date), sub-title
        // The first round adds Van F dated 19670820 as N-0 and the last adds Van A dated 19670815
        // as N-5. Titles and dates fall while IDs rise, so a page laid out in ID order would come
        // out exactly reversed and be caught in both modes.
        for (int i = 0; i < 6; ++i) {
            const QString title = QStringLiteral("Van %1").arg(QChar(u'F' - i));
            const QString date = QStringLiteral("196708%1").arg(20 - i);
            const QString number = QStringLiteral("N-%1").arg(i);
            const qint64 id = AddItem(coll, title, {{"OriginalDate", date}, {"InventoryNumber", number}});
            // Keyed by ID so that each block can be checked against its own item wherever it
            // stands. The stored date passes through the program's own formatting, since a
            // spotting block shows it formatted and not as the eight digits.
            shown.insert(static_cast<qint32>(id), {c.type == 2 ? modGeneral::FormatStoredDate(date) : title, number});
        }
        Open(coll, c.mode);
        QList<qint32> listed;
        for (int position = 1; position <= modGeneral::ItemPositions().Count(); ++position)
            listed << modGeneral::ItemPositions().ItemID(position);
        ASSERT_EQ(listed.size(), 6);
        EXPECT_GT(listed.first(), listed.last()) << "the list's order is not the IDs'";
        // The row is deleted behind the list's back: the positions in memory still number six, and
        // the third now refers to an item that is no longer there. The expected order loses the
        // same entry.
        Db().Execute(QStringLiteral("DELETE FROM Items WHERE ID = ?"), {listed[2]});
        listed.removeAt(2);

        // The key still runs from 1 to 6 because the list has not been read again. Six positions
        // are asked for and five blocks arrive, with the gap closed up and no empty block in its
        // place.
        modGeneral::ChangePage(QStringLiteral("P000001000006"), true);
        auto* scroller = Child<uscHTMLScroller>(*main, "uscHTMLScroller1");
        EXPECT_EQ(scroller->BlocksAdded(), 5);
        QList<qint32> blocks;
        for (const auto& table : scroller->Document()
                                     ->ElementById(QStringLiteral("mainbody"))
                                     ->ElementsByTagName(QStringLiteral("table"))) {
            // An item's block is a table whose id is the letter T followed by the item's ID, T12
            // for item 12. Other tables inside the body belong to the layout and are passed over.
            if (!table->Id().startsWith(QLatin1Char('T')))
                continue;
            const qint32 id = table->Id().mid(1).toInt();
            blocks << id;
            const auto divs = table->ElementsByTagName(QStringLiteral("div"));
            // Stops the test before the two indexings below when a block has fewer divisions than
            // expected. The first holds the heading and the second the sub-title.
            ASSERT_GE(divs.size(), 2u);
            EXPECT_EQ(divs[0]->InnerText(), shown[id].first);
            EXPECT_EQ(divs[1]->InnerText(), shown[id].second);
        }
        EXPECT_EQ(blocks, listed);
        EXPECT_EQ(CurrentItemId(), listed.first());
    }
}

// The orders by a column of the item itself walk an index of the collection
// and that column, declared with the collation they sort by: the engine sorts
// no row, whichever the direction, with a filter or without.
TEST_F(ItemListTest, OrdersByAnItemColumnWalkAnIndex)
{
    // The codes left out are 3, 4, 9, 10 and 13, whose text comes from rows of other tables, and 5
    // to 7, the dimensions, which sort as numbers.
    for (int code : {0, 1, 2, 8, 11, 12, 14}) {
        for (const char* direction : {"ASC", "DESC"}) {
            for (const QString& filter : {QString(), QStringLiteral("WHERE Items.Category= 3 AND Title LIKE ?")}) {
                const QString sql = modGeneral::ItemListQuery(code, QLatin1String(direction), filter, 7);
                // EXPLAIN QUERY PLAN makes SQLite describe how it would run the statement without
                // fetching the items, so empty tables do not matter. The filtered form has one
                // placeholder and needs one bound value; the plain form has none.
                platform::db::Recordset plan =
                    Db().Query(QStringLiteral("EXPLAIN QUERY PLAN ") + sql,
                               filter.isEmpty() ? QVariantList{} : QVariantList{QStringLiteral("%a%")});
                QStringList steps;
                for (; !plan.Eof(); plan.MoveNext())
                    steps << plan.Field(QStringLiteral("detail")).toString();
                // SQLite names a temporary B-tree in its plan when it has to sort rows itself. Its
                // absence shows that the rows leave the index already in order, the title as
                // second key included.
                EXPECT_FALSE(steps.join(QLatin1Char(';')).contains(QStringLiteral("TEMP B-TREE")))
                    << sql.toStdString() << "\n"
                    << steps.join(QLatin1Char(';')).toStdString();
            }
        }
    }
}

// The Pages menu lists the pages of the ordering in force when it opens, and
// a choice from it shows that page.
TEST_F(ItemListTest, ThePagesMenuFollowsEachOrdering)
{
    const qint64 coll = AddCollection(QStringLiteral("Vans"), 4, 25);
    for (int i = 1; i <= 51; ++i)
        AddItem(coll, QStringLiteral("W%1").arg(i, 3, 10, QLatin1Char('0')));
    Open(coll);
    auto entries = [&] { return PageEntries(); };
    EXPECT_EQ(entries(),
              (QStringList{"P000001000025=W001 - W025", "P000026000050=W026 - W050", "P000051000051=W051 - W051"}));
    {
        // A position held by a caller stays as it was when the list is made anew.
        const auto held = modGeneral::ItemPositions()[51];
        // Position 51 is W051 in ascending order. After the click on btnZA the same item stands at
        // position 1, yet the held object must still give its old ID and abbreviation, so the new
        // list may not be written over an object that someone else holds.
        ASSERT_TRUE(held);
        const qint32 heldId = held->ItemID();

        Child<platform::ui::ToolBands>(*main, "ActiveBar1")->Click(QStringLiteral("btnZA"));
        EXPECT_EQ(held->ItemID(), heldId);
        EXPECT_EQ(held->ItemAbbr(), QStringLiteral("W051"));
        EXPECT_EQ(modGeneral::ItemPositions()[1]->ItemID(), heldId);
    }
    EXPECT_TRUE(Child<platform::ui::ToolBands>(*main, "ActiveBar1")->IsEnabled(QStringLiteral("mnuPages")));
    const QStringList descending = entries();
    // Descending, position 25 is W027 and position 26 is W026, so the keys stay as they were while
    // the captions turn round. The last page now holds W001.
    EXPECT_EQ(descending,
              (QStringList{"P000001000025=W051 - W027", "P000026000050=W026 - W002", "P000051000051=W001 - W001"}));
    // Index 2 is the third entry, position 51 of the descending list. The choice goes through the
    // menu's action, the way a user's would, and not through ChangePage.
    Child<platform::ui::ToolBands>(*main, "ActiveBar1")
        ->Tool(QStringLiteral("mnuPages"))
        ->menu()
        ->actions()
        .at(2)
        ->trigger();
    EXPECT_EQ(modGeneral::CurrentPageKey(), QStringLiteral("P000051000051"));
    EXPECT_EQ(main->CurrentItem() ? main->CurrentItem()->Title() : QString(), QStringLiteral("W001"));

    // With no position held elsewhere, the next ordering of as many items
    // rewrites the list it had.
    Child<platform::ui::ToolBands>(*main, "ActiveBar1")->Click(QStringLiteral("btnAZ"));
    EXPECT_EQ(entries(),
              (QStringList{"P000001000025=W001 - W025", "P000026000050=W026 - W050", "P000051000051=W051 - W051"}));
    EXPECT_EQ(main->CurrentItem() ? main->CurrentItem()->Title() : QString(), QStringLiteral("W001"));
    // The size is one more than the 51 items because slot 0 is kept empty.
    EXPECT_EQ(modGeneral::ItemPositions().size(), 52);
}

// Each page is named by its first and its last item, in every order and
// direction: also when the last page ends within what would be a full page,
// and when a page holds every item. Every position abbreviates its own item,
// within a page as well.
TEST_F(ItemListTest, ThePagesMenuNamesEachPageByItsEnds)
{
    // Title first, then category. The titles stand in alphabetical order and each category has two
    // trees that are not neighbours, so ordering by category really moves the items about.
    const char* const kTrees[][2] = {{"Ash", "Steam"}, {"Birch", "Diesel"}, {"Cedar", "Steam"}, {"Date", "Coach"},
                                     {"Elm", "Wagon"}, {"Fir", "Diesel"},   {"Gum", "Coach"},   {"Hazel", "Wagon"}};
    QHash<qint64, int> treeOf;
    // Adds the eight trees to a new collection of the given page size; 0 puts the whole collection
    // on one page. The category map is local to the call because a category row belongs to one
    // collection, while treeOf serves both collections since item IDs do not repeat.
    auto collection = [&](int pageSize) {
        const qint64 coll = AddCollection(QStringLiteral("Trees %1").arg(pageSize), 4, pageSize);
        QHash<QString, qint64> categories;
        for (const auto& tree : kTrees) {
            const QString category = QString::fromLatin1(tree[1]);
            if (!categories.contains(category)) {
                auto row = Db().NewRow(QStringLiteral("Category"));
                row.Set(QStringLiteral("Category"), category);
                row.Set(QStringLiteral("CollectionID"), coll);
                categories.insert(category, row.Update());
            }
            // The index comes from the element's address within the array, which works because the
            // loop variable is a reference. Looping by value would take the address of a copy and
            // give a meaningless number.
            treeOf.insert(AddItem(coll, QString::fromLatin1(tree[0]), {{"Category", categories.value(category)}}),
                          static_cast<int>(&tree - kTrees));
        }
        return coll;
    };
    const qint64 threes = collection(3);
    const qint64 whole = collection(0);
    // By category ascending, the pages of three hold Date, Gum, Birch, then Fir, Ash, Cedar, then
    // Elm, Hazel, which gives Coach - Diese, Diese - Steam and Wagon - Wagon. Descending reverses
    // the titles within a category too: Hazel, Elm, Cedar come first, so that page reads Wagon -
    // Steam.
    const struct {
        qint64 collection;
        int order;
        const char* direction;
        QStringList entries;
    } cases[] = {
        {threes, 14, "ASC", {"P000001000003=Ash - Cedar", "P000004000006=Date - Fir", "P000007000008=Gum - Hazel"}},
        {threes, 14, "DESC", {"P000001000003=Hazel - Fir", "P000004000006=Elm - Cedar", "P000007000008=Birch - Ash"}},
        // Category, then title: Coach (Date, Gum), Diesel (Birch, Fir), Steam (Ash, Cedar), Wagon (Elm, Hazel).
        {threes,
         4,
         "ASC",
         {"P000001000003=Coach - Diese", "P000004000006=Diese - Steam", "P000007000008=Wagon - Wagon"}},
        {threes,
         4,
         "DESC",
         {"P000001000003=Wagon - Steam", "P000004000006=Steam - Diese", "P000007000008=Coach - Coach"}},
        {whole, 14, "DESC", {"P000001000008=Hazel - Ash"}},
        {whole, 4, "ASC", {"P000001000008=Coach - Wagon"}},
    };
    for (const auto& cs : cases) {
        Open(cs.collection);
        // Direction and order are set after Open, because opening in Inventory mode selects the
        // order by title itself. OrganiseItems then makes the list anew from both.
        Session::Current().SortDirection = QString::fromLatin1(cs.direction);
        Session::Current().ItemFilter->SetOrderBy(cs.order);
        modGeneral::OrganiseItems(true);
        EXPECT_EQ(PageEntries(), cs.entries) << "order " << cs.order << " " << cs.direction;
        const auto& positions = modGeneral::ItemPositions();
        ASSERT_EQ(positions.size(), 9);
        const auto last = positions[8];
        ASSERT_TRUE(last);
        // Takes what follows the separator in the last entry, so Gum - Hazel gives Hazel: the
        // position and the menu must agree on the end of the list.
        EXPECT_EQ(last->ItemAbbr(), cs.entries.last().section(QStringLiteral(" - "), 1));
        for (int p = 1; p <= 8; ++p) {
            // The item's ID leads back to its tree, whose title is compared for order 14 and whose
            // category for order 4. Five characters are kept, so Diesel is expected as Diese.
            const auto& tree = kTrees[treeOf.value(positions[p]->ItemID())];
            EXPECT_EQ(positions[p]->ItemAbbr(), QString::fromLatin1(tree[cs.order == 14 ? 0 : 1]).left(5))
                << "position " << p << " order " << cs.order << " " << cs.direction;
        }
    }
    // The direction is held by the session and not by the window, so destroying the window does
    // not reset it.
    Session::Current().SortDirection = QStringLiteral("ASC");
}

// Runs the same three items through each order code, ascending and descending. The values are
// chosen so that a wrong kind of comparison shows: in a comparison of bytes M5 would come before
// a1, and as text a depth of 100 would come before 9.
TEST_F(ItemListTest, FifteenOrdersInBothDirections)
{
    const qint64 coll = AddCollection(QStringLiteral("Mixed"), 4, 25);
    // A lookup table's text column bears the table's own name, so one string serves for both.
    // Returns the new row's ID, which is what the item stores.
    auto lookup = [&](const char* table, const QString& text) {
        auto row = Db().NewRow(QString::fromLatin1(table));
        row.Set(QString::fromLatin1(table), text);
        row.Set(QStringLiteral("CollectionID"), coll);
        return row.Update();
    };
    // Artists need their own helper because their text is in a column called Name and not in one
    // named after the table.
    auto artist = [&](const QString& name) {
        auto row = Db().NewRow(QStringLiteral("Artists"));
        row.Set(QStringLiteral("Name"), name);
        row.Set(QStringLiteral("CollectionID"), coll);
        return row.Update();
    };
    // Three items, each field ordering them differently from the title (b, A, c).
    const qint64 a = AddItem(coll, QStringLiteral("Bravo"),
                             {{"AlarmCode", "z9"},
                              {"Archived", true},
                              {"Artist", artist("Zed")},
                              {"Category", lookup("Category", "beta")},
                              {"DimensionsDepth", 10.5},
                              {"DimensionsHeight", 2.0},
                              {"DimensionsWidth", 100.0},
                              {"InventoryNumber", "i-3"},
                              {"Location", lookup("Location", "attic")},
                              {"Medium", lookup("Medium", "O gauge")},
                              {"OriginalDate", "19990101"},
                              {"OriginalDateAnnual", false},
                              {"SubCategory", lookup("SubCategory", "tank")}});
    const qint64 b = AddItem(coll, QStringLiteral("alpha"),
                             {{"AlarmCode", "a1"},
                              {"Archived", false},
                              {"Artist", artist("Bassett")},
                              {"Category", lookup("Category", "Gamma")},
                              {"DimensionsDepth", 9.0},
                              {"DimensionsHeight", 30.0},
                              {"DimensionsWidth", 20.0},
                              {"InventoryNumber", "I-1"},
                              {"Location", lookup("Location", "Shed")},
                              {"Medium", lookup("Medium", "n gauge")},
                              {"OriginalDate", "20050101"},
                              {"OriginalDateAnnual", true},
                              {"SubCategory", lookup("SubCategory", "Diesel")}});
    // Artist, category and location are 0 here, meaning no row is referred to. Such an item must
    // still be listed and sort ahead of the named ones, so a join that dropped items without a
    // match would fail at codes 3, 4 and 9.
    const qint64 c = AddItem(coll, QStringLiteral("Charlie"),
                             {{"AlarmCode", "M5"},
                              {"Archived", false},
                              {"Artist", 0},
                              {"Category", 0},
                              {"DimensionsDepth", 100.0},
                              {"DimensionsHeight", 4.0},
                              {"DimensionsWidth", 3.0},
                              {"InventoryNumber", "i-2"},
                              {"Location", 0},
                              {"Medium", lookup("Medium", "OO gauge")},
                              {"OriginalDate", "20010101"},
                              {"OriginalDateAnnual", false},
                              {"SubCategory", lookup("SubCategory", "electric")}});
    const struct {
        int code;
        QList<qint64> ascending;
    } cases[] = {
        {0, {a, b, c}},  // order of entry
        {1, {b, c, a}},  // alarm code a1, M5, z9
        {2, {a, b, c}},  // archived: True (-1) first, then the titles
        {3, {c, b, a}},  // artist: none, Bassett, Zed
        {4, {c, a, b}},  // category: none, beta, Gamma
        {5, {b, a, c}},  // depth 9, 10.5, 100 (numeric)
        {6, {a, c, b}},  // height 2, 4, 30
        {7, {c, b, a}},  // width 3, 20, 100
        {8, {b, c, a}},  // inventory number I-1, i-2, i-3
        {9, {c, a, b}},  // location: none, attic, Shed
        {10, {b, a, c}},  // medium n gauge, O gauge, OO gauge
        {11, {a, c, b}},  // date 1999, 2001, 2005
        {12, {b, a, c}},  // approximate: True (-1) first, then the titles
        {13, {b, c, a}},  // sub-category Diesel, electric, tank
        {14, {b, a, c}},  // title alpha, Bravo, Charlie
        {99, {b, a, c}},  // any other code orders by title
    };
    Open(coll);
    for (const auto& cs : cases) {
        for (const QString& direction : {QStringLiteral("ASC"), QStringLiteral("DESC")}) {
            Session::Current().SortDirection = direction;
            Session::Current().ItemFilter->SetOrderBy(cs.code);
            modGeneral::OrganiseItems(false);
            QList<qint64> got;
            for (int i = 1; i < modGeneral::ItemPositions().size(); ++i)
                got << modGeneral::ItemPositions()[i]->ItemID();
            // Descending must be the exact reverse even where the column ties. For code 2 the two
            // items not archived tie and the title decides: alpha, Charlie ascending and Charlie,
            // alpha descending. The title therefore has to follow the chosen direction and not
            // stay ascending.
            QList<qint64> expected = cs.ascending;
            if (direction == QLatin1String("DESC"))
                std::reverse(expected.begin(), expected.end());
            EXPECT_EQ(got, expected) << "code " << cs.code << " " << direction.toStdString();
        }
    }
    Session::Current().SortDirection = QStringLiteral("ASC");
}

// The list reads each title's first characters from the engine's text as it
// comes: runs of titles that begin alike, blank titles, letters beyond ASCII
// and beyond the basic plane abbreviate as the whole title does.
TEST_F(ItemListTest, EachPositionAbbreviatesItsOwnTitle)
{
    const qint64 coll = AddCollection(QStringLiteral("Mixed"), 4, 2);
    // The first three titles share their first five characters, Mal is shorter than the cut, and
    // two are blank, one of them with a no-break space. In the Zug titles the symbol takes two
    // UTF-16 units, the fifth and the sixth, so a cut after five units falls between its halves.
    const QStringList titles = {QStringLiteral("Mallard A"),
                                QStringLiteral("Mallard B"),
                                QStringLiteral("Malla"),
                                QStringLiteral("Mal"),
                                QStringLiteral("   "),
                                QStringLiteral(" \u00A0 "),
                                QStringLiteral("Société 231"),
                                QStringLiteral("Sociétés"),
                                QStringLiteral("  ab"),
                                QStringLiteral("  abc"),
                                QStringLiteral("Zug \U0001D11E x"),
                                QStringLiteral("Zug \U0001D11E y"),
                                QStringLiteral("\u00C9t\u00E9 1"),
                                QStringLiteral("\u00C9t\u00E9 2")};
    QHash<qint64, QString> byId;
    for (const QString& title : titles)
        byId.insert(AddItem(coll, title), title);
    Open(coll);
    const auto& positions = modGeneral::ItemPositions();
    ASSERT_EQ(positions.size(), titles.size() + 1);
    // Slot 0 and the index just past the end both give an empty entry instead of failing, so a
    // caller may test a position for being there.
    EXPECT_FALSE(positions[0]);
    EXPECT_FALSE(positions[positions.size()]);
    for (int i = 1; i < positions.size(); ++i) {
        const QString title = byId.value(positions[i]->ItemID());
        // The expected text also passes through a CItemDesc, so whatever its setter and getter do
        // to a text happens to both sides and the comparison is of the abbreviation alone.
        CItemDesc expected;
        expected.SetItemAbbr(modGeneral::ItemAbbreviation(14, title));
        EXPECT_EQ(positions[i]->ItemAbbr(), expected.ItemAbbr()) << title.toStdString();
    }
}

TEST_F(ItemListTest, AbbreviationsAndPageKeys)
{
    // Positions are padded to at least six digits and not cut to six: 1000000 keeps its seven,
    // which makes the key longer. A reader of keys therefore cannot count on a fixed length.
    EXPECT_EQ(modGeneral::PageKey(1, 25), QStringLiteral("P000001000025"));
    EXPECT_EQ(modGeneral::PageKey(1000000, 1000001), QStringLiteral("P10000001000001"));
    // PageKey writes the two numbers as given, even when the first is the larger. Bringing such a
    // range into order is left to ChangePage.
    EXPECT_EQ(modGeneral::PageKey(999999, 12), QStringLiteral("P999999000012"));
    // The same value abbreviates by order code: true is Yes for code 2 and True for code 12. Text
    // that is blank after trimming becomes none, so a caption has no empty end.
    EXPECT_EQ(modGeneral::ItemAbbreviation(2, true), QStringLiteral("Yes"));
    EXPECT_EQ(modGeneral::ItemAbbreviation(2, false), QStringLiteral("No"));
    EXPECT_EQ(modGeneral::ItemAbbreviation(12, true), QStringLiteral("True"));
    EXPECT_EQ(modGeneral::ItemAbbreviation(1, QStringLiteral("   ")), QStringLiteral("none"));
    EXPECT_EQ(modGeneral::ItemAbbreviation(14, QStringLiteral("Flying Scotsman")), QStringLiteral("Flyin"));
    EXPECT_EQ(modGeneral::ItemAbbreviation(11, QStringLiteral(" ")), QStringLiteral("none"));
    // The title follows as second key in the same direction, which settles ties. The collection's
    // number is written into the statement, so the query has no placeholder unless the filter
    // brings one.
    EXPECT_EQ(modGeneral::ItemListQuery(1, QStringLiteral("ASC"), QString(), 7),
              QStringLiteral(
                  "SELECT ID,Title, AlarmCode FROM Items WHERE CollectionID = 7 ORDER BY AlarmCode ASC, Title ASC"));
}

TEST_F(ItemListTest, EmptyCollectionDisablesTheItemCommandsAndPageSizeZeroIsOnePage)
{
    // A page of 25 with a single item ends at position 1. It also leaves the commands in use
    // before the empty collection is opened, so that finding them disabled means something.
    const qint64 full = AddCollection(QStringLiteral("Full"), 4, 25);
    AddItem(full, QStringLiteral("Only"));
    Open(full);
    EXPECT_EQ(Pages(), (QStringList{"P000001000001"}));
    const qint64 empty = AddCollection(QStringLiteral("Empty"), 4, 25);
    // The collection was added straight to the database after the window had been made, so the
    // program's own record of collections is read again before one of them is opened by ID.
    modGeneral::GetCollections();
    main->OpenCollection(empty);
    EXPECT_TRUE(Pages().isEmpty());
    EXPECT_EQ(modGeneral::ItemCount(), 0);
    EXPECT_TRUE(Session::Current().NoItemsMark);
    for (const char* tool : {"mnuMedia", "mnuFileDeleteItem", "mnuPrint", "mnuSearchandReport", "mnuTextSearch",
                             "mnuPages", "btnSearch", "btnTextualSearch", "btnPrint"})
        EXPECT_FALSE(Child<platform::ui::ToolBands>(*main, "ActiveBar1")->IsEnabled(QString::fromLatin1(tool))) << tool;
    // Adding must stay possible in an empty collection, or it could not get its first item from
    // here.
    EXPECT_TRUE(Child<platform::ui::ToolBands>(*main, "ActiveBar1")->IsEnabled(QStringLiteral("btnAdd")));

    const qint64 zero = AddCollection(QStringLiteral("Zero"), 4, 0);
    for (int i = 0; i < 3; ++i)
        AddItem(zero, QStringLiteral("Item %1").arg(i));
    // Brings the collections control and modGeneral up to date with the new row before it is
    // opened. With a page size of 0 the three items make one page, 1 to 3, and the commands
    // switched off by the empty collection come back.
    Child<uscCollections>(*main, "uscCollections1")->PopulateCollections(4);
    modGeneral::GetCollections();
    main->OpenCollection(zero);
    EXPECT_EQ(Pages(), (QStringList{"P000001000003"}));
    EXPECT_FALSE(Session::Current().NoItemsMark);
    for (const char* tool : {"mnuMedia", "mnuFileDeleteItem", "btnSearch", "btnPrint"})
        EXPECT_TRUE(Child<platform::ui::ToolBands>(*main, "ActiveBar1")->IsEnabled(QString::fromLatin1(tool))) << tool;
}

TEST_F(ItemListTest, DispatchReachesEachCommandAndAskingCommandsStopOnCancel)
{
    const qint64 coll = AddCollection(QStringLiteral("Trains"), 4, 25);
    AddItem(coll, QStringLiteral("Mallard"));
    Open(coll);
    QStringList reached;
    // The fakes record their names in place of opening windows, which would wait for a user. They
    // capture the local list by reference and may be called only while this test body runs.
    modWindows::Search = [&] { reached << QStringLiteral("search"); };
    modWindows::Reports = [&] { reached << QStringLiteral("reports"); };
    modWindows::Filter = [&] {
        reached << QStringLiteral("filter");
        return false;
    };
    modWindows::LookupEditor = [&](const QString& table) { reached << table; };
    // Eleven tools are clicked and nine names are expected: the home page command and P0001 reach
    // none of the fakes. Search and print each have a button and a menu entry that lead to the
    // same window, hence the doubled names.
    for (const char* tool :
         {"btnSearch", "mnuSearchandReport", "btnPrint", "mnuPrint", "btnFilter", "mnuConfigureCategories",
          "mnuConfigureSubCategories", "mnuConfigureMedium", "mnuConfigureLocations", "mnuHelpHomepage", "P0001"})
        main->ActiveBar1_Click(QString::fromLatin1(tool));
    EXPECT_EQ(reached, (QStringList{"search", "search", "reports", "reports", "filter", "Category", "SubCategory",
                                    "Medium", "Location"}));
    EXPECT_TRUE(Session::Current().ReportForCurrentItemMark);

    // With unsaved changes, Cancel stops the commands that ask first.
    main->CurrentItem()->SetTitle(QStringLiteral("Sir Nigel Gresley"));
    // Emptied so that names left from the first round cannot hide a command that ran in spite of
    // Cancel.
    reached.clear();
    {
        ScriptedPrompter prompts;
        // The question quotes the title as edited and not as stored, so it shows that the unsaved
        // change is the one being asked about.
        prompts.Expect(QStringLiteral("Warning"),
                       QStringLiteral("Do you want to save changes to item 'Sir Nigel Gresley'?"),
                       QStringLiteral("Cancel"));
        main->ActiveBar1_Click(QStringLiteral("btnSearch"));
    }
    EXPECT_TRUE(reached.isEmpty());
    // Cancel neither saves nor discards: the command is given up and the edit stays open.
    EXPECT_TRUE(main->CurrentItem()->IsDirty());

    // Clicks while a command runs or a list is built are dropped.
    Session::Current().BusyMark = true;
    // The two marks are raised one at a time, so each is shown to block a click by itself. Both
    // are lowered again before the sorting clicks below, which would otherwise be dropped as well.
    main->ActiveBar1_Click(QStringLiteral("mnuPrint"));
    Session::Current().BusyMark = false;
    Session::Current().LoadingMark = true;
    main->ActiveBar1_Click(QStringLiteral("mnuPrint"));
    Session::Current().LoadingMark = false;
    EXPECT_TRUE(reached.isEmpty());

    // Ascending and descending each disable their own button.
    main->CurrentItem()->CancelEdit();
    // A fresh edit is begun after the changed title has been given up. No scripted answer is ready
    // from here on, so the clicks below must not lead to the question about unsaved changes.
    main->CurrentItem()->BeginEdit();
    main->ActiveBar1_Click(QStringLiteral("btnZA"));
    EXPECT_EQ(Session::Current().SortDirection, QStringLiteral("DESC"));
    EXPECT_FALSE(Child<platform::ui::ToolBands>(*main, "ActiveBar1")->IsEnabled(QStringLiteral("btnZA")));
    EXPECT_TRUE(Child<platform::ui::ToolBands>(*main, "ActiveBar1")->IsEnabled(QStringLiteral("btnAZ")));
    main->ActiveBar1_Click(QStringLiteral("btnAZ"));
    EXPECT_EQ(Session::Current().SortDirection, QStringLiteral("ASC"));
    EXPECT_FALSE(Child<platform::ui::ToolBands>(*main, "ActiveBar1")->IsEnabled(QStringLiteral("btnAZ")));
}

TEST_F(ItemListTest, OrderComboChoosesByCaption)
{
    const qint64 coll = AddCollection(QStringLiteral("Trains"), 4, 25);
    AddItem(coll, QStringLiteral("Mallard"));
    Open(coll);
    QComboBox* combo = Child<platform::ui::ToolBands>(*main, "ActiveBar1")->Combo(QStringLiteral("cmbOrderBy"));
    ASSERT_EQ(combo->count(), 15);
    EXPECT_EQ(combo->currentIndex(), 14);  // Inventory mode orders by title
    // Changing the index is enough: the combo's signal carries the choice to the session's filter.
    // For this type of collection the combo's positions equal the order codes, so position 0 gives
    // code 0.
    combo->setCurrentIndex(0);
    EXPECT_EQ(Session::Current().ItemFilter->OrderBy(), 0);
    // The caption is read from the collection's own rows, so the test finds the entry by the
    // wording in force and does not depend on a fixed text. The entry must lead to code 11, the
    // order by date.
    const QString dateCaption =
        Db().Scalar(
                QStringLiteral("SELECT Caption FROM Captions WHERE CollectionID = ? AND FieldName = 'OriginalDate'"),
                {coll})
            .toString();
    combo->setCurrentIndex(combo->findText(dateCaption));
    EXPECT_EQ(Session::Current().ItemFilter->OrderBy(), 11);
    // For other types the combo's position is lower than the code: for type 2, code 14 stands at 9
    // and code 8 at 4, and for type 1, code 13 stands at 12. Code that moves between combo and
    // filter must translate and not assume the two are equal.
    EXPECT_EQ(frmMain::OrderPositionForType(2, 14), 9);
    EXPECT_EQ(frmMain::OrderPositionForType(2, 8), 4);
    EXPECT_EQ(frmMain::OrderPositionForType(1, 13), 12);
}

TEST_F(ItemListTest, AddItemClearsTheCriteriaAndSelectsTheNewItemOnItsPage)
{
    const qint64 coll = AddCollection(QStringLiteral("Coaches"), 4, 2);
    for (const char* t : {"Alpha", "Bravo", "Delta", "Echo"})
        AddItem(coll, QString::fromLatin1(t));
    Open(coll);
    // Only Alpha matches this criterion. If it stayed in force, the new Charlie would be missing
    // from the list and could not be selected.
    Session::Current().ItemFilter->SetTitle(QStringLiteral("Alp"));
    Session::Current().ItemFilter->SetOrderBy(14);
    qint64 added = 0;
    // Plays the window for a new item: it stores the row itself and hands back the loaded item
    // with cancelled set to false. The ID is kept outside the lambda so that the test can compare
    // it afterwards.
    modWindows::NewItem = [&] {
        modWindows::NewItemResult r;
        r.cancelled = false;
        added = AddItem(coll, QStringLiteral("Charlie"));
        r.newItem = std::make_shared<CItem>();
        r.newItem->Load(static_cast<qint32>(added), false, false);
        return r;
    };
    main->ActiveBar1_Click(QStringLiteral("btnAdd"));
    EXPECT_EQ(Session::Current().ItemFilter->Title(), QString());
    EXPECT_EQ(Session::Current().ItemFilter->OrderBy(), 14);
    // With Charlie added the titles run Alpha, Bravo, Charlie, Delta, Echo. In pages of two the
    // new item is at position 3, so the page shown is 3 to 4, while the first page was showing
    // before.
    EXPECT_EQ(modGeneral::CurrentPageKey(), QStringLiteral("P000003000004"));
    EXPECT_EQ(CurrentItemId(), added);

    // A result left at its defaults counts as cancelled, which is why the fake above had to clear
    // the flag. The criteria must then survive, since nothing was added that they could hide.
    modWindows::NewItem = [] { return modWindows::NewItemResult{}; };
    Session::Current().ItemFilter->SetTitle(QStringLiteral("keep"));
    main->ActiveBar1_Click(QStringLiteral("btnAdd"));
    EXPECT_EQ(Session::Current().ItemFilter->Title(), QStringLiteral("keep"));
}

TEST_F(ItemListTest, RemoveCurrentItemAsksAndRemovesItsRows)
{
    const qint64 coll = AddCollection(QStringLiteral("Locos"), 4, 25);
    const qint64 item = AddItem(coll, QStringLiteral("Tornado"));
    AddItem(coll, QStringLiteral("Union of South Africa"));
    // Gives the item one row in each of two dependent tables, both tied to it by PennetID, so that
    // the effect of the removal on them can be counted.
    Db().Execute(QStringLiteral("INSERT INTO Photographs (PennetID, Title, Path) VALUES (?, 'side', '/p/side.jpg')"),
                 {item});
    Db().Execute(
        QStringLiteral("INSERT INTO CostSchedule (PennetID, CreatedDate, FollowUpDate) VALUES (?, '20260101', '')"),
        {item});
    {
        // The photograph's file is not there: the item form says so as it shows the item.
        ScriptedPrompter prompts;
        prompts.ExpectPrefix(QStringLiteral("Warning"), QStringLiteral("Error loading image file."));
        Open(coll);
    }
    ASSERT_EQ(CurrentItemId(), item);
    {
        ScriptedPrompter prompts;
        // Answering No must leave the row in place, which the count below confirms before the same
        // call is answered with Yes.
        prompts.Expect(QStringLiteral("Confirmation"), QStringLiteral("Are you sure you wish to delete this item?"),
                       QStringLiteral("No"));
        modGeneral::RemoveCurrentItem();
    }
    EXPECT_EQ(Db().Scalar(QStringLiteral("SELECT count(*) FROM Items WHERE ID = ?"), {item}).toInt(), 1);
    {
        ScriptedPrompter prompts;
        prompts.Expect(QStringLiteral("Confirmation"), QStringLiteral("Are you sure you wish to delete this item?"),
                       QStringLiteral("Yes"));
        prompts.Expect(QStringLiteral("Information"), QStringLiteral("Item successfully deleted"));
        modGeneral::RemoveCurrentItem();
    }
    EXPECT_EQ(Db().Scalar(QStringLiteral("SELECT count(*) FROM Items WHERE ID = ?"), {item}).toInt(), 0);
    EXPECT_EQ(Db().Scalar(QStringLiteral("SELECT count(*) FROM Photographs WHERE PennetID = ?"), {item}).toInt(), 0);
    // Removal takes the item and its photographs, but the CostSchedule row is expected to stay.
    // Whoever changes which tables a removal touches has to change this count too.
    EXPECT_EQ(Db().Scalar(QStringLiteral("SELECT count(*) FROM CostSchedule WHERE PennetID = ?"), {item}).toInt(), 1);
    EXPECT_EQ(modGeneral::ItemCount(), 1);

    // Another item is left in the list, yet with no current item the command warns and asks for no
    // confirmation: it goes by the current item and not by the number of items.
    main->SetCurrentItem(nullptr);
    ScriptedPrompter prompts;
    prompts.Expect(QStringLiteral("Warning"), QStringLiteral("There are no items to remove."));
    modGeneral::RemoveCurrentItem();
}

TEST_F(ItemListTest, RemovingTheOpenCollectionDropsTheCurrentItem)
{
    const qint64 coll = AddCollection(QStringLiteral("Gone"), 4, 25);
    const qint64 item = AddItem(coll, QStringLiteral("Doomed"));
    // The row hangs on the item through SpottingID, and the 5 in ItemID need not exist as an item.
    // It must go with the collection, although it names the item and not the collection.
    Db().Execute(QStringLiteral("INSERT INTO SpottingItems (SpottingID, ItemID) VALUES (?, 5)"), {item});
    Open(coll);
    {
        ScriptedPrompter prompts;
        prompts.ExpectPrefix(QStringLiteral("Warning"), QStringLiteral("The remove function will also remove"),
                             QStringLiteral("Yes"));
        modGeneral::RemoveCollection(coll);
    }
    // Once the open collection is gone the window must let go of its item too, or it would go on
    // offering an item whose row no longer exists.
    EXPECT_TRUE(Session::Current().NoCollectionMark);
    EXPECT_EQ(main->CurrentItem(), nullptr);
    EXPECT_EQ(Db().Scalar(QStringLiteral("SELECT count(*) FROM Collections WHERE ID = ?"), {coll}).toInt(), 0);
    EXPECT_EQ(Db().Scalar(QStringLiteral("SELECT count(*) FROM SpottingItems WHERE SpottingID = ?"), {item}).toInt(),
              0);
}

TEST_F(ItemListTest, RenamedCaptionsRelabelTheItemScroller)
{
    const qint64 coll = AddCollection(QStringLiteral("Labelled"), 4, 25);
    const qint64 cat = Db().NewRow(QStringLiteral("Category")).Update();
    Db().Execute(QStringLiteral("UPDATE Category SET Category = 'LNER', CollectionID = ? WHERE ID = ?"), {coll, cat});
    AddItem(coll, QStringLiteral("Mallard"), {{"Category", cat}});
    // Names the category as a field for this collection's blocks. It is inserted before Open
    // because the blocks, labels included, are built then.
    Db().Execute(QStringLiteral("INSERT INTO HTMLFields (FieldName, CollectionID, OrderBy) VALUES ('Category', ?, 1)"),
                 {coll});
    Open(coll);
    auto pageText = [&] { return Child<uscHTMLScroller>(*main, "uscHTMLScroller1")->Document()->Body()->InnerText(); };
    EXPECT_TRUE(pageText().contains(QStringLiteral("Railway company"))) << pageText().toStdString();
    const auto savedCaptions = modWindows::Captions;
    // Plays the captions window: it writes the new wording to the database and returns true, after
    // which the program must read the captions again and relabel both the page already showing and
    // the menu.
    modWindows::Captions = [&] {
        Db().Execute(QStringLiteral(
                         "UPDATE Captions SET Caption = 'Operator' WHERE CollectionID = ? AND FieldName = 'Category'"),
                     {coll});
        return true;
    };
    modGeneral::ConfigureCaptions();
    // Put back straight after the call, as the fixture does not restore this hook and the lambda
    // refers to locals of this test.
    modWindows::Captions = savedCaptions;
    EXPECT_TRUE(pageText().contains(QStringLiteral("Operator"))) << pageText().toStdString();
    EXPECT_FALSE(pageText().contains(QStringLiteral("Railway company")));
    EXPECT_EQ(Child<platform::ui::ToolBands>(*main, "ActiveBar1")->Caption(QStringLiteral("mnuConfigureCategories")),
              QStringLiteral("Operator..."));
}

// Counts the progress window's appearances and the repaints of its bar.
class ProgressWatcher : public QObject {
public:
    // Installed on the application object, so it sees events on their way to widgets it has no
    // pointer to, such as a progress window that comes and goes within one call. Several watchers
    // may be installed at once, and each then counts the same events.
    ProgressWatcher() { qApp->installEventFilter(this); }
    ~ProgressWatcher() override { qApp->removeEventFilter(this); }
    // Returns false for each event, so watching changes nothing in how the program behaves. The
    // lists take one entry per occurrence, which lets a test check how often something happened as
    // well as the state at that moment.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched->inherits("frmProgress"))
            ++shown;
        if (event->type() == QEvent::Paint && watched->objectName() == QLatin1String("ProgressBar1"))
            ++barPaints;
        // Whether the main window is drawn when it is disabled, and when the
        // progress window shows.
        if (event->type() == QEvent::EnabledChange && watched == frmMain::Instance() &&
            !frmMain::Instance()->isEnabled())
            drawnDisabled << frmMain::Instance()->updatesEnabled();
        // The window is tested for being there because the filter sees events for the whole
        // application, and frmMain may not exist when one arrives.
        if (event->type() == QEvent::Show && watched->inherits("frmProgress") && frmMain::Instance()) {
            drawnWithProgress << frmMain::Instance()->updatesEnabled();
            toolsWithProgress << frmMain::Instance()->Tools().Tool(QStringLiteral("btnAdd"))->isEnabled();
        }
        return false;
    }
    // Counts each time the tools are switched off or on.
    void WatchTools()
    {
        // One tool of each kind: a menu, a button and a combo. The signal comes for switching off
        // and for switching on, so a full round trip counts twice for each tool. The watcher is
        // the context object, so the connections end with it.
        for (const char* name : {"mnuItems", "btnAdd", "cmbOrderBy"})
            connect(frmMain::Instance()->Tools().Tool(QString::fromLatin1(name)), &QAction::enabledChanged, this,
                    [this] { ++toolSwitches; });
    }
    int shown = 0;
    int toolSwitches = 0;
    QList<bool> toolsWithProgress;
    int barPaints = 0;
    QList<bool> drawnDisabled;
    QList<bool> drawnWithProgress;
};

// The progress window, and the main window disabled and drawn so, wait for
// a page that takes longer than a blink; a page of one item never shows the
// progress window.
TEST_F(ItemListTest, OnlyASlowPageOfSeveralItemsShowsTheProgressWindow)
{
    // In title order the pages are One and Three, then Two alone: a page of several items and a
    // page of one.
    const qint64 coll = AddCollection(QStringLiteral("Pairs"), 4, 2);
    for (const char* t : {"One", "Three", "Two"})
        AddItem(coll, QString::fromLatin1(t));
    Open(coll);
    // Made after Open, so what happened while the collection was opened is not counted.
    ProgressWatcher watcher;
    watcher.WatchTools();
    modGeneral::ChangePage(QStringLiteral("P000001000002"), true);
    EXPECT_EQ(watcher.shown, 0) << "a page fetched at once";
    // Nor is the main window disabled for it (no message runs while it is
    // fetched), nor are its tools switched off and on, which draws them all
    // again.
    EXPECT_TRUE(watcher.drawnDisabled.isEmpty());
    EXPECT_EQ(watcher.toolSwitches, 0);
    EXPECT_TRUE(main->isEnabled());
    EXPECT_TRUE(main->updatesEnabled());
    EXPECT_TRUE(main->Tools().Tool(QStringLiteral("btnAdd"))->isEnabled());

    // With no delay each fetch counts as slow, which makes the outcome independent of the
    // machine's speed. The page of a single item must still show no window.
    modGeneral::SetProgressTimingForTesting(0, 0);
    modGeneral::ChangePage(QStringLiteral("P000003000003"), true);
    EXPECT_EQ(watcher.shown, 0);
    modGeneral::ChangePage(QStringLiteral("P000001000002"), true);
    EXPECT_EQ(watcher.shown, 1);
    EXPECT_EQ(watcher.drawnWithProgress, QList<bool>{true}) << "a slow page shows the window disabled";
    EXPECT_EQ(watcher.drawnDisabled, QList<bool>{true}) << "disabled while the progress window lets messages run";
    EXPECT_EQ(watcher.toolsWithProgress, QList<bool>{false}) << "the menus too";
    EXPECT_TRUE(main->isEnabled());
    EXPECT_TRUE(main->updatesEnabled());
    EXPECT_TRUE(main->Tools().Tool(QStringLiteral("btnAdd"))->isEnabled());
    // The timing belongs to modGeneral and not to the window, so it has to be set back for later
    // tests.
    modGeneral::SetProgressTimingForTesting(modGeneral::kProgressDelayMs, modGeneral::kProgressIntervalMs);
}

// Once shown, the window follows the fetch at its own pace, not at every item.
TEST_F(ItemListTest, TheProgressWindowRepaintsAtMostOncePerInterval)
{
    const qint64 coll = AddCollection(QStringLiteral("Twenty"), 4, 20);
    for (int i = 1; i <= 20; ++i)
        AddItem(coll, QStringLiteral("Van %1").arg(i, 2, 10, QLatin1Char('0')));
    Open(coll);
    ProgressWatcher everyItem;
    // An interval of 0 lets the bar be repainted at each of the 20 items, which gives the figure
    // the paced run is set against.
    modGeneral::SetProgressTimingForTesting(0, 0);
    modGeneral::ChangePage(QStringLiteral("P000001000020"), true);
    // Copied now because the first watcher stays installed and would go on counting the paints of
    // the second run.
    const int paintsForEveryItem = everyItem.barPaints;
    ProgressWatcher paced;
    // An hour between repaints is far longer than the fetch, so no repaint falls due by the clock.
    // Up to two paints are allowed for the window's appearance, and the 20 blocks must arrive
    // however seldom the bar is drawn.
    modGeneral::SetProgressTimingForTesting(0, 3600 * 1000);
    modGeneral::ChangePage(QStringLiteral("P000001000020"), true);
    modGeneral::SetProgressTimingForTesting(modGeneral::kProgressDelayMs, modGeneral::kProgressIntervalMs);
    EXPECT_EQ(paced.shown, 1);
    EXPECT_GE(paintsForEveryItem, 20);
    EXPECT_LE(paced.barPaints, 2);
    EXPECT_EQ(Child<uscHTMLScroller>(*main, "uscHTMLScroller1")->BlocksAdded(), 20);
}

TEST_F(ItemListTest, ScrollerPaneWidths)
{
    // With 40 as the first argument the result is 600 and not the 3850 that 1024 gives on its own.
    // With 0 the second argument decides: 800, 1024 and 1280 each have their width, and 0 yields
    // -1, which a caller must not use as a width.
    EXPECT_EQ(modGeneral::ScrollerPaneWidth(40, 1024), 600);
    EXPECT_EQ(modGeneral::ScrollerPaneWidth(0, 800), 2865);
    EXPECT_EQ(modGeneral::ScrollerPaneWidth(0, 1024), 3850);
    EXPECT_EQ(modGeneral::ScrollerPaneWidth(0, 1280), 4550);
    EXPECT_EQ(modGeneral::ScrollerPaneWidth(0, 0), -1);
}

}  // namespace
