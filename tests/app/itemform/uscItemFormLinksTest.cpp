// The item form's links as commands: "#val" by collection type, "#mul",
// "#cos", "#sch", "#cap", a thumbnail, and the rules that keep them quiet
// while the shell loads or the collection is empty; afterwards the item is
// read afresh only when it has no unsaved changes.
#include "app/shell/ShellFixture.h"

#include "collections/uscCollections.h"
#include "collections/uscHTMLScroller.h"
#include "data/CItem.h"
#include "itemform/uscItemForm.h"
#include "platform/core/ComError.h"
#include "platform/html/Browser.h"
#include "platform/html/Dom.h"
#include "session/frmError.h"
#include "shell/frmMain.h"
#include "shell/modCollections.h"
#include "shell/modItemList.h"
#include "shell/modMenus.h"
#include "shell/modWindows.h"
#include "support/Child.h"
#include "support/ScriptedPrompter.h"

#include <QPlainTextEdit>
#include <QToolButton>

using testsupport::Child;

using testsupport::ScriptedModalRunner;
using testsupport::ScriptedPrompter;
namespace html = platform::html;

namespace {

// Clicks anchors in the item form of a complete main window and records which opener in modWindows
// each command reaches. The openers are replaceable functions shared by the whole program: SetUp
// copies them, tests put recording lambdas in their place, and TearDown restores them. Open brings
// up a collection, Click follows a link by its href, and lastCancel tells whether the navigation
// was stopped. The session's loading, busy and media marks steer the commands. A reread item shows
// as a different object returned by Current.
class uscItemFormLinksTest : public testsupport::ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        // Filled by position, so the order must match the fields of Slots. The first three have
        // one type, and swapping them would compile unnoticed.
        saved = {modWindows::LayoutItems, modWindows::SpottingItems,    modWindows::SpottedItems,
                 modWindows::Search,      modWindows::ValuationHistory, modWindows::CostSchedule,
                 modWindows::Media,       modWindows::Captions,         modWindows::ShowPhotograph};
        main = std::make_unique<frmMain>();
        main->resize(1024, 768);
        main->show();
        html::Browser& browser = Child<uscItemForm>(*main, "uscItemForm1")->ItemWB();
        // Heard after the form's own handler: whether it cancelled.
        QObject::connect(&browser, &html::Browser::BeforeNavigate,
                         [this](html::NavigateRequest& r) { lastCancel = r.cancel; });
    }
    void TearDown() override
    {
        // The window goes first, while the fixture below it still stands. The openers then have to
        // be replaced, because the tests' lambdas refer to locals that ended with the test body.
        main.reset();
        // The shell's openers as they were before the test.
        modWindows::LayoutItems = saved.layoutItems;
        modWindows::SpottingItems = saved.spottingItems;
        modWindows::SpottedItems = saved.spottedItems;
        modWindows::Search = saved.search;
        modWindows::ValuationHistory = saved.valuationHistory;
        modWindows::CostSchedule = saved.costSchedule;
        modWindows::Media = saved.media;
        modWindows::Captions = saved.captions;
        modWindows::ShowPhotograph = saved.showPhotograph;
        ShellFixture::TearDown();
    }
    // Opens a collection as choosing its card in a mode does.
    void Open(qint64 collection, int modeButton)
    {
        // The mode's number is also the end of the button's name, so mode 2 presses cmdButton2.
        Child<QToolButton>(*main, QStringLiteral("cmdButton%1").arg(static_cast<size_t>(modeButton)))->click();
        Child<uscCollections>(*main, "uscCollections1")->ChooseCollection(collection);
    }
    html::ElementPtr Link(const QString& href)
    {
        // Looks in frame 0 before the detail page in 1.1 and returns the first match, so an href
        // present in both is taken from frame 0. A frame without a document is skipped.
        for (const char* frame : {"0", "1.1"})
            if (auto doc = Child<uscItemForm>(*main, "uscItemForm1")->ItemWB().DocumentAt(QString::fromLatin1(frame)))
                for (const auto& a : doc->ElementsByTagName(QStringLiteral("A")))
                    if (a->Attribute(QStringLiteral("href")) == href)
                        return a;
        // Marks the test as failed without stopping it; the null returned here is why Click tests
        // the pointer.
        ADD_FAILURE() << "no link " << href.toStdString();
        return nullptr;
    }
    void Click(const QString& href)
    {
        // Cleared before each click, so that a true left by an earlier link cannot pass for this
        // one. It also stays false if no navigation takes place.
        lastCancel = false;
        if (auto a = Link(href))
            html::user::Click(a);
    }
    // Something typed into the title: the item then has unsaved changes.
    void Change()
    {
        html::user::Type(
            Child<uscItemForm>(*main, "uscItemForm1")->DetailDocument()->ElementById(QStringLiteral("f_title")),
            QStringLiteral("!"));
        // ASSERT leaves only this helper when it fails; the calling test carries on.
        ASSERT_TRUE(main->CurrentItem()->IsDirty());
    }
    std::shared_ptr<CItem> Current() const { return main->CurrentItem(); }

    // Taking the types from the openers keeps the copies in step when a signature changes.
    struct Slots {
        decltype(modWindows::LayoutItems) layoutItems, spottingItems, spottedItems;
        decltype(modWindows::Search) search;
        decltype(modWindows::ValuationHistory) valuationHistory;
        decltype(modWindows::CostSchedule) costSchedule;
        decltype(modWindows::Media) media;
        decltype(modWindows::Captions) captions;
        decltype(modWindows::ShowPhotograph) showPhotograph;
    } saved;
    std::unique_ptr<frmMain> main;
    bool lastCancel = false;
};

TEST_F(uscItemFormLinksTest, TheValuationLinkOpensTheWindowOfTheCollectionType)
{
    QStringList opened;
    modWindows::LayoutItems = [&] { opened << "layout items"; };
    modWindows::SpottingItems = [&] { opened << "spotting items"; };
    modWindows::SpottedItems = [&] { opened << "spotted dates"; };
    std::shared_ptr<CItem> handed;
    modWindows::ValuationHistory = [&](std::shared_ptr<CItem> item) {
        opened << "valuation history";
        handed = item;
    };
    // One row for each window the link can open. Collection 14 is not created here and has to be
    // in the fixture's database already; the other three have types 2, 3 and 4.
    const struct {
        qint64 collection;
        int mode;
        const char* window;
    } cases[] = {
        {14, frmMain::Layouts, "layout items"},
        {AddCollection(QStringLiteral("Outings"), 2), frmMain::Spotting, "spotting items"},
        {AddCollection(QStringLiteral("Engines"), 3), frmMain::Inventory, "spotted dates"},
        {AddCollection(QStringLiteral("Models"), 4), frmMain::Inventory, "valuation history"},
    };
    for (const auto& c : cases) {
        // Without an item the link would stay quiet, as in an empty collection.
        AddItem(c.collection, QStringLiteral("Item of %1").arg(c.collection));
        Open(c.collection, c.mode);
        opened.clear();
        // Holding the old item keeps it alive, so the reread one cannot turn up at the same
        // address and be mistaken for it.
        const auto before = Current();
        ASSERT_TRUE(before) << c.window;
        Click(QStringLiteral("#val"));
        EXPECT_EQ(opened, QStringList{QString::fromLatin1(c.window)});
        EXPECT_FALSE(lastCancel) << "the page moves to the anchor";
        // No unsaved changes: the item is read afresh.
        EXPECT_NE(Current(), before) << c.window;
        // A different object for the same row, so the reread did not move to another item.
        EXPECT_EQ(Current()->ID(), before->ID());
        EXPECT_TRUE(main->isEnabled());
        EXPECT_FALSE(Session::Current().BusyMark);
    }
    // Unsaved changes: nothing is reloaded and no question is asked.
    Change();
    const auto changed = Current();
    // Nothing is queued, as the unsaved title must not bring up the save question.
    ScriptedPrompter noQuestions;
    // The loop ended on the type 4 collection, so the link now leads to the valuation history.
    Click(QStringLiteral("#val"));
    EXPECT_EQ(Current(), changed);
    // The window must work on the unsaved item itself; a copy read from the database would lack
    // the typed change.
    EXPECT_EQ(handed, changed) << "the valuation history gets the bound item";
}

TEST_F(uscItemFormLinksTest, TheMediaAndCostLinksRefreshByTheirRules)
{
    const qint64 coll = AddCollection(QStringLiteral("Models"), 4);
    AddItem(coll, QStringLiteral("Mallard"));
    Open(coll, frmMain::Inventory);
    int mediaShown = 0;
    bool changeMedia = false;
    // Checks the state from inside the command: the busy mark is already set and the media mark
    // has been cleared, so a change seen afterwards comes from this window. It then sets the mark
    // as a window that altered the media would.
    modWindows::Media = [&](qint16 tab, std::shared_ptr<CItem> item) {
        ++mediaShown;
        EXPECT_EQ(tab, 0);
        EXPECT_EQ(item, Child<uscItemForm>(*main, "uscItemForm1")->BoundItem());
        EXPECT_TRUE(Session::Current().BusyMark);
        EXPECT_FALSE(Session::Current().MediaChangedMark);
        Session::Current().MediaChangedMark = changeMedia;
    };
    auto before = Current();
    Click(QStringLiteral("#mul"));
    EXPECT_EQ(mediaShown, 1);
    EXPECT_NE(Current(), before) << "an unchanged item is read afresh";
    EXPECT_FALSE(Session::Current().BusyMark);

    // A changed item: nothing is reloaded; changed media mark the scroller for refresh.
    Change();
    Child<uscItemForm>(*main, "uscItemForm1")->SetRefreshScroller(false);  // the title's own mark, set by the typing
    before = Current();
    // Changed nothing in the media, so the scroller needs no refresh; the same click with
    // changeMedia set is the contrast.
    Click(QStringLiteral("#mul"));
    EXPECT_EQ(Current(), before);
    EXPECT_FALSE(Child<uscItemForm>(*main, "uscItemForm1")->TitleOrGenreChanged());
    changeMedia = true;
    Click(QStringLiteral("#mul"));
    EXPECT_EQ(Current(), before);
    EXPECT_TRUE(Child<uscItemForm>(*main, "uscItemForm1")->TitleOrGenreChanged());

    // The costs: the item's ID and title, no question, nothing refreshed.
    QList<QPair<qint32, QString>> costs;
    modWindows::CostSchedule = [&](qint32 id, const QString& title) {
        EXPECT_TRUE(Session::Current().BusyMark);
        costs << qMakePair(id, title);
    };
    ScriptedPrompter noQuestions;
    Click(QStringLiteral("#cos"));
    // The title is the one in the form, "Mallard" plus the typed "!", although the row still holds
    // the old one.
    EXPECT_EQ(costs, (QList<QPair<qint32, QString>>{{before->ID(), QStringLiteral("Mallard!")}}));
    EXPECT_EQ(Current(), before);
    EXPECT_FALSE(Session::Current().BusyMark);
}

TEST_F(uscItemFormLinksTest, TheSearchLinkAsksFirstAndTheCaptionsAndThumbnailLinksRunTheirCommands)
{
    const qint64 coll = AddCollection(QStringLiteral("Models"), 4);
    const qint64 item = AddItem(coll, QStringLiteral("Mallard"));
    Open(coll, frmMain::Inventory);
    int searches = 0;
    // Counts across the whole test: one search without a question, none after Cancel, one after
    // No, hence 2 at the end.
    modWindows::Search = [&] { ++searches; };
    Click(QStringLiteral("#sch"));
    EXPECT_EQ(searches, 1) << "nothing to save: no question";

    Change();
    {
        // A prompter of its own for each answer, so that the question is expected once per click.
        ScriptedPrompter prompts;
        prompts.ExpectPrefix(QStringLiteral("Warning"),
                             QStringLiteral("Do you want to save changes to item 'Mallard!'?"),
                             QStringLiteral("Cancel"));
        Click(QStringLiteral("#sch"));
    }
    EXPECT_EQ(searches, 1) << "Cancel keeps the search closed";
    {
        // No gives up the save but not the command, so the search opens this time.
        ScriptedPrompter prompts;
        prompts.ExpectPrefix(QStringLiteral("Warning"),
                             QStringLiteral("Do you want to save changes to item 'Mallard!'?"), QStringLiteral("No"));
        Click(QStringLiteral("#sch"));
    }
    EXPECT_EQ(searches, 2);

    int captions = 0;
    modWindows::Captions = [&] {
        ++captions;
        return false;
    };
    Click(QStringLiteral("#cap"));
    EXPECT_EQ(captions, 1);

    // A thumbnail: the clicked anchor's photograph, and no page is loaded.
    const qint64 photo = Db().NewRow(QStringLiteral("Photographs")).Update();
    QList<qint32> shown;
    modWindows::ShowPhotograph = [&](qint32 id) {
        shown << id;
        return true;
    };
    auto section =
        Child<uscItemForm>(*main, "uscItemForm1")->DetailDocument()->ElementById(QStringLiteral("imagessection"));
    // The photograph's ID is carried in the anchor's id after "fsc": photo 7 would give fsc7. The
    // href is the same for every thumbnail and says nothing about which one was clicked.
    section->SetInnerHtml(
        QStringLiteral("<a id=fsc%1 href='fullscreen.htm'><img id=image1></a><a id=other href='#pnt'>x</a>")
            .arg(photo));
    // Puts the focus on a different anchor, so that a command reading the active element instead
    // of the clicked one would find no photograph.
    html::user::Focus(
        Child<uscItemForm>(*main, "uscItemForm1")->DetailDocument()->ElementById(QStringLiteral("other")));
    Click(QStringLiteral("fullscreen.htm"));
    // The href names a real page that would replace the detail page, so unlike "#val" this
    // navigation has to be stopped.
    EXPECT_TRUE(lastCancel);
    EXPECT_EQ(shown, QList<qint32>{static_cast<qint32>(photo)});
    EXPECT_EQ(Current()->ID(), item);
}

TEST_F(uscItemFormLinksTest, LinksAreQuietWhileLoadingOrWithoutItems)
{
    const qint64 coll = AddCollection(QStringLiteral("Models"), 4);
    AddItem(coll, QStringLiteral("Mallard"));
    Open(coll, frmMain::Inventory);
    // One counter serves all four openers, since none of them may run in this test.
    int opened = 0;
    modWindows::ValuationHistory = [&](std::shared_ptr<CItem>) { ++opened; };
    modWindows::Media = [&](qint16, std::shared_ptr<CItem>) { ++opened; };
    modWindows::CostSchedule = [&](qint32, const QString&) { ++opened; };
    modWindows::Search = [&] { ++opened; };

    // While the shell loads nothing happens, the busy mark included.
    Session::Current().LoadingMark = true;
    // Set beforehand to show that the links return before touching it; a command that started and
    // gave up would have cleared it.
    Session::Current().BusyMark = true;
    for (const char* href : {"#val", "#mul", "#cos", "#sch"})
        Click(QString::fromLatin1(href));
    // Reset before the checks and the next part, as the mark is shared by the session.
    Session::Current().LoadingMark = false;
    EXPECT_TRUE(Session::Current().BusyMark);
    EXPECT_EQ(opened, 0);
    // While a command runs, "#val", "#mul" and "#cos" wait; the mark is cleared after.
    for (const char* href : {"#val", "#mul", "#cos"}) {
        // Set again on each pass, because the click that finds it set also clears it.
        Session::Current().BusyMark = true;
        Click(QString::fromLatin1(href));
        EXPECT_FALSE(Session::Current().BusyMark) << href;
    }
    EXPECT_EQ(opened, 0);

    // An empty collection: nothing opens; "#sch" and other anchors go nowhere.
    const qint64 empty = AddCollection(QStringLiteral("Empty"), 4);
    // The collection was just inserted, so the list is read again before the shell opens it.
    modGeneral::GetCollections();
    main->OpenCollection(empty);
    // Guards the premise: with an item present, the quiet links below would be quiet for some
    // other reason.
    ASSERT_EQ(modGeneral::ItemCount(), 0);
    for (const char* href : {"#val", "#mul", "#cos"}) {
        Click(QString::fromLatin1(href));
        // These three run no command but may still move to their anchor, whereas "#sch" and "#pnt"
        // below are stopped.
        EXPECT_FALSE(lastCancel) << href;
    }
    Click(QStringLiteral("#sch"));
    EXPECT_TRUE(lastCancel);
    auto detail = Child<uscItemForm>(*main, "uscItemForm1")->DetailDocument();
    ASSERT_TRUE(detail);
    // Plants a plain anchor that belongs to no command, to show that the rule covers ordinary
    // jumps as well.
    detail->ElementById(QStringLiteral("imagessection"))->SetInnerHtml(QStringLiteral("<a href='#pnt'>top</a>"));
    Click(QStringLiteral("#pnt"));
    EXPECT_TRUE(lastCancel);
    // So does the form's own move to the top of its detail page.
    lastCancel = false;
    // Moves by script instead of a click, so lastCancel had to be cleared by hand above.
    detail->SetLocation(QStringLiteral("maindetail.htm#pnt"));
    EXPECT_TRUE(lastCancel);
    EXPECT_EQ(opened, 0);
}

TEST_F(uscItemFormLinksTest, AFailingCommandIsReportedAndLeavesTheWindowUsable)
{
    const qint64 coll = AddCollection(QStringLiteral("Models"), 4);
    AddItem(coll, QStringLiteral("Mallard"));
    Open(coll, frmMain::Inventory);
    // Throws from inside the opener, at a point where the busy mark is set and would stay set if
    // the error skipped the tidying up.
    modWindows::CostSchedule = [](qint32, const QString&) {
        throw platform::ComError(3021, QStringLiteral("RailkeepApp"), QStringLiteral("No current record."));
    };
    ScriptedModalRunner runner;
    runner.Expect(QStringLiteral("frmError"), [](QDialog& d) {
        // The text thrown must reach the user unchanged.
        EXPECT_EQ(Child<QPlainTextEdit>(d, "txtDescription")->toPlainText(), QStringLiteral("No current record."));
        d.hide();
    });
    Click(QStringLiteral("#cos"));
    EXPECT_EQ(runner.Shown(), 1);
    // The mark and the window's enabled state come back after an exception just as they do after
    // success; otherwise the shell would refuse the next command.
    EXPECT_FALSE(Session::Current().BusyMark);
    EXPECT_TRUE(main->isEnabled());
}

}  // namespace
