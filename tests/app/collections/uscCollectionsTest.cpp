// The collections browser on its page model: the cards and their links, the
// commands the links carry, and opening a card.
#include "CollectionsTestSupport.h"

#include "collections/frmCollection.h"
#include "collections/uscCollections.h"
#include "platform/core/ComError.h"
#include "platform/html/Browser.h"
#include "platform/ui/ToolBands.h"
#include "session/frmError.h"
#include "shell/modCollections.h"
#include "support/Child.h"
#include "support/ScriptedPrompter.h"

#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTemporaryDir>

using testsupport::Child;

using namespace platform::html;
using testsupport::RecordingLauncher;
using testsupport::ScriptedModalRunner;
using testsupport::ScriptedPrompter;

namespace {

// Pads with zeros to six digits, so 12 gives "000012". A longer number keeps its digits, since the
// width is only a minimum. Link compares whole addresses, so the padding has to agree with what
// the page writes.
QString Id6(qint32 id) { return QStringLiteral("%1").arg(id, 6, 10, QLatin1Char('0')); }

class uscCollectionsTest : public testsupport::CollectionsFixture {
protected:
    void SetUp() override
    {
        // The base fixture comes first, so the control is constructed on a prepared database and
        // session.
        CollectionsFixture::SetUp();
        browser = std::make_unique<uscCollections>();
        // Every navigation as the control left it: address and whether it was cancelled.
        QObject::connect(&browser->Page(), &Browser::BeforeNavigate,
                         [this](NavigateRequest& r) { seen << qMakePair(r.href, r.cancel); });
    }
    void TearDown() override
    {
        // Destroyed before the base is torn down, the reverse of SetUp, and while the list that
        // the recording slot writes to still exists.
        browser.reset();
        CollectionsFixture::TearDown();
    }
    // Brings the page to the state of one mode. The order matters: the type and the collections
    // are put in the session first, and the page is loaded before it is filled. Filling without
    // LoadPage ends in an error window, as the last test shows.
    void Show(int type)
    {
        Session::Current().CurrentCollectionType = type;
        modGeneral::GetCollections();
        browser->LoadPage();
        browser->PopulateCollections(type);
    }
    // Looked up afresh on each call, so a test reads the page as the last command rewrote it.
    ElementPtr Body()
    {
        return browser->Page().DocumentAt(QStringLiteral("2"))->ElementById(QStringLiteral("mainbody"));
    }
    // The count line is the first line of the body's text; the cards below it are cut off at the
    // first line break.
    QString Heading() { return Body()->InnerText().trimmed().section(QLatin1Char('\n'), 0, 0).trimmed(); }
    // Finds a link by its exact address in one frame. A miss is recorded as a failure with the
    // wanted address, and null is returned, because ADD_FAILURE does not end the test.
    ElementPtr Link(const QString& href, const QString& frame = QStringLiteral("2"))
    {
        for (const auto& a : browser->Page().DocumentAt(frame)->ElementsByTagName(QStringLiteral("a")))
            if (a->Attribute(QStringLiteral("href")) == href)
                return a;
        ADD_FAILURE() << "no link " << href.toStdString();
        return nullptr;
    }
    // Follows a link as the user's click does; gives whether the control cancelled it.
    bool Follow(const ElementPtr& link)
    {
        // Emptied first, so that the first entry belongs to this click. A click that causes no
        // navigation gives false too, the same as one that was let through.
        seen.clear();
        user::Click(link);
        return !seen.isEmpty() && seen.first().second;
    }
    void ExpectErrorWindow(ScriptedModalRunner& runner, const QString& procedure)
    {
        // The expectation has to be in place before the action that fails. The procedure name is
        // captured by value because the script runs later, when the argument may be gone.
        runner.Expect(QStringLiteral("frmError"), [procedure](QDialog& d) {
            EXPECT_EQ(Child<QLineEdit>(d, "txtProcedure")->text(), procedure);
            d.reject();
        });
    }

    std::unique_ptr<uscCollections> browser;
    QList<QPair<QString, bool>> seen;
};

TEST_F(uscCollectionsTest, PicturesAreScaledIntoTheCardsBox)
{
    // Pictures are only made smaller, with their proportions kept. 400x200 is scaled by 100/400 to
    // 100x50; 150x400 is scaled by the same quarter, and its width of 37.5 rounds up to 38. 80x60
    // already fits and stays as it is.
    const struct {
        QSize picture;
        QSize shown;
    } cases[] = {
        {{80, 60}, {80, 60}},    {{400, 200}, {100, 50}},  {{150, 400}, {38, 100}},
        {{300, 150}, {100, 50}}, {{100, 100}, {100, 100}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CollectionCards::SetCorrectPictureRatio(c.picture, QSize(100, 100)), c.shown)
            << c.picture.width() << "x" << c.picture.height();
}

TEST_F(uscCollectionsTest, CardsShowEachCollectionWithItsLinks)
{
    QTemporaryDir temp;
    // The blank and the apostrophe in the folder name test that the path reaches the src attribute
    // unbroken.
    const QString folder = temp.filePath(QStringLiteral("Bob's pictures"));
    QDir().mkpath(folder);
    const QString picture = folder + QStringLiteral("/card.png");
    QImage(400, 200, QImage::Format_RGB32).save(picture);

    // The name holds characters that mean something in HTML. The text check further down finds
    // them again only if the page escaped them.
    const qint32 beta = AddCollection(QStringLiteral("Beta & <Co>"), 4, QStringLiteral("20260102"), picture);
    Db().Execute(QStringLiteral("UPDATE Collections SET Description = 'Mostly \"OO\" gauge' WHERE ID = ?"), {beta});
    AddItem(beta, QStringLiteral("One"));
    const qint32 alpha = AddCollection(QStringLiteral("Alpha"), 3);
    const qint32 gamma = AddCollection(QStringLiteral("Gamma"), 5, QString());
    AddCollection(QStringLiteral("Group"), 2);  // not of this mode

    // Mode 0 takes in the types 3, 4 and 5 together, which gives three cards and leaves out the
    // group of type 2.
    Show(0);
    const ElementPtr body = Body();
    const QString text = body->InnerText();
    EXPECT_TRUE(text.contains(QStringLiteral("You have 3 inventories"))) << text.toStdString();
    // The count row has no singular: one item still reads "1 items", unlike the heading, which
    // does change its noun.
    EXPECT_TRUE(text.contains(QStringLiteral("(model inventory) 1 items")));
    EXPECT_TRUE(text.contains(QStringLiteral("(spotting inventory) 0 items")));
    EXPECT_TRUE(text.contains(QStringLiteral("Beta & <Co>")));
    EXPECT_TRUE(text.contains(QStringLiteral("Mostly \"OO\" gauge")));
    EXPECT_TRUE(text.contains(QLocale().toString(QDate(2026, 1, 2), QStringLiteral("dddd, dd MMMM yyyy"))));
    EXPECT_FALSE(text.contains(QStringLiteral("Group")));
    // Every card carries three commands, each a prefix followed by the six-digit ID: open, remove
    // and edit.
    for (qint32 id : {alpha, beta, gamma})
        for (const QString& href : {QStringLiteral("C"), QStringLiteral("#rem"), QStringLiteral("#edt")})
            EXPECT_TRUE(Link(href + Id6(id)));

    // The pictures: the card's own scaled, with its path intact, or the placeholder.
    const auto images = body->ElementsByTagName(QStringLiteral("img"));
    // Beta was added first but its picture is second, so the indexes follow the order of the cards
    // and not that of insertion. The size is asserted because the lines below index into the list.
    ASSERT_EQ(images.size(), 3u);
    EXPECT_EQ(images[0]->Attribute(QStringLiteral("src")), QStringLiteral("noimage.gif"));  // Alpha
    EXPECT_EQ(images[1]->Attribute(QStringLiteral("src")), picture);
    // The file is 400x200, so the box of 100 gives 100x50.
    EXPECT_EQ(images[1]->Attribute(QStringLiteral("width")), QStringLiteral("100"));
    EXPECT_EQ(images[1]->Attribute(QStringLiteral("height")), QStringLiteral("50"));
    EXPECT_EQ(images[2]->Attribute(QStringLiteral("height")), QStringLiteral("100"));
}

TEST_F(uscCollectionsTest, TheHeadingCountsInTheModesNouns)
{
    // One takes the singular noun and zero the plural, and the noun itself changes with the mode.
    const struct {
        int type;
        const char* heading;
    } cases[] = {
        {1, "You have 1 layout"},  // the layouts collection of the prepared database
        {2, "You have 0 spotting groups"},
        {3, "You have 0 inventories"},
    };
    for (const auto& c : cases) {
        Show(c.type);
        EXPECT_EQ(Heading(), QLatin1String(c.heading));
    }
    // The layouts card carries no type label: its count row starts with the blank.
    Show(1);
    // The raw markup is compared because the point is what follows directly after the opening tag,
    // which trimmed text would hide.
    EXPECT_TRUE(Body()->InnerHtml().contains(QStringLiteral("\"bodytext\"> 0 items</div>")))
        << Body()->InnerHtml().toStdString();
}

TEST_F(uscCollectionsTest, ChoosingACardOpensItAndRestoresTheLoadingMark)
{
    const qint32 id = AddCollection(QStringLiteral("Trains"), 3);
    Show(0);
    long chosen = 0;
    bool loadingWhileOpened = false;
    int typeWhileOpened = -1;
    // The session is sampled inside the handler, since the loading mark is down again by the time
    // Follow returns.
    auto connection = QObject::connect(browser.get(), &uscCollections::CollectionSelected, [&](long collectionId) {
        chosen = collectionId;
        loadingWhileOpened = Session::Current().LoadingMark;
        typeWhileOpened = Session::Current().CurrentCollectionType;
    });
    // Set beforehand, so that finding it cleared afterwards proves that the choice cleared it.
    Session::Current().NoCollectionMark = true;
    // The address is a command and not a place to go to, so the navigation is cancelled although
    // the card opens.
    EXPECT_TRUE(Follow(Link(QStringLiteral("C") + Id6(id))));
    EXPECT_EQ(chosen, id);
    EXPECT_EQ(browser->CollectionID(), id);
    EXPECT_TRUE(loadingWhileOpened);
    // Show left the type at 0. The collection's own type, 3, is already in the session when the
    // signal arrives.
    EXPECT_EQ(typeWhileOpened, 3);
    EXPECT_FALSE(Session::Current().NoCollectionMark);
    EXPECT_FALSE(Session::Current().LoadingMark);

    // A handler that fails leaves the mark cleared as well.
    QObject::disconnect(connection);
    QObject::connect(browser.get(), &uscCollections::CollectionSelected,
                     [](long) { throw platform::ComError(5, QStringLiteral("test"), QStringLiteral("cannot open")); });
    ScriptedModalRunner runner;
    // The exception does not reach the test: it comes back as an error window that names the
    // navigation handler.
    ExpectErrorWindow(runner, QStringLiteral("WebBrowser1_BeforeNavigate2"));
    Follow(Link(QStringLiteral("C") + Id6(id)));
    EXPECT_FALSE(Session::Current().LoadingMark);
}

TEST_F(uscCollectionsTest, EditAddAndRemoveLinksRewriteThePage)
{
    const qint32 id = AddCollection(QStringLiteral("Trains"), 4);
    Show(0);
    ScriptedModalRunner runner;
    runner.Expect(QStringLiteral("frmCollection"), [](QDialog& d) {
        auto& dialog = static_cast<frmCollection&>(d);
        EXPECT_EQ(dialog.TitleCaption(), QStringLiteral("Edit Inventory"));
        EXPECT_EQ(Child<QLineEdit>(dialog, "txtCollectionName")->text(), QStringLiteral("Trains"));
        Child<QLineEdit>(dialog, "txtCollectionName")->setText(QStringLiteral("Engines"));
        Child<QPushButton>(dialog, "cmdApply")->click();
    });
    // The dialog has been dealt with when the click returns, so the new name can be looked for at
    // once.
    EXPECT_TRUE(Follow(Link(QStringLiteral("#edt") + Id6(id))));
    EXPECT_TRUE(Body()->InnerText().contains(QStringLiteral("Engines")));

    runner.Expect(QStringLiteral("frmCollection"), [](QDialog& d) {
        auto& dialog = static_cast<frmCollection&>(d);
        EXPECT_EQ(dialog.TitleCaption(), QStringLiteral("Add Inventory"));
        // Mode 0 covers several types, so a type is picked here; the tool bar test in mode 2 does
        // without.
        Child<QComboBox>(dialog, "cmbInventoryType")->setCurrentIndex(1);
        Child<QLineEdit>(dialog, "txtCollectionName")->setText(QStringLiteral("Oddments"));
        Child<QPushButton>(dialog, "cmdApply")->click();
    });
    // The add link stands in frame "1" while the cards are in frame "2": a command from one frame
    // rewrites the other.
    EXPECT_TRUE(Follow(Link(QStringLiteral("#add"), QStringLiteral("1"))));
    EXPECT_EQ(Heading(), QStringLiteral("You have 2 inventories"));

    const QString question = QStringLiteral(
        "The remove function will also remove all associated items and references. Are you sure you wish to continue?");
    {
        // Each answer has a prompter of its own scope, so the "No" script is gone before the "Yes"
        // one is set up.
        ScriptedPrompter prompts;
        prompts.Expect(QStringLiteral("Warning"), question, QStringLiteral("No"));
        // The link counts as handled whatever the answer, so it is cancelled even when nothing is
        // removed.
        EXPECT_TRUE(Follow(Link(QStringLiteral("#rem") + Id6(id))));
    }
    EXPECT_EQ(Heading(), QStringLiteral("You have 2 inventories"));
    {
        ScriptedPrompter prompts;
        prompts.Expect(QStringLiteral("Warning"), question, QStringLiteral("Yes"));
        // The link is searched for again because the page has been rewritten since the test began.
        EXPECT_TRUE(Follow(Link(QStringLiteral("#rem") + Id6(id))));
    }
    EXPECT_EQ(Heading(), QStringLiteral("You have 1 inventory"));
    EXPECT_FALSE(Body()->InnerText().contains(QStringLiteral("Engines")));
}

TEST_F(uscCollectionsTest, TheToolBarAddsACollectionOfTheCurrentKind)
{
    Show(2);
    ScriptedModalRunner runner;
    runner.Expect(QStringLiteral("frmCollection"), [](QDialog& d) {
        auto& dialog = static_cast<frmCollection&>(d);
        EXPECT_EQ(dialog.TitleCaption(), QStringLiteral("Add Group"));
        Child<QLineEdit>(dialog, "txtCollectionName")->setText(QStringLiteral("Summer outings"));
        Child<QPushButton>(dialog, "cmdApply")->click();
    });
    // This way in uses no link: the tool's name starts the add, and the dialog's title follows
    // mode 2. The heading goes from 0 groups to the singular for one.
    Child<platform::ui::ToolBands>(*browser, "ActiveBar1")->Click(QStringLiteral("mnuAddNew"));
    EXPECT_EQ(Heading(), QStringLiteral("You have 1 spotting group"));
}

TEST_F(uscCollectionsTest, OtherAddressesCloseHelpAndMalformedCommands)
{
    // Must exist before the help link is followed, so that the address is recorded for the check
    // below.
    RecordingLauncher launcher;
    Show(0);
    // Replaces the cards in frame "2", the frame that Link searches unless told otherwise, with
    // one link per case.
    Body()->SetInnerHtml(QStringLiteral("<a href='#top'>top</a><a href='close'>close</a><a href='help'>help</a>"
                                        "<a href='#edt00001x'>bad</a>"));
    // An address that is no command goes through uncancelled. It also leaves Cancelled() false,
    // which is checked before "close" sets it.
    EXPECT_FALSE(Follow(Link(QStringLiteral("#top"))));
    EXPECT_FALSE(browser->Cancelled());
    EXPECT_TRUE(Follow(Link(QStringLiteral("close"))));
    EXPECT_TRUE(browser->Cancelled());
    EXPECT_TRUE(Follow(Link(QStringLiteral("help"))));
    ASSERT_EQ(launcher.opened.size(), 1);
    EXPECT_TRUE(launcher.opened[0].endsWith(QStringLiteral("Help/Hearthward.html")));
    ScriptedModalRunner runner;
    ExpectErrorWindow(runner, QStringLiteral("WebBrowser1_BeforeNavigate2"));
    // The prefix is that of a command, but "00001x" is not a number. The failure is reported, and
    // the navigation is still cancelled.
    EXPECT_TRUE(Follow(Link(QStringLiteral("#edt00001x"))));
}

TEST_F(uscCollectionsTest, WritingBeforeThePageHasLoadedIsRetriedThenReported)
{
    Session::Current().CurrentCollectionType = 0;
    // Show is not used here because it would load the page. Only the session is prepared, so the
    // write finds no page to go to.
    modGeneral::GetCollections();
    ScriptedModalRunner runner;
    ExpectErrorWindow(runner, QStringLiteral("PopulateCollections(20)"));
    browser->PopulateCollections(0);
    // However often the write is tried, the user sees one window.
    EXPECT_EQ(runner.Shown(), 1);
}

}  // namespace
