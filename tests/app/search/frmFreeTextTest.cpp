// The textual search: what it finds and colours, the headers, the prompts,
// showing the last results again, and choosing a found item.
#include "SearchFixture.h"

#include "collections/uscHTMLScroller.h"
#include "common/uscTitleBar.h"
#include "data/CItem.h"
#include "search/frmFreeText.h"
#include "shell/modItemCommands.h"
#include "shell/modItemList.h"
#include "shell/modWindows.h"
#include "support/Child.h"
#include "support/RealInput.h"
#include "support/ScriptedPrompter.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <algorithm>

using testsupport::Child;

using testsupport::ScriptedModalRunner;
using testsupport::ScriptedPrompter;

namespace {

// Checks the textual search window, either by calling its search directly or through the shell's
// commands with scripted prompts and dialogs. The window is a single shared instance that keeps
// its results between showings, and a global flag records whether there are matches to show again.
// Both outlive a test, so SetUp clears the flag and TearDown unloads the window. Results are read
// from the grid's model: column 0 holds the item's ID, the later columns the searched fields, and
// the background role tells which cells matched.
class frmFreeTextTest : public testsupport::SearchFixture {
protected:
    void SetUp() override
    {
        SearchFixture::SetUp();
        // Left true by an earlier test, this would make the shell's search command show old
        // results instead of asking for an expression.
        modWindows::FreeTextMatchesFound = false;
        coll = AddCollection(QStringLiteral("Engines"), 4);
    }
    void TearDown() override
    {
        frmFreeText::Unload();
        // Deletions requested with deleteLater normally wait for an event loop. This carries them
        // out now, before the base class takes down the main window.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SearchFixture::TearDown();
    }
    // Searches without showing the window. Each call returns the same instance, so a reference
    // from an earlier call stays usable and shows the newest results.
    frmFreeText& Run(const QString& text)
    {
        frmFreeText& window = frmFreeText::Instance();
        window.CutBackGrid();
        window.SetSearchText(text);
        window.Search();
        return window;
    }
    static QString Text(const QTableView* grid, int row, int column)
    {
        return grid->model()->index(row, column).data().toString();
    }
    static QBrush Background(const QTableView* grid, int row, int column)
    {
        // A cell without a background gives an invalid variant, which becomes a default brush with
        // the style Qt::NoBrush.
        return grid->model()->index(row, column).data(Qt::BackgroundRole).value<QBrush>();
    }
    static QString Header(const QTableView* grid, int column)
    {
        return grid->model()->headerData(column, Qt::Horizontal).toString();
    }
    static QStringList Column(const QTableView* grid, int column)
    {
        QStringList texts;
        for (int r = 0; r < grid->model()->rowCount(); ++r)
            texts << Text(grid, r, column);
        return texts;
    }
    static QList<int> RedColumns(const QTableView* grid, int row)
    {
        QList<int> red;
        // Starts at 1 to pass over the ID column. The style is tested as well as the colour,
        // because a brush with the style NoBrush paints nothing whatever colour it carries.
        for (int c = 1; c < frmFreeText::kColumns; ++c)
            if (Background(grid, row, c).color() == frmFreeText::kMatchColour &&
                Background(grid, row, c).style() != Qt::NoBrush)
                red << c;
        return red;
    }

    qint64 coll = 0;
};

TEST_F(frmFreeTextTest, FindsByAnyOfTheTwelveFieldsAndColoursOnlyTheMatchingCells)
{
    const qint64 smith = Lookup(QStringLiteral("Artists"), QStringLiteral("Züblin Works"), coll);
    const qint64 shed = Lookup(QStringLiteral("Location"), QStringLiteral("Old shed"), coll);
    AddItem(coll, QStringLiteral("Tank engine"), {{"Artist", smith}, {"Location", shed}});
    AddItem(coll, QStringLiteral("Apple wagon"), {{"GeneralNotes", QStringLiteral("bought at züblin fair")}});
    AddItem(coll, QStringLiteral("Unrelated"), {{"SaleDetails", QStringLiteral("none")}});
    const qint64 other = AddCollection(QStringLiteral("Other"), 4);
    // Matches the expression but belongs to another collection, so it must not appear in the
    // results.
    AddItem(other, QStringLiteral("Züblin elsewhere"));
    MakeCurrent(coll, 4);

    frmFreeText& window = Run(QStringLiteral("züblin"));
    // The expression is kept in upper case, ü included, and still finds both "Züblin Works" and
    // "züblin fair".
    EXPECT_EQ(window.SearchText(), QStringLiteral("ZÜBLIN"));
    EXPECT_TRUE(window.MatchesFound());
    EXPECT_TRUE(modWindows::FreeTextMatchesFound);
    // The rows come in title order, not in order of entry: "Apple wagon" is row 0 although it was
    // added after "Tank engine". The row numbers below depend on this.
    EXPECT_EQ(Column(Child<QTableView>(window, "Grid1"), 1), (QStringList{"Apple wagon", "Tank engine"}));
    // The match only in the artist's name turns only the artist cell red.
    EXPECT_EQ(RedColumns(Child<QTableView>(window, "Grid1"), 1), QList<int>{6});
    EXPECT_EQ(Background(Child<QTableView>(window, "Grid1"), 1, 1).color(), frmFreeText::kPlainColour);
    EXPECT_EQ(Text(Child<QTableView>(window, "Grid1"), 1, 8), QStringLiteral("Old shed"));
    // "Apple wagon" matches only in its general notes, which are column 3.
    EXPECT_EQ(RedColumns(Child<QTableView>(window, "Grid1"), 0), QList<int>{3});
    // Hidden from the user, but its IDs can still be read through the model, as the loop below
    // does.
    EXPECT_TRUE(Child<QTableView>(window, "Grid1")->isColumnHidden(0));
    // The widths stay as set once the rows arrive: the title wide, the rest narrower.
    EXPECT_GT(Child<QTableView>(window, "Grid1")->columnWidth(1), Child<QTableView>(window, "Grid1")->columnWidth(2));
    EXPECT_GT(Child<QTableView>(window, "Grid1")->columnWidth(2), 0);

    // Other fields, each found alone.
    const struct {
        const char* field;
        const char* text;
    } fields[] = {{"HistoryNotes", "built at Crewe"},
                  {"AlarmCode", "ALARM7"},
                  {"DimensionsDetails", "long boiler"},
                  {"SaleDetails", "sold to Fred"},
                  {"InventoryNumber", "INV-555"}};
    for (const auto& f : fields) {
        // Items from earlier passes stay in the collection, so finding exactly one row shows that
        // the other fields do not match by accident.
        const qint64 id = AddItem(coll, QStringLiteral("Item %1").arg(QLatin1String(f.field)),
                                  {{QLatin1String(f.field), QString::fromLatin1(f.text)}});
        // Searches for four characters from inside the text: "ALARM7" gives "ARM7" and "INV-555"
        // gives "V-55". A search that matched only whole values or beginnings would find nothing.
        Run(QString::fromLatin1(f.text).mid(2, 4));
        ASSERT_EQ(Child<QTableView>(window, "Grid1")->model()->rowCount(), 1) << f.field;
        EXPECT_EQ(Text(Child<QTableView>(window, "Grid1"), 0, 0).toLongLong(), id);
    }
}

TEST_F(frmFreeTextTest, NullCellsStayUncolouredAndReusedRowsLoseTheirRed)
{
    const qint64 red = Lookup(QStringLiteral("Category"), QStringLiteral("Red livery"), coll);
    // The title does not contain "red"; the match comes through the name of the category, which is
    // column 4.
    AddItem(coll, QStringLiteral("Alpha"), {{"Category", red}});
    AddItem(coll, QStringLiteral("Beta red"));  // no category: a Null cell
    MakeCurrent(coll, 4);
    frmFreeText& window = Run(QStringLiteral("red"));
    ASSERT_EQ(Child<QTableView>(window, "Grid1")->model()->rowCount(), 2);
    EXPECT_EQ(RedColumns(Child<QTableView>(window, "Grid1"), 0), QList<int>{4});
    EXPECT_EQ(Text(Child<QTableView>(window, "Grid1"), 1, 4), QString());
    // The row was found by its title, yet its empty category must have no brush at all, not merely
    // a plain colour.
    EXPECT_EQ(Background(Child<QTableView>(window, "Grid1"), 1, 4).style(), Qt::NoBrush);
    // Beta lands in the first row now: its Null category cell keeps no red.
    Run(QStringLiteral("beta"));
    ASSERT_EQ(Child<QTableView>(window, "Grid1")->model()->rowCount(), 1);
    // Only the title is red. Row 0 held Alpha's red category a moment ago, so colours left from
    // the previous search would show up here as column 4.
    EXPECT_EQ(RedColumns(Child<QTableView>(window, "Grid1"), 0), QList<int>{1});
}

TEST_F(frmFreeTextTest, HeadersFollowTheCollectionSearched)
{
    SetCaption(coll, QStringLiteral("Artist"), QStringLiteral("Builder"));
    const qint64 second = AddCollection(QStringLiteral("Second"), 4);
    SetCaption(second, QStringLiteral("Artist"), QStringLiteral("Maker"));
    AddItem(coll, QStringLiteral("One"));
    AddItem(second, QStringLiteral("One too"));
    // Adding collections is not enough: the headers depend on which one is current when the search
    // runs.
    MakeCurrent(coll, 4);
    frmFreeText& window = Run(QStringLiteral("one"));
    EXPECT_EQ(Header(Child<QTableView>(window, "Grid1"), 6), QStringLiteral("Builder"));
    EXPECT_EQ(Header(Child<QTableView>(window, "Grid1"), 0), QStringLiteral("ID"));
    MakeCurrent(second, 4);
    // The same window searches again, so its headers must be read afresh and not kept from the
    // first collection.
    Run(QStringLiteral("one"));
    EXPECT_EQ(Header(Child<QTableView>(window, "Grid1"), 6), QStringLiteral("Maker"));
}

TEST_F(frmFreeTextTest, TheShellAsksTrimsShowsAndShowsTheLastResultsAgain)
{
    // A page size of 2 puts the five items on three pages, so that choosing a result has to change
    // the page.
    const qint64 small = AddCollection(QStringLiteral("Small pages"), 4, 2);
    QList<qint64> ids;
    for (const char* title : {"Ant", "Bee", "Cat", "Dog", "Eel"})
        ids << AddItem(small, QString::fromLatin1(title), {{"GeneralNotes", QStringLiteral("note %1").arg(title)}});
    Open(small);
    {
        ScriptedPrompter prompter;
        // The surrounding spaces are trimmed and the rest is put in upper case, giving "NOTE DOG"
        // in the title bar. Only the item whose notes read "note Dog" contains it.
        prompter.ExpectInput(QStringLiteral("Textual Search"), QStringLiteral("Enter a text expression to search for"),
                             QStringLiteral("  note dog "));
        ScriptedModalRunner runner;
        runner.Expect(QStringLiteral("frmFreeText"), [](QDialog& d) {
            auto& window = static_cast<frmFreeText&>(d);
            EXPECT_EQ(
                Child<uscTitleBar>(window, "uscTitleBar1")->findChild<QLabel*>(QStringLiteral("lblCaption"))->text(),
                QStringLiteral("Textual Search - (NOTE DOG)"));
            EXPECT_EQ(window.SearchText(), QStringLiteral("NOTE DOG"));
            EXPECT_EQ(Child<QTableView>(window, "Grid1")->model()->rowCount(), 1);
            // No row has been chosen yet, so there is nothing to jump to.
            EXPECT_FALSE(Child<QPushButton>(window, "cmdSelect")->isEnabled());
            Child<QPushButton>(window, "cmdClose")->click();
        });
        main->ActiveBar1_Click(QStringLiteral("btnTextualSearch"));
        EXPECT_TRUE(prompter.AllShown());
        EXPECT_EQ(runner.Shown(), 1);
    }
    // Again: the last results at once, without asking; choosing jumps.
    {
        // No prompt is scripted in this block: the matches of the first search are still there and
        // the window opens at once.
        ScriptedModalRunner runner;
        runner.Expect(QStringLiteral("frmFreeText"), [](QDialog& d) {
            auto& window = static_cast<frmFreeText&>(d);
            auto* grid = Child<QTableView>(window, "Grid1");
            // Clicks in column 1, because the hidden column 0 has no area to click.
            testsupport::Click(grid->viewport(), grid->visualRect(grid->model()->index(0, 1)).center());
            EXPECT_TRUE(Child<QPushButton>(window, "cmdSelect")->isEnabled());
            Child<QPushButton>(window, "cmdSelect")->click();
        });
        main->ActiveBar1_Click(QStringLiteral("mnuTextSearch"));
        EXPECT_EQ(runner.Shown(), 1);
    }
    // In title order the pages are Ant and Bee, Cat and Dog, then Eel. Dog is the fourth item, so
    // its page runs from 3 to 4, and both numbers appear in the key.
    EXPECT_EQ(modGeneral::CurrentPageKey(), QStringLiteral("P000003000004"));
    EXPECT_EQ(Child<uscHTMLScroller>(*main, "uscHTMLScroller1")->ChosenItemID(), ids[3]);
    EXPECT_TRUE(main->isEnabled());
    // Choosing an item closes the window but does not unload it; that is what lets the next
    // command show the same results.
    EXPECT_TRUE(frmFreeText::Loaded());
    // A new search from the window; a double-click on a found row jumps to that item.
    {
        ScriptedPrompter prompter;
        prompter.ExpectInput(QStringLiteral("Textual Search"), QStringLiteral("Enter a text expression to search for"),
                             QStringLiteral("note"));
        ScriptedModalRunner runner;
        // The window is shown twice within one command: first with the old results, where New
        // Search is clicked, then with the new ones. The handlers are used in the order they are
        // queued.
        runner
            .Expect(QStringLiteral("frmFreeText"),
                    [](QDialog& d) { testsupport::Click(Child<QPushButton>(d, "cmdNewSearch")); })
            .Expect(QStringLiteral("frmFreeText"), [](QDialog& d) {
                auto* grid = Child<QTableView>(d, "Grid1");
                // A failed ASSERT leaves only this lambda, not the whole test.
                ASSERT_EQ(grid->model()->rowCount(), 5);
                EXPECT_EQ(Text(grid, 1, 1), QStringLiteral("Bee"));
                // Row 1 is Bee, the second item entered, hence ids[1] below. The double-click does
                // the work of selecting the row and pressing Select.
                testsupport::DoubleClick(grid->viewport(), grid->visualRect(grid->model()->index(1, 1)).center());
            });
        main->ActiveBar1_Click(QStringLiteral("mnuTextSearch"));
        EXPECT_TRUE(prompter.AllShown());
        EXPECT_EQ(runner.Shown(), 2);
    }
    EXPECT_EQ(Child<uscHTMLScroller>(*main, "uscHTMLScroller1")->ChosenItemID(), ids[1]);
    EXPECT_TRUE(main->isEnabled());

    // After a mode switch it asks again; cancelled, nothing happens.
    Child<QToolButton>(*main, QStringLiteral("cmdButton%1").arg(frmMain::Layouts))->click();
    // Switching the mode drops the remembered matches, which is why the next command prompts
    // instead of showing the window.
    EXPECT_FALSE(modWindows::FreeTextMatchesFound);
    {
        ScriptedPrompter prompter;
        prompter.ExpectInput(QStringLiteral("Textual Search"), QStringLiteral("Enter a text expression to search for"),
                             QStringLiteral("<<CANCELLED>>"));
        main->ActiveBar1_Click(QStringLiteral("btnTextualSearch"));
        EXPECT_TRUE(prompter.AllShown());
    }
}

TEST_F(frmFreeTextTest, EmptyAndUnmatchedExpressionsAreTold)
{
    AddItem(coll, QStringLiteral("Tornado"));
    MakeCurrent(coll, 4);
    ScriptedPrompter prompter;
    // Two searches share this script: the first uses the blank input and its warning, the second
    // the input "mallard" and the message that nothing matched.
    prompter
        .ExpectInput(QStringLiteral("Textual Search"), QStringLiteral("Enter a text expression to search for"),
                     QStringLiteral("   "))
        .ExpectColoured(QStringLiteral("Warning"), QStringLiteral("There was no text expression supplied."), Colour())
        .ExpectInput(QStringLiteral("Textual Search"), QStringLiteral("Enter a text expression to search for"),
                     QStringLiteral("mallard"))
        .ExpectColoured(QStringLiteral("Textual Search"), QStringLiteral("No matching items were found."), Colour());
    ScriptedModalRunner runner;  // no window is shown
    // Blank input counts as no expression once it is trimmed. The second call does search, but the
    // collection holds only "Tornado".
    modGeneral::FreeTextSearch();
    modGeneral::FreeTextSearch();
    EXPECT_TRUE(prompter.AllShown());
    // Neither a refused nor a fruitless search may leave the flag set, or the next command would
    // try to show results that do not exist.
    EXPECT_FALSE(modWindows::FreeTextMatchesFound);
}

TEST_F(frmFreeTextTest, NewSearchFromTheOpenWindowReplacesItsResults)
{
    AddItem(coll, QStringLiteral("Tornado"));
    AddItem(coll, QStringLiteral("Mallard"));
    MakeCurrent(coll, 4);
    ScriptedPrompter prompter;
    prompter
        .ExpectInput(QStringLiteral("Textual Search"), QStringLiteral("Enter a text expression to search for"),
                     QStringLiteral("<<CANCELLED>>"))
        .ExpectInput(QStringLiteral("Textual Search"), QStringLiteral("Enter a text expression to search for"),
                     QStringLiteral("mall"));
    ScriptedModalRunner runner;
    runner
        .Expect(QStringLiteral("frmFreeText"),
                [](QDialog& d) {
                    auto& window = static_cast<frmFreeText&>(d);
                    // Takes the first scripted input, the cancelled one; the second click below
                    // takes "mall".
                    Child<QPushButton>(window, "cmdNewSearch")->click();  // cancelled: the window stays as it is
                    EXPECT_TRUE(window.isVisible());
                    EXPECT_EQ(window.SearchText(), QStringLiteral("TORN"));
                    Child<QPushButton>(window, "cmdNewSearch")->click();
                })
        .Expect(QStringLiteral("frmFreeText"), [](QDialog& d) {
            auto& window = static_cast<frmFreeText&>(d);
            EXPECT_EQ(window.SearchText(), QStringLiteral("MALL"));
            // Row 0 is now Mallard, so the Tornado match from the first search has been replaced.
            EXPECT_EQ(Text(Child<QTableView>(window, "Grid1"), 0, 1), QStringLiteral("Mallard"));
            Child<QPushButton>(window, "cmdClose")->click();
        });
    // The expression is passed in directly, so both scripted inputs are left for the New Search
    // button. The call returns after the window has been shown twice.
    frmFreeText::SearchFor(QStringLiteral("torn"));
    EXPECT_EQ(runner.Shown(), 2);
    EXPECT_TRUE(prompter.AllShown());
}

}  // namespace

namespace {

// "straße" is searched as "STRASSE": every writing of the word is found, as
// the Find dialog finds it, and its cell is marked.
TEST_F(frmFreeTextTest, StrasseFindsEveryWritingOfTheSharpS)
{
    const qint64 a = AddItem(coll, QStringLiteral("Hauptstraße depot"));
    const qint64 b = AddItem(coll, QStringLiteral("STRASSE works"));
    // Matches only in the notes, so the marked cell is not always the title.
    const qint64 c = AddItem(coll, QStringLiteral("Old shed"), {{"GeneralNotes", QStringLiteral("by the Strasse")}});
    AddItem(coll, QStringLiteral("Street car"));
    MakeCurrent(coll, 4);
    // In upper case ß becomes SS, so all three spellings lead to the same expression and must give
    // the same three items.
    for (const QString& typed : {QStringLiteral("straße"), QStringLiteral("STRASSE"), QStringLiteral("Straße")}) {
        frmFreeText& window = Run(typed);
        const QTableView* grid = Child<QTableView>(window, "Grid1");
        QList<qint64> found;
        for (const QString& id : Column(grid, 0))
            found << id.toLongLong();
        // The grid is in title order, which puts "Old shed" before "STRASSE works", while the
        // expected list is in order of entry. Sorting the IDs makes the two comparable.
        std::sort(found.begin(), found.end());
        EXPECT_EQ(found, (QList<qint64>{a, b, c})) << typed.toStdString();
        // "Hauptstraße" has no "SS" as written, so the colouring must fold the text the same way
        // as the search, or that row would be found without a marked cell.
        for (int r = 0; r < grid->model()->rowCount(); ++r)
            EXPECT_FALSE(RedColumns(grid, r).isEmpty()) << typed.toStdString() << " row " << r;
    }
}

}  // namespace
