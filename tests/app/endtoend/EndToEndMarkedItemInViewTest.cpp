// A collection opened again after its item list was scrolled down: the list
// shows its first item marked, within the part of the list the view shows,
// not the place the list was scrolled to before.
#include "ProgramRoad.h"

#include "collections/uscCollections.h"
#include "collections/uscHTMLScroller.h"
#include "data/CItem.h"
#include "data/modDatabase.h"
#include "platform/db/Connection.h"
#include "platform/html/PageView.h"
#include "platform/ui/ToolBands.h"
#include "shell/frmMain.h"
#include "support/Child.h"
#include "support/Waits.h"

#include <QTest>
#include <gtest/gtest.h>

using testsupport::Child;

namespace {

using endtoend::kWait;

class EndToEndMarkedItemInView : public endtoend::ProgramRoad {
protected:
    // Opens the collection again from its card in the collections browser,
    // brought back with the tool bar's Collections button.
    void Reopen(frmMain& main, qint64 collection)
    {
        Child<platform::ui::ToolBands>(main, "ActiveBar1")->Click(QStringLiteral("btnCollections"));
        uscCollections& browser = *Child<uscCollections>(main, "uscCollections1");
        ASSERT_TRUE(testsupport::WaitUntil([&] { return browser.isVisible(); }, kWait));
        ClickLink(browser, QStringLiteral("2"), QStringLiteral("C%1").arg(collection, 6, 10, QLatin1Char('0')));
        ASSERT_TRUE(testsupport::WaitUntil(
            [&] {
                return !browser.isVisible() && main.CurrentItem() &&
                       Child<uscHTMLScroller>(main, "uscHTMLScroller1")->ChosenItemID() == main.CurrentItem()->ID();
            },
            kWait))
            << "the collection did not open on an item";
        Child<uscHTMLScroller>(main, "uscHTMLScroller1")->View()->WaitUntilShown(kWait);
    }
    // Where the view shows the marked block: its top and bottom and the
    // height of the part of the list on show, in the view's pixels.
    static QVariantList MarkedBlock(frmMain& main)
    {
        uscHTMLScroller& scroller = *Child<uscHTMLScroller>(main, "uscHTMLScroller1");
        return scroller.View()
            ->Evaluate(QString(),
                       QStringLiteral("(function () { var b = document.getElementById('T%1');"
                                      " if (!b) return []; var r = b.getBoundingClientRect();"
                                      " return [r.top, r.bottom, window.innerHeight, window.scrollY]; })()")
                           .arg(scroller.ChosenItemID(), 6, 10, QLatin1Char('0')),
                       kWait)
            .toList();
    }
};

TEST_F(EndToEndMarkedItemInView, ACollectionOpenedAgainShowsItsMarkedFirstItem)
{
    frmMain& main = StartProgram();
    OpenNewCollection(main, QStringLiteral("Goods yard"));
    const qint64 collection =
        modDatabase::SharedConnection()
            ->Scalar(QStringLiteral("SELECT ID FROM Collections WHERE CollectionName = 'Goods yard'"))
            .toLongLong();
    // A page of items longer than the list's view, through the item record.
    for (int i = 1; i <= 25; ++i) {
        CItem item;
        item.BeginEdit();
        item.SetCollectionID(static_cast<qint32>(collection));
        item.SetTitle(QStringLiteral("Van %1").arg(i, 2, 10, QLatin1Char('0')));
        item.ApplyEdit();
    }
    Reopen(main, collection);
    platform::html::PageView& view = *Child<uscHTMLScroller>(main, "uscHTMLScroller1")->View();

    // Scrolled to the end of the list, as the collector scrolls it.
    const double scrolled =
        view.Evaluate(QString(), QStringLiteral("window.scrollTo(0, document.body.scrollHeight); window.scrollY"),
                      kWait)
            .toDouble();
    ASSERT_GT(scrolled, 0) << "the list is no longer than its view";
    QVariantList block = MarkedBlock(main);
    ASSERT_EQ(block.size(), 4);
    ASSERT_LT(block[1].toDouble(), 0) << "the first item is still in view after scrolling";

    Reopen(main, collection);
    block = MarkedBlock(main);
    ASSERT_EQ(block.size(), 4) << "no marked block on the page";
    EXPECT_GE(block[0].toDouble(), 0) << "scrolled to " << block[3].toDouble();
    EXPECT_LE(block[1].toDouble(), block[2].toDouble()) << "scrolled to " << block[3].toDouble();
    CloseProgram(main);
}

}  // namespace
