// The item scroller on its page model: blocks, header, choosing and thumbnails.
#include "support/PrintQString.h"
#include "uscHTMLScrollerFixture.h"

#include "collections/uscHTMLScroller.h"
#include "data/CFilter.h"
#include "data/CItem.h"
#include "data/ScrollerQueries.h"
#include "platform/core/Dates.h"
#include "session/modGeneral.h"
#include "session/modGeneralSettings.h"
#include "shell/frmMain.h"
#include "shell/uscMainTitleBar.h"
#include "support/Child.h"
#include "support/ScriptedPrompter.h"

#include <QDialog>
#include <QFile>
#include <QSignalSpy>

#include <algorithm>
#include <optional>

using testsupport::Child;

// Readable failure messages for texts.

using platform::html::ElementPtr;
using testsupport::ScriptedModalRunner;
using testsupport::ScriptedPrompter;

namespace {

// Drives the scroller without a main window. The question about unsaved changes is replaced by a
// stub that counts how often it is asked and gives the answer the test has set.
class uscHTMLScrollerTest : public testsupport::ScrollerFixture {
protected:
    void SetUp() override
    {
        ScrollerFixture::SetUp();
        scroller = std::make_unique<uscHTMLScroller>();
        // The callback passed in is ignored, so "Yes" saves nothing here. The answer is read at
        // each call, which lets a test change it between two clicks.
        scroller->SetSaveQuestion([this](const std::function<void()>&) {
            ++questions;
            return answer;
        });
    }
    void TearDown() override
    {
        scroller.reset();
        ScrollerFixture::TearDown();
    }

    // One page as the shell fills it.
    void Fill(const QList<qint64>& ids, const QStringList& titles, bool chooseFirst = false)
    {
        // The sub-title setting is read here on each call, so a test has to store it before
        // filling the page.
        scroller->SetSubTitleField(modGeneral::SystemValue(false, QStringLiteral("SubTitleField")).toString());
        scroller->ClearHTML();
        // The two lists run in step: titles needs an entry for each ID.
        for (int i = 0; i < ids.size(); ++i)
            scroller->AddItem(static_cast<long>(ids[i]), titles[i], QString(), QString());
        scroller->FinishHTML(chooseFirst);
    }
    // A block's element ID is "T" and the padded item ID. The result is null when the item has no
    // block, which tests use to show that it was left out.
    ElementPtr Block(qint64 id)
    {
        return scroller->Document()->GetElementById(QStringLiteral("T") + uscHTMLScroller::ID6(static_cast<long>(id)));
    }
    // Picked by its text, since the thumbnail is wrapped in a link with the same kind of target.
    ElementPtr ChooseLink(qint64 id)
    {
        for (const ElementPtr& a : Block(id)->ElementsByTagName(QStringLiteral("a")))
            if (a->InnerText() == QLatin1String("choose"))
                return a;
        return nullptr;
    }
    // The header is the first div of the body, ahead of the blocks.
    QString Header()
    {
        return scroller->Document()
            ->ElementById(QStringLiteral("mainbody"))
            ->ElementsByTagName(QStringLiteral("div"))[0]
            ->InnerText();
    }

    std::unique_ptr<uscHTMLScroller> scroller;
    modGeneral::Answer answer = modGeneral::Answer::No;
    int questions = 0;
};

TEST_F(uscHTMLScrollerTest, PageShowsOneBlockPerItemWithChosenFieldsSubTitleAndHeader)
{
    OpenCollection(QStringLiteral("Goods & Wagons"), 4);
    // Items store the ID of a lookup row, while the page is expected to show its text.
    const qint64 company = AddLookup(QStringLiteral("Category"), QStringLiteral("Great Western"));
    const qint64 gauge = AddLookup(QStringLiteral("Medium"), QStringLiteral("OO"));
    // The title has angle brackets and quotes and the number an ampersand, so they come back whole
    // only if the page escapes them. The date is stored as year, month and day without separators:
    // "19570321" is 21 March 1957.
    const qint64 a = AddItem(QStringLiteral("Brake van <GWR> \"Toad\""),
                             {{QStringLiteral("Category"), company},
                              {QStringLiteral("Medium"), gauge},
                              {QStringLiteral("InventoryNumber"), QStringLiteral("  A&1  ")},
                              {QStringLiteral("OriginalDate"), QStringLiteral("19570321")}});
    const qint64 b = AddItem(QStringLiteral("Tank wagon"));
    // Stored out of order on purpose: the page has to follow OrderBy, which puts Category before
    // InventoryNumber.
    AddField(QStringLiteral("InventoryNumber"), 2);
    AddField(QStringLiteral("Category"), 1);
    AddField(QStringLiteral("OriginalDate"), 3);
    SetSetting(QStringLiteral("SubTitleField"), QStringLiteral("Medium"));
    SetSetting(QStringLiteral("ShowThumbnails"), false);
    // The header takes its number from here and not from the blocks added.
    modGeneral::SetItemCount(2);

    Fill({a, b}, {QStringLiteral("Brake van <GWR> \"Toad\""), QStringLiteral("Tank wagon")});

    EXPECT_EQ(Header(), QStringLiteral("Goods & Wagons (2 items)"));
    ASSERT_TRUE(Block(a));
    ASSERT_TRUE(Block(b));
    // The setting holds the colour without the leading "#".
    EXPECT_EQ(scroller->Document()->ElementById(QStringLiteral("mainbody"))->Attribute(QStringLiteral("bgcolor")),
              QStringLiteral("#") + Setting(QStringLiteral("S_BackColor")).toString());
    const auto divs = Block(a)->ElementsByTagName(QStringLiteral("div"));
    EXPECT_EQ(divs[0]->InnerText(), QStringLiteral("Brake van <GWR> \"Toad\""));
    EXPECT_EQ(divs[0]->Attribute(QStringLiteral("class")), QStringLiteral("bodytextlarger"));
    EXPECT_EQ(divs[1]->InnerText(), QStringLiteral("OO"));  // the sub-title
    // The fields in their order, captions with values.
    QStringList rows;
    // A block nests several tables, and the last one holds the fields, a row for each.
    for (const ElementPtr& tr :
         Block(a)->ElementsByTagName(QStringLiteral("table")).back()->ElementsByTagName(QStringLiteral("tr"))) {
        QStringList cells;
        for (const ElementPtr& td : tr->ElementsByTagName(QStringLiteral("td")))
            cells << td->InnerText().simplified();
        rows << cells.join(QLatin1Char(' '));
    }
    EXPECT_EQ(rows, (QStringList{Caption(QStringLiteral("Category")) + QStringLiteral(": Great Western"),
                                 Caption(QStringLiteral("InventoryNumber")) + QStringLiteral(": A&1"),
                                 Caption(QStringLiteral("OriginalDate")) + QStringLiteral(": ") +
                                     platform::FormatShortDate(QDate(1957, 3, 21))}));
    // An item without values shows empty cells; no thumbnail when switched off.
    EXPECT_TRUE(Block(b)->InnerText().contains(Caption(QStringLiteral("Category")) + QStringLiteral(":")));
    // This is the setting's doing: without it an item that has no photograph would show the
    // placeholder, as the test on a page without fields expects.
    EXPECT_TRUE(Block(b)->ElementsByTagName(QStringLiteral("img")).empty());
}

TEST_F(uscHTMLScrollerTest, HeaderCountsSingularPluralAndFiltered)
{
    OpenCollection(QStringLiteral("Coaches"), 4);
    const qint64 a = AddItem(QStringLiteral("Brake third"));
    // Only one block is ever added, yet a count of 7 reads "7 items", so the header relies on the
    // count set. Zero takes the plural.
    const struct {
        int count;
        bool filtered;
        const char* header;
    } cases[] = {{1, false, "Coaches (1 item)"},
                 {0, false, "Coaches (0 items)"},
                 {7, false, "Coaches (7 items)"},
                 {1, true, "Coaches (1 item - filtered)"}};
    for (const auto& c : cases) {
        modGeneral::SetItemCount(c.count);
        // The filter belongs to the session, so it is cleared for each case before one is set
        // again.
        Session::Current().ItemFilter->ClearFilter();
        if (c.filtered)
            Session::Current().ItemFilter->SetTitle(QStringLiteral("Brake"));
        scroller->ClearHTML();
        if (c.count > 0)
            scroller->AddItem(static_cast<long>(a), QStringLiteral("Brake third"), QString(), QString());
        // Shows the page without FinishHTML, since no case here needs an item chosen.
        scroller->ShowHTML();
        EXPECT_EQ(Header(), QLatin1String(c.header));
        // The mark follows the count in both directions: the case of 7 after that of 0 has to
        // clear it again.
        EXPECT_EQ(Session::Current().NoItemsMark, c.count == 0) << c.header;
    }
}

TEST_F(uscHTMLScrollerTest, NoFieldsAndNoSubTitleGiveTitleChooseLinkAndThumbnailOnly)
{
    OpenCollection(QStringLiteral("Signals"), 4);
    const qint64 a = AddItem(QStringLiteral("Home signal"));
    // An empty QVariant is stored as NULL, which stands for no sub-title.
    SetSetting(QStringLiteral("SubTitleField"), QVariant());
    SetSetting(QStringLiteral("BoldTitle"), false);
    modGeneral::SetItemCount(1);
    Fill({a}, {QStringLiteral("Home signal")});
    QStringList cells;
    for (const ElementPtr& td : Block(a)->ElementsByTagName(QStringLiteral("td")))
        if (td->ElementsByTagName(QStringLiteral("td")).empty() && !td->InnerText().trimmed().isEmpty())
            cells << td->InnerText().trimmed();
    EXPECT_EQ(cells, (QStringList{QStringLiteral("Home signal"), QStringLiteral("choose")}));
    EXPECT_TRUE(Block(a)->ElementsByTagName(QStringLiteral("strong")).empty());
    // With BoldTitle off the title has the plain class instead of "bodytextlarger", and no strong
    // element either.
    EXPECT_EQ(Block(a)->ElementsByTagName(QStringLiteral("div"))[0]->Attribute(QStringLiteral("class")),
              QStringLiteral("bodytext"));
    const auto images = Block(a)->ElementsByTagName(QStringLiteral("img"));
    // Thumbnails have not been switched off here, so an item without a photograph gets the
    // placeholder.
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0]->Attribute(QStringLiteral("src")), QStringLiteral("noimage.gif"));
}

TEST_F(uscHTMLScrollerTest, FieldNamesFromTheTableAreCheckedBeforeTheyReachTheQuery)
{
    OpenCollection(QStringLiteral("Buildings"), 4);
    const qint64 a =
        AddItem(QStringLiteral("Signal box"), {{QStringLiteral("InventoryNumber"), QStringLiteral("B-7")}});
    // A stored name that is no item field, with a caption of its own.
    AddField(QStringLiteral("ID] FROM Items; --"), 1);
    // Given a caption so that the row would be seen on the page if the name were accepted.
    Db().Execute(
        QStringLiteral("INSERT INTO Captions (FieldName, Caption, CollectionID) VALUES (?, 'Sneaky', ?)"),
        {QStringLiteral("ID] FROM Items; --"), static_cast<qlonglong>(Session::Current().CurrentCollectionID)});
    // A real field after the refused one shows that the rest of the list is still used.
    AddField(QStringLiteral("InventoryNumber"), 2);
    modGeneral::SetItemCount(1);
    ScriptedModalRunner runner;  // no error window may come
    Fill({a}, {QStringLiteral("Signal box")});
    ASSERT_TRUE(Block(a));
    EXPECT_FALSE(Block(a)->InnerText().contains(QStringLiteral("Sneaky")));
    EXPECT_TRUE(Block(a)->InnerText().contains(QStringLiteral("B-7")));
    // The refused name is passed over without a message to the user.
    EXPECT_EQ(runner.Shown(), 0);
}

TEST_F(uscHTMLScrollerTest, AnItemWithoutRowIsReportedAndLeftOut)
{
    OpenCollection(QStringLiteral("Engines"), 4);
    const qint64 a = AddItem(QStringLiteral("Pannier"));
    AddField(QStringLiteral("InventoryNumber"), 1);
    modGeneral::SetItemCount(2);
    ScriptedModalRunner runner;
    runner.Expect(QStringLiteral("frmError"), [](QDialog& d) { d.hide(); });
    // No Items row has the ID 999999. The good item comes first and must keep its block.
    Fill({a, 999999}, {QStringLiteral("Pannier"), QStringLiteral("Ghost")});
    // One window for the one missing row; the page is finished all the same.
    EXPECT_EQ(runner.Shown(), 1);
    EXPECT_TRUE(Block(a));
    EXPECT_FALSE(Block(999999));
}

// The blocks of a page whose values are read together show what each
// item's own read shows, in the blocks' order, whatever order the IDs run
// in; an item without a row is reported and left out all the same.
TEST_F(uscHTMLScrollerTest, ValuesReadForThePageAtOnceAreEachItemsOwn)
{
    OpenCollection(QStringLiteral("Parcels vans"), 4);
    const qint64 company = AddLookup(QStringLiteral("Category"), QStringLiteral("Southern"));
    QList<qint64> ids;
    QStringList titles;
    for (int i = 0; i < 5; ++i) {
        titles << QStringLiteral("Van %1").arg(i);
        // Neighbours differ in every value: vans 0, 2 and 4 are "Southern" and the others have no
        // category, while numbers and dates run with i. A value put in the wrong block would
        // therefore show.
        ids << AddItem(titles.last(), {{QStringLiteral("InventoryNumber"), QStringLiteral("P-%1").arg(i)},
                                       {QStringLiteral("Category"), i % 2 == 0 ? company : 0},
                                       {QStringLiteral("OriginalDate"), QStringLiteral("1958010%1").arg(i + 1)}});
    }
    // The IDs now run downwards, so reading rows in ID order is not enough to match the blocks.
    std::reverse(ids.begin(), ids.end());
    std::reverse(titles.begin(), titles.end());
    // The missing item stands in the middle, giving vans 4 and 3, the ghost, then 2, 1 and 0.
    // Values matched by position would slip after it.
    ids.insert(2, 999999);
    titles.insert(2, QStringLiteral("Ghost"));
    AddField(QStringLiteral("OriginalDate"), 1);
    AddField(QStringLiteral("Category"), 2);
    SetSetting(QStringLiteral("SubTitleField"), QStringLiteral("InventoryNumber"));
    modGeneral::SetItemCount(static_cast<int>(ids.size()));

    auto page = [&](bool together) {
        ScriptedModalRunner runner;
        runner.Expect(QStringLiteral("frmError"), [](QDialog& d) { d.hide(); });
        // The values are not handed to Fill: the object has its effect by existing while the page
        // is filled. The optional lets one function serve both ways, and it must live until Fill
        // has returned.
        std::optional<ScrollerQueries::PageValues> values;
        if (together)
            values.emplace(&Db(), ids);
        Fill(ids, titles);
        EXPECT_EQ(runner.Shown(), 1) << "the item without a row";
        QStringList blocks;
        for (const ElementPtr& table :
             scroller->Document()->ElementById(QStringLiteral("mainbody"))->ElementsByTagName(QStringLiteral("table")))
            if (table->Id().startsWith(QLatin1Char('T')))
                blocks << table->Id() + QLatin1Char('=') + table->InnerText().simplified();
        return blocks;
    };
    const QStringList alone = page(false);
    // Six IDs less the one without a row.
    ASSERT_EQ(alone.size(), 5);
    // The first way is checked against known values, because two pages that were wrong alike would
    // still be equal. Van 4 comes first after the reversal.
    EXPECT_TRUE(alone[0].contains(QStringLiteral("Van 4")) && alone[0].contains(QStringLiteral("P-4")) &&
                alone[0].contains(QStringLiteral("Southern")))
        << alone[0].toStdString();
    // Compares IDs, texts and order of the blocks in one step.
    EXPECT_EQ(page(true), alone);
}

TEST_F(uscHTMLScrollerTest, ClickingAsksTheQuestionMarksTheBlockAndRaisesItemClicked)
{
    OpenCollection(QStringLiteral("Wagons"), 4);
    const qint64 a = AddItem(QStringLiteral("Open wagon"));
    const qint64 b = AddItem(QStringLiteral("Van"));
    modGeneral::SetItemCount(2);
    // Listens from before the page is filled, so the count of one after the first click also shows
    // that filling without a choice raised nothing.
    QSignalSpy clicked(scroller.get(), &uscHTMLScroller::ItemClicked);
    Fill({a, b}, {QStringLiteral("Open wagon"), QStringLiteral("Van")});
    // The colour of an unmarked block, against which the return of the border is checked.
    const QString border = QStringLiteral("#") + Setting(QStringLiteral("S_BorderColor")).toString();

    // The "choose" link of the first block.
    platform::html::user::Click(ChooseLink(a));
    // The question is asked even though no item was chosen before.
    EXPECT_EQ(questions, 1);
    ASSERT_EQ(clicked.size(), 1);
    EXPECT_EQ(clicked[0][0].value<long>(), a);
    EXPECT_TRUE(clicked[0][1].toBool());
    EXPECT_EQ(Block(a)->Style(QStringLiteral("borderColor")), QStringLiteral("red"));

    // Cancel keeps the old block marked and raises nothing.
    answer = modGeneral::Answer::Cancel;
    platform::html::user::Click(Block(b)->ElementsByTagName(QStringLiteral("div"))[0]);  // the title, on mouse press
    EXPECT_EQ(questions, 2);
    EXPECT_EQ(clicked.size(), 1);
    EXPECT_EQ(Block(a)->Style(QStringLiteral("borderColor")), QStringLiteral("red"));
    EXPECT_NE(Block(b)->Style(QStringLiteral("borderColor")), QStringLiteral("red"));

    // Otherwise the new block takes the mark from the old one.
    answer = modGeneral::Answer::Yes;
    platform::html::user::Click(Block(b)->ElementsByTagName(QStringLiteral("div"))[0]);
    ASSERT_EQ(clicked.size(), 2);
    EXPECT_EQ(clicked[1][0].value<long>(), b);
    EXPECT_EQ(Block(b)->Style(QStringLiteral("borderColor")), QStringLiteral("red"));
    // Compared in upper case, since the letters of a hex colour may differ in case and mean the
    // same.
    EXPECT_EQ(Block(a)->Style(QStringLiteral("borderColor")).toUpper(), border.toUpper());
    EXPECT_EQ(scroller->ChosenItemID(), b);

    // The marked block again: asked, marked and raised again.
    platform::html::user::Click(ChooseLink(b));
    // Four clicks, four questions, but three signals, because the cancelled click raised none.
    EXPECT_EQ(questions, 4);
    EXPECT_EQ(clicked.size(), 3);
    EXPECT_EQ(Block(b)->Style(QStringLiteral("borderColor")), QStringLiteral("red"));
}

TEST_F(uscHTMLScrollerTest, IdsAreReadWholeFromTheTarget)
{
    // The digits after the last "choose" count, so a folder named "choose me" does no harm: the
    // fifth case gives 42. The word is matched by case, a blank at the end is allowed, and more
    // than six digits are read whole. No digits, or a number beyond 32 bits, gives -1.
    const struct {
        const char* target;
        long id;
    } cases[] = {{"choose000012", 12},
                 {"choose000012 ", 12},
                 {"choose123456", 123456},
                 {"choose1234567", 1234567},
                 {"/home/x/choose me/openweb800/form/choose000042", 42},
                 {"/home/x/choose me/openweb800/form/htmlscroller.htm", -1},
                 {"#R000012", -1},
                 {"Choose000012", -1},
                 {"choose", -1},
                 {"choose99999999999", -1}};
    for (const auto& c : cases)
        EXPECT_EQ(uscHTMLScroller::ChosenIdFromTarget(QLatin1String(c.target)), c.id) << c.target;

    // An item beyond six digits has a block of its own and is chosen by it.
    OpenCollection(QStringLiteral("Big"), 4);
    // Written by hand because AddItem leaves the ID to the database, and the test needs one of
    // seven digits.
    Db().Execute(QStringLiteral("INSERT INTO Items (ID, CollectionID, Title) VALUES (1234567, ?, 'Far')"),
                 {static_cast<qlonglong>(Session::Current().CurrentCollectionID)});
    const qint64 near = AddItem(QStringLiteral("Near"));
    modGeneral::SetItemCount(2);
    QSignalSpy clicked(scroller.get(), &uscHTMLScroller::ItemClicked);
    Fill({near, 1234567}, {QStringLiteral("Near"), QStringLiteral("Far")}, true);
    // This signal comes from FinishHTML choosing the first block, so the click below makes the
    // second.
    ASSERT_EQ(clicked.size(), 1);
    platform::html::user::Click(ChooseLink(1234567));
    ASSERT_EQ(clicked.size(), 2);
    EXPECT_EQ(clicked[1][0].value<long>(), 1234567);
    EXPECT_EQ(Block(1234567)->Style(QStringLiteral("borderColor")), QStringLiteral("red"));
}

TEST_F(uscHTMLScrollerTest, FinishShowsThePageFromItsTopChoosingTheFirstBlockAndForceChooseScrolls)
{
    OpenCollection(QStringLiteral("Lamps"), 4);
    const qint64 a = AddItem(QStringLiteral("Tail lamp"));
    const qint64 b = AddItem(QStringLiteral("Head lamp"));
    modGeneral::SetItemCount(2);
    QSignalSpy clicked(scroller.get(), &uscHTMLScroller::ItemClicked);
    bool loadingDuringClick = false;
    // Only the choice of a new page's first item may leave the item form
    // until the list shows the page.
    QList<bool> newPage;
    // Both states are sampled in the handler, because they are down again once Fill has returned.
    QObject::connect(scroller.get(), &uscHTMLScroller::ItemClicked, [&] {
        loadingDuringClick = Session::Current().LoadingMark;
        newPage << scroller->ChoosingNewPageItem();
    });
    Fill({a, b}, {QStringLiteral("Tail lamp"), QStringLiteral("Head lamp")}, true);
    ASSERT_EQ(clicked.size(), 1);
    EXPECT_EQ(clicked[0][0].value<long>(), a);
    EXPECT_TRUE(loadingDuringClick);
    EXPECT_FALSE(scroller->ChoosingNewPageItem());
    EXPECT_FALSE(Session::Current().LoadingMark);
    EXPECT_EQ(Block(a)->Style(QStringLiteral("borderColor")), QStringLiteral("red"));
    // The page from its top, where the first block stands, not where the
    // page before was scrolled to: its origin, asked for by an empty place.
    EXPECT_TRUE(scroller->Model().Top().Url().hasFragment());
    // QUrl tells an empty fragment from a missing one, but fragment() is an empty string for both.
    // That is why hasFragment() is checked as well.
    EXPECT_EQ(scroller->Model().Top().Url().fragment(), QString());

    scroller->ForceChooseItem(static_cast<long>(b), false);
    ASSERT_EQ(clicked.size(), 2);
    // Choosing by ForceChooseItem does not count as a new page, so only the first entry is true.
    EXPECT_EQ(newPage, (QList<bool>{true, false}));
    // The address now names the anchor of the item, "R" and the padded ID, which brings its block
    // into view.
    EXPECT_EQ(scroller->Model().Top().Url().fragment(),
              QStringLiteral("R") + uscHTMLScroller::ID6(static_cast<long>(b)));
    EXPECT_FALSE(Session::Current().LoadingMark);

    // Cancelled: nothing changes, the loading mark is cleared all the same.
    answer = modGeneral::Answer::Cancel;
    // The item asked for is not the chosen one, so a change would be seen; b has to stay chosen.
    scroller->ForceChooseItem(static_cast<long>(a), true);
    EXPECT_EQ(clicked.size(), 2);
    EXPECT_EQ(scroller->ChosenItemID(), b);
    EXPECT_FALSE(Session::Current().LoadingMark);
}

TEST_F(uscHTMLScrollerTest, ThumbnailsAreFittedToTheBoundsOfTheScreenClass)
{
    // The smaller of the two factors is used, and nothing is enlarged. 400x600 in 50x50 is scaled
    // by 50/600, giving 33.3, rounded to 33, by 50. 50x40 fits into 100x100 and stays.
    const struct {
        QSize natural;
        QSize bounds;
        QSize fitted;
    } fits[] = {{{400, 600}, {50, 50}, {33, 50}},    {{400, 600}, {75, 75}, {50, 75}},
                {{400, 600}, {100, 100}, {67, 100}}, {{400, 300}, {100, 100}, {100, 75}},
                {{50, 40}, {100, 100}, {50, 40}},    {{300, 100}, {100, 100}, {100, 33}},
                {{5, 2}, {2, 100}, {2, 1}}};  // 0.8 rounds to 1, 2.5 would round to 2
    for (const auto& f : fits)
        EXPECT_EQ(uscHTMLScroller::FitPicture(f.natural, f.bounds), f.fitted)
            << f.natural.width() << "x" << f.natural.height();

    OpenCollection(QStringLiteral("Photos"), 4);
    const qint64 a = AddItem(QStringLiteral("Railcar"));
    AddPhotograph(a, QStringLiteral("A side"), Picture(QStringLiteral("side.png"), 400, 600), false);
    // The default photograph is neither the first added nor the first by title, so showing it
    // proves that the flag decides. The apostrophe in the file name has to be escaped, as src
    // stands in single quotes.
    AddPhotograph(a, QStringLiteral("B front"), Picture(QStringLiteral("front's.png"), 400, 600), true);
    // With both bounds at zero the screen class decides the size.
    SetSetting(QStringLiteral("ThumbnailX"), 0);
    SetSetting(QStringLiteral("ThumbnailY"), 0);
    const struct {
        // The sizes follow from squares of 50, 75 and 100 for the three classes, applied to a
        // picture of 400x600.
        int screenClass;
        const char* size;
    } classes[] = {{800, "width=33 height=50"}, {1024, "width=50 height=75"}, {1280, "width=67 height=100"}};
    for (const auto& c : classes) {
        Session::Current().ScreenClass = c.screenClass;
        // Clearing comes after the class is changed, so the image is built for a page begun under
        // that class.
        scroller->ClearHTML();
        const QString image = scroller->BuildImage(static_cast<long>(a));
        EXPECT_TRUE(image.contains(QLatin1String(c.size))) << image.toStdString();
        // Either way of writing the apostrophe in HTML is accepted.
        EXPECT_TRUE(image.contains(QStringLiteral("front&#39;s.png")) ||
                    image.contains(QStringLiteral("front&apos;s.png")))
            << image.toStdString();
    }
}

TEST_F(uscHTMLScrollerTest, ABoundOfZeroTakesTheScreenClassDefaultAndMissingPicturesThePlaceholder)
{
    OpenCollection(QStringLiteral("Bounds"), 4);
    const qint64 none = AddItem(QStringLiteral("No default"));
    // The file is there, but the photograph is not marked as default, so it is not used and
    // nothing is reported.
    AddPhotograph(none, QStringLiteral("Only"), Picture(QStringLiteral("only.png"), 400, 600), false);
    const qint64 missing = AddItem(QStringLiteral("Missing file"));
    // The path is stored while no file is ever made there.
    AddPhotograph(missing, QStringLiteral("Gone"), folder.File(QStringLiteral("gone.png")), true);
    const qint64 garbage = AddItem(QStringLiteral("Not a picture"));
    const QString text = folder.File(QStringLiteral("notes.png"));
    {
        QFile f(text);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The name ends in ".png" but the content is text, so the file is found and still cannot
        // be read as an image.
        f.write("no picture here");
    }
    AddPhotograph(garbage, QStringLiteral("Text"), text, true);

    Session::Current().ScreenClass = 1280;
    // The width decides alone: at 0 the default of 100x100 replaces both values, even with a
    // height of 80. With a width of 120 the stored height is taken as it is, 0 included.
    const struct {
        int x;
        int y;
        QSize bounds;
    } cases[] = {{0, 0, {100, 100}}, {0, 80, {100, 100}}, {120, 0, {120, 0}}, {120, 30, {120, 30}}};
    for (const auto& c : cases) {
        SetSetting(QStringLiteral("ThumbnailX"), c.x);
        SetSetting(QStringLiteral("ThumbnailY"), c.y);
        scroller->ClearHTML();
        EXPECT_EQ(scroller->ThumbnailBounds(), c.bounds) << c.x << "," << c.y;
    }
    // The last case above leaves 120x30 stored, and these are the numbers in the expected markup.
    // The loop's order therefore matters here.
    const auto placeholder = [](qint64 id) {
        return QStringLiteral("<a href='choose%1' border=0><img width=120 height=30 border=1 src='noimage.gif'></a>")
            .arg(uscHTMLScroller::ID6(static_cast<long>(id)));
    };
    // Equal and not merely beginning alike: an item without a default photograph gets no message.
    EXPECT_EQ(scroller->BuildImage(static_cast<long>(none)), placeholder(none));
    // A default photograph that cannot be shown is named under the placeholder, with what is wrong.
    for (const auto& [id, told] : {std::pair{missing, "gone.png&quot; cannot be found."},
                                   std::pair{garbage, "notes.png&quot; is not a picture."}}) {
        const QString image = scroller->BuildImage(static_cast<long>(id));
        // The message follows the placeholder, so the choose link is there whether the picture can
        // be shown or not.
        EXPECT_TRUE(image.startsWith(placeholder(id))) << image.toStdString();
        EXPECT_TRUE(image.contains(QLatin1String(told))) << image.toStdString();
    }
}

TEST_F(uscHTMLScrollerTest, NavigationsToPicturesAreStoppedAndOthersGoAhead)
{
    OpenCollection(QStringLiteral("Nav"), 4);
    // An empty page is enough, since the requests below are raised by hand and not by clicks.
    modGeneral::SetItemCount(0);
    scroller->ClearHTML();
    scroller->ShowHTML();
    // The bare word "gif" goes ahead, so having those letters at the end is not enough to be
    // stopped.
    const struct {
        const char* href;
        bool cancelled;
    } cases[] = {{"noimage.gif", true}, {"gif", false}, {"#R000001", false}, {"page.htm", false}};
    for (const auto& c : cases) {
        platform::html::NavigateRequest request;
        request.href = QLatin1String(c.href);
        // The request is passed by reference, and the slot's decision comes back in its cancel
        // member, which starts out as false in the cases let through.
        emit scroller->Model().BeforeNavigate(request);
        EXPECT_EQ(request.cancel, c.cancelled) << c.href;
    }
    // None of these addresses is a choice, so the question is not asked.
    EXPECT_EQ(questions, 0);
}

}  // namespace

namespace {

// Here the scroller sits in the real main window. The window's own question and title bar are
// tested, where the fixture above uses a stub.
class uscHTMLScrollerInMainTest : public testsupport::ScrollerFixture {
protected:
    void SetUp() override
    {
        ScrollerFixture::SetUp();
        main = std::make_unique<frmMain>();
    }
    void TearDown() override
    {
        // The window goes before the base fixture takes down what it was built on.
        main.reset();
        ScrollerFixture::TearDown();
    }
    std::unique_ptr<frmMain> main;
};

TEST_F(uscHTMLScrollerInMainTest, TitleCaptionNamesTheCollectionModeAndFilter)
{
    // Layouts are captioned without the collection's name, so their filter note stands after a
    // dash and not inside the brackets.
    const struct {
        int type;
        bool filtered;
        const char* caption;
    } cases[] = {{4, false, "Railkeep - Inventories [Yard]"},
                 {4, true, "Railkeep - Inventories [Yard - Filtered]"},
                 {2, false, "Railkeep - Spotting [Yard]"},
                 {1, false, "Railkeep - Layouts"},
                 {1, true, "Railkeep - Layouts - Filtered"}};
    for (const auto& c : cases) {
        OpenCollection(QStringLiteral("Yard"), c.type);
        // Cleared for each case, as OpenCollection does not touch the filter.
        Session::Current().ItemFilter->ClearFilter();
        if (c.filtered)
            Session::Current().ItemFilter->SetCategory(3);
        // Clearing the list is the step that brings the caption up to date; the title bar is not
        // told anything directly.
        Child<uscHTMLScroller>(*main, "uscHTMLScroller1")->ClearHTML();
        EXPECT_EQ(Child<uscMainTitleBar>(*main, "uscMainTitleBar1")->Caption(), QLatin1String(c.caption));
    }
}

TEST_F(uscHTMLScrollerInMainTest, TheMainWindowsQuestionGuardsTheChoice)
{
    OpenCollection(QStringLiteral("Guarded"), 4);
    const qint64 a = AddItem(QStringLiteral("Old item"));
    const qint64 b = AddItem(QStringLiteral("New item"));
    modGeneral::SetItemCount(2);
    uscHTMLScroller* scroller = Child<uscHTMLScroller>(*main, "uscHTMLScroller1");
    scroller->ClearHTML();
    scroller->AddItem(static_cast<long>(a), QStringLiteral("Old item"), QString(), QString());
    scroller->AddItem(static_cast<long>(b), QStringLiteral("New item"), QString(), QString());
    // Choosing the first item makes the window load it, which gives the test a current item to
    // change.
    scroller->FinishHTML(true);
    // Asserted because the next lines go through the pointer.
    ASSERT_TRUE(main->CurrentItem());
    ASSERT_EQ(main->CurrentItem()->ID(), a);
    // The change is made in memory and not saved, which is what makes the window ask.
    main->CurrentItem()->SetTitle(QStringLiteral("Old item, changed"));

    ScriptedPrompter prompts;
    // The question names the item by its changed title and not by the stored one.
    prompts.Expect(QStringLiteral("Warning"),
                   QStringLiteral("Do you want to save changes to item 'Old item, changed'?"),
                   QStringLiteral("Cancel"));
    scroller->ForceChooseItem(static_cast<long>(b), true);
    EXPECT_TRUE(prompts.AllShown());
    // After "Cancel" the form and the list have to agree: both still hold the old item.
    EXPECT_EQ(main->CurrentItem()->ID(), a);
    EXPECT_EQ(scroller->ChosenItemID(), a);
    // A cancelled choice must not leave the window disabled, or the user could not go on editing.
    EXPECT_TRUE(main->isEnabled());
}

}  // namespace
