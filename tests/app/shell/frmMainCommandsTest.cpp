/*
 * Runs the main window's menu and tool-bar commands through ActiveBar1_Click and checks what each
 * one reaches. SetUp swaps the modWindows openers for recorders that append a line to `reached`,
 * opens a collection of two items and leaves the first one current. A test changes that item,
 * scripts the answers to the save question, sends a command and compares Take() with the expected
 * lines. The session, the openers and the about handler outlive a test, so TearDown destroys the
 * window first and then restores them.
 */
#include "ShellFixture.h"

#include "collections/uscCollections.h"
#include "collections/uscHTMLScroller.h"
#include "data/CItem.h"
#include "platform/core/ComError.h"
#include "platform/ui/ToolBands.h"
#include "session/frmError.h"
#include "shell/frmMain.h"
#include "shell/modItemList.h"
#include "shell/modMenus.h"
#include "shell/modWindows.h"
#include "support/Child.h"
#include "support/ScriptedPrompter.h"

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <functional>
#include <stdexcept>

using testsupport::Child;
using testsupport::RecordingLauncher;
using testsupport::ScriptedModalRunner;
using testsupport::ScriptedPrompter;

namespace {

// Lets the about handler, a lambda without captures, reach the list of the running fixture. It is
// valid only between SetUp and TearDown.
QStringList* g_reached = nullptr;

// Stops the main window's closing and notes that it was asked to close.
class CloseRecorder : public QObject {
public:
    // Returning true keeps the close event from the window, so its own close handling does not
    // run; ignoring the event leaves the window open. Other events go through unchanged.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Close)
            return QObject::eventFilter(watched, event);
        ++closes;
        event->ignore();
        return true;
    }
    int closes = 0;
};

// The main window on a collection of two items, one to a page, with every
// window its commands open replaced by a recorder that notes what it was given.
class frmMainCommandsTest : public testsupport::ShellFixture {
protected:
    // The base class is set up first because the steps after it use its database and session. The
    // recorders are in place before the window is built and any command can run.
    void SetUp() override
    {
        ShellFixture::SetUp();
        g_reached = &reached;
        // This mark decides whether a textual search shows earlier results or asks for an
        // expression, so each test starts with it off.
        modWindows::FreeTextMatchesFound = false;
        modWindows::NewItem = [this] {
            reached << QStringLiteral("new item");
            return modWindows::NewItemResult{};
        };
        modWindows::Search = [this] { reached << QStringLiteral("search"); };
        // The mark is read at the moment of the call, so the line noted shows whether the command
        // had set it by then.
        modWindows::Reports = [this] {
            reached << (Session::Current().ReportForCurrentItemMark ? QStringLiteral("reports on the item")
                                                                    : QStringLiteral("reports"));
        };
        // Notes the text exactly as received, which lets a test see that blanks around the typed
        // expression were removed.
        modWindows::FreeTextSearch = [this](const QString& text) {
            reached << QStringLiteral("textual search ") + text;
        };
        modWindows::ShowFreeTextResults = [this] { reached << QStringLiteral("textual results"); };
        // Reads the title from the item handed over, so an unsaved title shows that the edited
        // item itself was passed on and not a fresh copy from the database.
        modWindows::Media = [this](qint16 tab, std::shared_ptr<CItem> item) {
            reached
                << QStringLiteral("media tab %1 of %2").arg(tab).arg(item ? item->Title() : QStringLiteral("nothing"));
        };
        modWindows::LookupEditor = [this](const QString& table) { reached << QStringLiteral("look-up ") + table; };
        modWindows::ArtistLibrary = [this] { reached << QStringLiteral("artist library"); };
        modWindows::FindMovedFiles = [this] {
            reached << QStringLiteral("find moved files");
            return qint64(0);
        };
        modWindows::Filter = [this] {
            reached << QStringLiteral("filter");
            return false;
        };
        modWindows::ConfigScroller = [this] {
            reached << QStringLiteral("scroller settings");
            return false;
        };
        modWindows::Captions = [this] {
            reached << QStringLiteral("captions");
            return false;
        };
        // The flag goes into the line so that a call which asks for the window differs from one
        // that leaves it to the program.
        modWindows::GettingStarted = [this](bool show) {
            reached << (show ? QStringLiteral("getting started, shown") : QStringLiteral("getting started"));
        };
        frmMain::SetAboutHandler([](frmMain&) {
            *g_reached << QStringLiteral("about");
            return false;
        });

        main = std::make_unique<frmMain>();
        main->resize(1024, 768);
        main->show();
        // With one item to a page, Mallard makes up the first page and Scotsman the second. The
        // items are added before the collection is chosen, so that opening it finds them.
        collection = AddCollection(QStringLiteral("Trains"), 4, 1);
        mallard = AddItem(collection, QStringLiteral("Mallard"));
        scotsman = AddItem(collection, QStringLiteral("Scotsman"));
        Child<QToolButton>(*main, "cmdButton0")->click();  // Inventory
        Child<uscCollections>(*main, "uscCollections1")->ChooseCollection(collection);
        // The helpers and tests dereference CurrentItem() without a check. A fatal failure in
        // SetUp keeps the test body from running.
        ASSERT_TRUE(main->CurrentItem());
    }
    void TearDown() override
    {
        // The window goes first, while the recorders and the about handler it may call are still
        // in place. The recorders hold `this`, so none of them may remain installed once the
        // fixture is destroyed.
        main.reset();
        frmMain::SetAboutHandler(nullptr);
        modWindows::NewItem = saved.newItem;
        modWindows::Search = saved.search;
        modWindows::Reports = saved.reports;
        modWindows::FreeTextSearch = saved.freeTextSearch;
        modWindows::ShowFreeTextResults = saved.showFreeTextResults;
        modWindows::Media = saved.media;
        modWindows::LookupEditor = saved.lookupEditor;
        modWindows::ArtistLibrary = saved.artistLibrary;
        modWindows::FindMovedFiles = saved.findMovedFiles;
        modWindows::Filter = saved.filter;
        modWindows::ConfigScroller = saved.configScroller;
        modWindows::Captions = saved.captions;
        modWindows::GettingStarted = saved.gettingStarted;
        modWindows::FreeTextMatchesFound = false;
        // Cleared only after the about handler has been removed, since that handler dereferences
        // it.
        g_reached = nullptr;
        ShellFixture::TearDown();
    }

    // What the commands reached since the last call, the help pages opened included.
    QStringList Take()
    {
        // Works on a copy so that both sources can be emptied before returning, which makes each
        // call report only what is new.
        QStringList all = reached;
        // Help pages are added after the recorded lines, whatever the real order was. Only the
        // part after the last slash is kept, so a path ending in "/Railkeeper.html" becomes "help
        // Railkeeper.html".
        for (const QString& page : launcher.opened)
            all << QStringLiteral("help ") + page.section(QLatin1Char('/'), -1);
        reached.clear();
        launcher.opened.clear();
        return all;
    }
    // Setting the title makes the current item dirty, the condition for the save question. The
    // same title is written into ExpectSaveQuestion, so the two must change together.
    void MakeChanges() { main->CurrentItem()->SetTitle(QStringLiteral("Sir Nigel Gresley")); }
    // Scripts one question only, so call it once for each click that should ask, and before that
    // click. `answer` has to be one of the three button texts.
    void ExpectSaveQuestion(const QString& answer)
    {
        prompts
            .Expect(QStringLiteral("Warning"),
                    QStringLiteral("Do you want to save changes to item 'Sir Nigel Gresley'?"), answer)
            .WithButtons({QStringLiteral("Yes"), QStringLiteral("No"), QStringLiteral("Cancel")});
    }
    // A band as its tools' names in order: "-" a separator line, "~" a spacer or label.
    QString Band(const QList<QAction*>& actions) const
    {
        QStringList names;
        // Separators are tested before names, so a separator gives "-" even when it has no object
        // name; other nameless actions give "~".
        for (QAction* a : actions)
            names << (a->isSeparator()            ? QStringLiteral("-")
                      : a->objectName().isEmpty() ? QStringLiteral("~")
                                                  : a->objectName());
        return names.join(QLatin1Char(' '));
    }
    QString Menu(const char* menuTool) const
    {
        return Band(main->Tools().Tool(QString::fromLatin1(menuTool))->menu()->actions());
    }

    // The member initialisers run while the fixture is being constructed, before SetUp installs
    // the recorders, so they hold the openers that were in force earlier. A newly replaced opener
    // needs a line here, one in SetUp and one in TearDown.
    struct {
        decltype(modWindows::NewItem) newItem = modWindows::NewItem;
        decltype(modWindows::Search) search = modWindows::Search;
        decltype(modWindows::Reports) reports = modWindows::Reports;
        decltype(modWindows::FreeTextSearch) freeTextSearch = modWindows::FreeTextSearch;
        decltype(modWindows::ShowFreeTextResults) showFreeTextResults = modWindows::ShowFreeTextResults;
        decltype(modWindows::Media) media = modWindows::Media;
        decltype(modWindows::LookupEditor) lookupEditor = modWindows::LookupEditor;
        decltype(modWindows::ArtistLibrary) artistLibrary = modWindows::ArtistLibrary;
        decltype(modWindows::FindMovedFiles) findMovedFiles = modWindows::FindMovedFiles;
        decltype(modWindows::Filter) filter = modWindows::Filter;
        decltype(modWindows::ConfigScroller) configScroller = modWindows::ConfigScroller;
        decltype(modWindows::Captions) captions = modWindows::Captions;
        decltype(modWindows::GettingStarted) gettingStarted = modWindows::GettingStarted;
    } saved;
    QStringList reached;
    RecordingLauncher launcher;
    ScriptedPrompter prompts;
    // Declared after the list, launcher and prompter, so that even without TearDown it would be
    // destroyed before them.
    std::unique_ptr<frmMain> main;
    qint64 collection = 0;
    qint64 mallard = 0;
    qint64 scotsman = 0;
};

TEST_F(frmMainCommandsTest, MenusAndToolBarHoldTheirToolsInOrderWithTheirTexts)
{
    // The lists compare every action, hidden ones included: mnuFileExit and mnuPrefSchemes appear
    // here although they are checked as not visible further down.
    EXPECT_EQ(Band(main->Tools().MenuBar()->actions()),
              QStringLiteral("mnuItems mnuConfigure mnuPages mnuPref mnuMedia mnuSearch mnuHelp"));
    EXPECT_EQ(Menu("mnuItems"),
              QStringLiteral("mnuFileNewItem mnuFileDeleteItem - mnuImportSpreadsheet mnuExportSpreadsheet "
                             "mnuUndoImport mnuFindMovedFiles - mnuPrint mnuItemsCharts mnuFileExit"));
    EXPECT_EQ(Menu("mnuConfigure"),
              QStringLiteral("mnuPrefCaptions - mnuConfigureCategories mnuConfigureSubCategories mnuConfigureMedium "
                             "mnuConfigureLocations - mnuConfigureArtistLibrary - mnuConfigureCollections"));
    EXPECT_EQ(Menu("mnuPref"), QStringLiteral("mnuPrefItemScroller mnuPrefSchemes"));
    EXPECT_EQ(
        Menu("mnuMedia"),
        QStringLiteral("mnuMultiAddPhotograph mnuMultiAddVideoClip mnuMultiAddVoiceRecording mnuMultiAddDocument"));
    EXPECT_EQ(Menu("mnuSearch"), QStringLiteral("mnuSearchandReport mnuTextSearch mnuConfigureFilter"));
    EXPECT_EQ(Menu("mnuHelp"), QStringLiteral("mnuContents mnuGettingStarted - mnuHelpAbout mnuHelpHomepage"));
    EXPECT_EQ(Band(main->Tools().ToolBar()->actions()),
              QStringLiteral("~ btnAdd btnApply - btnPrint - btnCollections - btnSearch btnTextualSearch btnFilter - ~ "
                             "cmbOrderBy ~ btnAZ btnZA"));

    // Captions and tool tips (before a collection renames the look-up entries and the collections entry).
    main.reset();
    // A second window on which no collection has been chosen, so the texts are the ones it starts
    // with.
    main = std::make_unique<frmMain>();
    const struct {
        const char* tool;
        const char* caption;
        const char* toolTip;  // nullptr: not checked
    } texts[] = {
        {"mnuItems", "&Items", nullptr},
        {"mnuConfigure", "&Configure", nullptr},
        {"mnuPages", "&Pages", "Item Pages"},
        {"mnuPref", "P&references", nullptr},
        {"mnuMedia", "&Media", "Media"},
        {"mnuSearch", "&Search", nullptr},
        {"mnuHelp", "&Help", nullptr},
        {"mnuFileNewItem", "New &Item...", "New Item"},
        {"mnuFileDeleteItem", "&Delete I&tem...", "Delete Item"},
        {"mnuFindMovedFiles", "Find Mo&ved Files...", "Find Moved Files"},
        {"mnuPrint", "&Report Display", nullptr},
        {"mnuItemsCharts", "C&harts...", "Charts of the collection"},
        {"mnuFileExit", "E&xit", nullptr},
        {"mnuPrefCaptions", "&Captions...", "Configure Captions"},
        {"mnuConfigureCategories", "&Categories...", "Setup Categories"},
        {"mnuConfigureSubCategories", "&Sub-Categories...", "Configure Sub-Categories"},
        {"mnuConfigureMedium", "&Medium...", "Configure Medium"},
        {"mnuConfigureLocations", "&Locations...", "Configure Locations"},
        {"mnuConfigureArtistLibrary", "&Artist Library...", "Show Artist Library"},
        {"mnuConfigureCollections", "C&ollections...", "Manage your collections"},
        {"mnuPrefItemScroller", "&Item Scroller...", "Configure Item Scroller"},
        {"mnuPrefSchemes", "Display &Schemes...", "Configure Railkeep Schemes"},
        {"mnuMultiAddPhotograph", "Add &Photograph...", "Add Photograph"},
        {"mnuMultiAddVideoClip", "Add &Video Clip...", "Add Video Clip"},
        {"mnuMultiAddVoiceRecording", "Add Voice &Recording...", "Add Voice Recording"},
        {"mnuMultiAddDocument", "Add &Document...", nullptr},
        {"mnuSearchandReport", "&Search and Report...", nullptr},
        {"mnuTextSearch", "&Textual Search...", nullptr},
        {"mnuConfigureFilter", "Filter...", "Filter"},
        {"mnuContents", "Contents and Index...", nullptr},
        {"mnuGettingStarted", "Steps to getting started...", nullptr},
        {"mnuHelpAbout", "&About Railkeep...", nullptr},
        {"btnAdd", "Add", "New Item"},
        {"btnApply", "Apply", "Apply"},
        {"btnPrint", nullptr, "Report Display"},
        {"btnCollections", "Collections", "Configure Collections"},
        {"btnSearch", "Find", "Search and Report"},
        {"btnTextualSearch", "Textual Search", "Textual Search"},
        {"btnFilter", "Filter", "Filter"},
        {"cmbOrderBy", nullptr, "Order Scoller By"},
        {"btnAZ", nullptr, "Ascending"},
        {"btnZA", nullptr, "Descending"},
        {"mnuConfigureUseWebDisplay", "Use Web Display", nullptr},
        {"mnuClose", "&Close", nullptr},
        {"btnRemove", "Remove", nullptr},
        {"btnHelp", "Help", nullptr},
        {"btnAddPhoto", "Add Photograph", nullptr},
        {"btnAddDocument", "Document", "Add Document"},
    };
    // Bound to the new window's tools; a reference taken before the window was rebuilt would
    // dangle.
    const platform::ui::ToolBands& bar = main->Tools();
    for (const auto& t : texts) {
        const QString tool = QString::fromLatin1(t.tool);
        // Stops the test at a missing tool, so that its caption and tool tip are not asked for.
        ASSERT_TRUE(bar.HasTool(tool)) << t.tool;
        if (t.caption) {
            EXPECT_EQ(bar.Caption(tool), QString::fromLatin1(t.caption)) << t.tool;
        }
        if (t.toolTip) {
            EXPECT_EQ(bar.ToolTip(tool), QString::fromLatin1(t.toolTip)) << t.tool;
        }
    }
    EXPECT_TRUE(bar.HasTool(QStringLiteral("mnuFileExut")));
    EXPECT_TRUE(bar.Tool(QStringLiteral("mnuConfigureUseWebDisplay"))->isChecked());
    for (const char* hidden : {"mnuFileExit", "mnuPrefSchemes", "mnuHelpHomepage"})
        EXPECT_FALSE(bar.IsVisible(QString::fromLatin1(hidden))) << hidden;
    // The way to the about window, and from it to the backup, on any screen.
    EXPECT_TRUE(bar.IsVisible(QStringLiteral("mnuHelp")));
    for (const char* off : {"mnuHelp", "mnuFileExit", "mnuPrefSchemes", "btnApply"})
        EXPECT_FALSE(bar.IsEnabled(QString::fromLatin1(off))) << off;
}

TEST_F(frmMainCommandsTest, EachCommandReachesItsWindowAndAsksFirstWhereItShould)
{
    // Each row gives the tool, whether a changed item brings up the save question first, and the
    // single line the recorders should then hold.
    const struct {
        const char* tool;
        bool asksFirst;
        const char* reaches;  // "" for a tool without a command
    } commands[] = {
        {"mnuPrint", false, "reports on the item"},
        {"btnPrint", false, "reports on the item"},
        {"mnuSearchandReport", true, "search"},
        {"mnuToolsSearch", true, "search"},
        {"btnSearch", true, "search"},
        {"mnuTextSearch", true, "textual results"},
        {"btnTextualSearch", true, "textual results"},
        {"mnuFileNewItem", true, "new item"},
        {"btnAdd", true, "new item"},
        {"mnuHelpAbout", false, "about"},
        {"mnuMultiAddPhotograph", false, "media tab 0 of Sir Nigel Gresley"},
        {"mnuMultiAddVideoClip", false, "media tab 1 of Sir Nigel Gresley"},
        {"mnuMultiAddVoiceRecording", false, "media tab 1 of Sir Nigel Gresley"},
        {"mnuMultiAddDocument", false, "media tab 2 of Sir Nigel Gresley"},
        {"mnuConfigureCategories", false, "look-up Category"},
        {"mnuConfigureSubCategories", false, "look-up SubCategory"},
        {"mnuConfigureMedium", false, "look-up Medium"},
        {"mnuConfigureLocations", false, "look-up Location"},
        {"mnuConfigureArtistLibrary", false, "artist library"},
        {"mnuFindMovedFiles", true, "find moved files"},
        {"mnuConfigureFilter", true, "filter"},
        {"btnFilter", true, "filter"},
        {"mnuPrefItemScroller", true, "scroller settings"},
        {"mnuPrefCaptions", false, "captions"},
        {"mnuContents", false, "help Railkeeper.html"},
        {"btnHelp", false, "help Railkeeper.html"},
        {"mnuGettingStarted", true, "getting started, shown"},
        {"BTNSEARCH", true, "search"},  // names are compared without regard to case
        {"mnuHelpHomepage", false, ""},
        {"mnuPrefSchemes", false, ""},
        {"mnuConfigureUseWebDisplay", false, ""},
        {"mnuFileExut", false, ""},
        {"btnRemove", false, ""},
        {"btnAddPhoto", false, ""},
        {"btnAddDocument", false, ""},
        {"P0001", false, ""},
    };
    // With this on, both textual search commands go straight to the earlier results. The off state
    // is tried after the loop.
    modWindows::FreeTextMatchesFound = true;
    for (const auto& c : commands) {
        const QString tool = QString::fromLatin1(c.tool);
        // Tests the first character, so "" gives an empty list, meaning that the click must reach
        // nothing.
        const QStringList expected = *c.reaches ? QStringList{QString::fromLatin1(c.reaches)} : QStringList{};
        // Cleared on each round, so that "reports on the item" can only come from the print
        // command setting it.
        Session::Current().ReportForCurrentItemMark = false;
        // The item is dirty for every row, also for those that do not ask, which is how the table
        // shows that they go ahead without a question.
        MakeChanges();
        if (c.asksFirst) {
            // Cancel leaves the item as it is and the command undone.
            ExpectSaveQuestion(QStringLiteral("Cancel"));
            main->ActiveBar1_Click(tool);
            EXPECT_TRUE(Take().isEmpty()) << c.tool;
            EXPECT_TRUE(main->CurrentItem()->IsDirty()) << c.tool;
            // The Cancel above left the item dirty, so the second click asks again; No lets the
            // command go on without saving.
            ExpectSaveQuestion(QStringLiteral("No"));
        }
        main->ActiveBar1_Click(tool);
        // Both scripted questions must have come up by now; a command that skipped one would leave
        // it waiting.
        EXPECT_TRUE(prompts.AllShown()) << c.tool;
        EXPECT_EQ(Take(), expected) << c.tool;
        // A mark left on would make the bar drop the next click, and the following rows would fail
        // for the wrong reason.
        EXPECT_FALSE(Session::Current().BusyMark) << c.tool;
        // Throws away the test title and opens a new edit, so that the next round can change the
        // item again.
        main->CurrentItem()->CancelEdit();
        main->CurrentItem()->BeginEdit();
    }

    // A click on the bar arrives at the same dispatch; with no earlier
    // results the textual search asks for a new expression.
    modWindows::FreeTextMatchesFound = false;
    // The answer ends in a blank, yet the recorder is expected to get "A4": the expression is
    // trimmed before the search.
    prompts.ExpectInput(QStringLiteral("Textual Search"), QStringLiteral("Enter a text expression to search for"),
                        QStringLiteral("A4 "));
    main->Tools().Click(QStringLiteral("btnTextualSearch"));
    EXPECT_EQ(Take(), QStringList{QStringLiteral("textual search A4")});
}

TEST_F(frmMainCommandsTest, CommandsThatActOnTheMainWindow)
{
    // The page tools show their page and select its first item.
    MakeChanges();
    // Changing page leaves the current item, so the save question comes first; No drops the new
    // title and the move goes on.
    ExpectSaveQuestion(QStringLiteral("No"));
    main->ActiveBar1_Click(QStringLiteral("P000002000002"));
    EXPECT_EQ(modGeneral::CurrentPageKey(), QStringLiteral("P000002000002"));
    // The commands so far may have replaced the current item, so it is checked again before it is
    // dereferenced.
    ASSERT_TRUE(main->CurrentItem());
    EXPECT_EQ(main->CurrentItem()->ID(), scotsman);

    // Apply saves the item.
    main->CurrentItem()->SetTitle(QStringLiteral("Flying Scotsman"));
    main->ActiveBar1_Click(QStringLiteral("btnApply"));
    // Read back from the database rather than from the item, which would show the new title even
    // if nothing had been saved.
    EXPECT_EQ(Db().Scalar(QStringLiteral("SELECT Title FROM Items WHERE ID = ?"), {scotsman}).toString(),
              QStringLiteral("Flying Scotsman"));

    // Ascending and descending: each button is disabled while its direction is in force.
    main->ActiveBar1_Click(QStringLiteral("btnZA"));
    EXPECT_EQ(Session::Current().SortDirection, QStringLiteral("DESC"));
    EXPECT_FALSE(main->Tools().IsEnabled(QStringLiteral("btnZA")));
    EXPECT_TRUE(main->Tools().IsEnabled(QStringLiteral("btnAZ")));
    main->ActiveBar1_Click(QStringLiteral("btnAZ"));
    EXPECT_EQ(Session::Current().SortDirection, QStringLiteral("ASC"));
    EXPECT_FALSE(main->Tools().IsEnabled(QStringLiteral("btnAZ")));
    EXPECT_TRUE(main->Tools().IsEnabled(QStringLiteral("btnZA")));

    // Close (full-window mode) enables the menus again.
    modGeneral::DisableMenus();
    main->ActiveBar1_Click(QStringLiteral("mnuClose"));
    for (const char* tool : {"mnuItems", "btnAdd", "btnSearch", "cmbOrderBy"})
        EXPECT_TRUE(main->Tools().IsEnabled(QString::fromLatin1(tool))) << tool;

    // Delete asks for its own confirmation.
    prompts.Expect(QStringLiteral("Confirmation"), QStringLiteral("Are you sure you wish to delete this item?"),
                   QStringLiteral("No"));
    // The item was saved by Apply above, so the deletion's own confirmation is the only question
    // scripted. The answer No must leave both rows in the table.
    main->ActiveBar1_Click(QStringLiteral("mnuFileDeleteItem"));
    EXPECT_TRUE(prompts.AllShown());
    EXPECT_EQ(Db().Scalar(QStringLiteral("SELECT COUNT(*) FROM Items")).toInt(), 2);

    // Collections asks first, then shows the collections browser in place of the item browser.
    Session::Current().ItemFilter->SetTitle(QStringLiteral("A4"));
    modWindows::FreeTextMatchesFound = true;
    MakeChanges();
    ExpectSaveQuestion(QStringLiteral("Cancel"));
    main->ActiveBar1_Click(QStringLiteral("btnCollections"));
    // Cancel has to stop everything: the details stay in view and the filter keeps its title.
    EXPECT_EQ(main->VisibleView(), Child<QWidget>(*main, "picDetails"));
    EXPECT_EQ(Session::Current().ItemFilter->Title(), QStringLiteral("A4"));
    ExpectSaveQuestion(QStringLiteral("No"));
    // The menu entry is used for the second try and the tool button for the first, so both ways to
    // the collections browser are covered.
    main->ActiveBar1_Click(QStringLiteral("mnuConfigureCollections"));
    EXPECT_EQ(main->VisibleView(), Child<uscCollections>(*main, "uscCollections1"));
    EXPECT_TRUE(Session::Current().ItemFilter->Title().isEmpty());
    EXPECT_FALSE(modWindows::FreeTextMatchesFound);
}

TEST_F(frmMainCommandsTest, ExitAsksFirstThenClosesTheWindow)
{
    CloseRecorder closes;
    // The recorder holds the window open, so the test can count the request and still use the
    // window afterwards.
    main->installEventFilter(&closes);
    MakeChanges();
    ExpectSaveQuestion(QStringLiteral("Cancel"));
    main->ActiveBar1_Click(QStringLiteral("mnuFileExit"));
    EXPECT_EQ(closes.closes, 0);
    // No new change is needed: after Cancel the item is still dirty and the question comes again.
    // Yes saves it before the window is asked to close.
    ExpectSaveQuestion(QStringLiteral("Yes"));
    main->ActiveBar1_Click(QStringLiteral("mnuFileExit"));
    EXPECT_EQ(closes.closes, 1);
    EXPECT_FALSE(Session::Current().BusyMark);
    EXPECT_EQ(Db().Scalar(QStringLiteral("SELECT Title FROM Items WHERE ID = ?"), {mallard}).toString(),
              QStringLiteral("Sir Nigel Gresley"));
    // The recorder is a local of this test, while the window lives on until TearDown.
    main->removeEventFilter(&closes);
}

TEST_F(frmMainCommandsTest, ClicksAreDroppedWhileBusyOrLoadingAndWithoutACollection)
{
    // Each mark is set alone, so both are shown to be enough to drop a click. The item is
    // unchanged, so the save question plays no part.
    Session::Current().BusyMark = true;
    main->ActiveBar1_Click(QStringLiteral("btnSearch"));
    Session::Current().BusyMark = false;
    Session::Current().LoadingMark = true;
    main->ActiveBar1_Click(QStringLiteral("btnSearch"));
    Session::Current().LoadingMark = false;
    EXPECT_TRUE(Take().isEmpty());

    // With no collection open, the commands on its items refuse; the others still work.
    modGeneral::CloseCurrentCollection();
    // The list mixes searching, adding, printing, media, look-up and page commands, and none of
    // them may reach a recorder without a collection.
    for (const char* tool : {"btnSearch", "mnuFileNewItem", "mnuPrint", "mnuMultiAddPhotograph",
                             "mnuConfigureCategories", "P000001000001"})
        main->ActiveBar1_Click(QString::fromLatin1(tool));
    EXPECT_TRUE(Take().isEmpty());
    // The about command does not need a collection; it also shows that the refused clicks left the
    // bar able to work.
    main->ActiveBar1_Click(QStringLiteral("mnuHelpAbout"));
    EXPECT_EQ(Take(), QStringList{QStringLiteral("about")});
}

TEST_F(frmMainCommandsTest, ChartsOpenFromTheItemsMenuOverTheOpenCollection)
{
    // The charts have no recorder in this fixture, so the real window opens and the script has to
    // answer it.
    ScriptedModalRunner windows;
    QString chart;
    // The selected chart is read before the click, while the dialog is known to be open. The text
    // is the one the window starts with, as nothing has been chosen in it.
    windows.Expect(QStringLiteral("CollectionChartsWindow"), [&](QDialog& dialog) {
        chart = Child<QComboBox>(dialog, "cboChart")->currentText();
        Child<QPushButton>(dialog, "cmdClose")->click();
    });
    main->ActiveBar1_Click(QStringLiteral("mnuItemsCharts"));
    EXPECT_EQ(windows.Shown(), 1);
    EXPECT_EQ(chart, QStringLiteral("Value over time"));
}

TEST_F(frmMainCommandsTest, AFailingCommandIsReportedAndLeavesTheBarWorking)
{
    // One failure is the platform's own error type and the other a standard exception, so both
    // ways of reporting are exercised.
    const struct {
        const char* what;
        std::function<void()> fail;
    } failures[] = {
        {"Disk full", [] { throw platform::ComError(61, QStringLiteral("RailkeepApp"), QStringLiteral("Disk full")); }},
        {"bad allocation", [] { throw std::runtime_error("bad allocation"); }},
    };
    for (const auto& f : failures) {
        // Replaces the recorder with a function that throws, so the failure starts inside the
        // command after the bar has accepted the click.
        modWindows::Search = f.fail;
        QString description;
        ScriptedModalRunner windows;
        windows.Expect(QStringLiteral("frmError"), [&](QDialog& dialog) {
            description = Child<QPlainTextEdit>(dialog, "txtDescription")->toPlainText();
            Child<QPushButton>(dialog, "cmdClose")->click();
        });
        // Disabled beforehand to show that the error path enables the window again. The handler is
        // called directly, so the click arrives all the same.
        main->setEnabled(false);
        main->ActiveBar1_Click(QStringLiteral("btnSearch"));
        // Only the start is compared, which leaves room for further text after the message in the
        // description.
        EXPECT_TRUE(description.startsWith(QString::fromLatin1(f.what))) << f.what;
        // If the mark stayed on after an exception, every later click would be dropped.
        EXPECT_FALSE(Session::Current().BusyMark) << f.what;
        EXPECT_TRUE(main->isEnabled()) << f.what;
    }
    // The loop leaves a throwing opener behind, so the recorder is put back before the bar is
    // tried once more.
    modWindows::Search = [this] { reached << QStringLiteral("search"); };
    main->ActiveBar1_Click(QStringLiteral("btnSearch"));
    EXPECT_EQ(Take(), QStringList{QStringLiteral("search")});
}

}  // namespace
