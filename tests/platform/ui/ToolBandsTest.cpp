#include "platform/ui/ToolBands.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QSignalSpy>
#include <QWidget>
#include <gtest/gtest.h>

using platform::ui::ToolBands;

namespace {

class ToolBandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        bar.AddMenu(QStringLiteral("mnuFirst"), QStringLiteral("&First"), QStringLiteral("FirstMenu"));
        bar.AddToBand(QStringLiteral("FirstMenu"), QStringLiteral("mnuOne"), QStringLiteral("One"));
        bar.AddMenu(QStringLiteral("mnuPages"), QStringLiteral("&Pages"), QStringLiteral("Pages"),
                    QStringLiteral("Item Pages"));
        bar.AddMenu(QStringLiteral("mnuLast"), QStringLiteral("&Last"), QStringLiteral("LastMenu"));
    }
    QList<ToolBands::ListedTool> Listed(int count, const QString& prefix = QStringLiteral("P"))
    {
        QList<ToolBands::ListedTool> tools;
        for (int i = 1; i <= count; ++i)
            tools.append({prefix + QString::number(i), QStringLiteral("Page %1").arg(i)});
        return tools;
    }
    QMenu* Pages() const { return bar.Tool(QStringLiteral("mnuPages"))->menu(); }
    QStringList MenuBarEntries() const
    {
        QStringList names;
        for (QAction* a : bar.MenuBar()->actions())
            names << a->objectName();
        return names;
    }

    QWidget owner;
    ToolBands bar{&owner};
};

// A listed band answers for its tools without making them; a look-up by name
// or the menu about to open makes them all, in order.
TEST_F(ToolBandsTest, ListedToolsAreMadeOnFirstUse)
{
    bar.SetBandTools(QStringLiteral("pages"), Listed(3));
    EXPECT_EQ(bar.BandToolNames(QStringLiteral("Pages")), (QStringList{"P1", "P2", "P3"}));
    EXPECT_TRUE(Pages()->actions().isEmpty());

    EXPECT_EQ(bar.Caption(QStringLiteral("p2")), QStringLiteral("Page 2"));
    ASSERT_EQ(Pages()->actions().size(), 3);
    EXPECT_EQ(Pages()->actions()[2]->objectName(), QStringLiteral("P3"));
    EXPECT_EQ(bar.BandToolNames(QStringLiteral("Pages")), (QStringList{"P1", "P2", "P3"}));

    QSignalSpy clicked(&bar, &ToolBands::ToolClicked);
    Pages()->actions()[1]->trigger();
    bar.Click(QStringLiteral("P3"));
    ASSERT_EQ(clicked.size(), 2);
    EXPECT_EQ(clicked[0][0].toString(), QStringLiteral("P2"));
    EXPECT_EQ(clicked[1][0].toString(), QStringLiteral("P3"));

    bar.SetBandTools(QStringLiteral("Pages"), Listed(2, QStringLiteral("Q")));
    EXPECT_FALSE(bar.HasTool(QStringLiteral("P1")));
    EXPECT_TRUE(Pages()->actions().isEmpty());
    emit Pages()->aboutToShow();
    ASSERT_EQ(Pages()->actions().size(), 2);
    EXPECT_EQ(Pages()->actions()[0]->text(), QStringLiteral("Page 1"));
    EXPECT_EQ(bar.ToolInBand(QStringLiteral("Pages"), QStringLiteral("Q2")), Pages()->actions()[1]);
}

// Emptying a menu band that holds actions gives it a new menu in the same
// place, under the same tool with the same state; other bands stay.
TEST_F(ToolBandsTest, ClearingAMenuBandKeepsItsMenuToolAndPlace)
{
    bar.SetBandTools(QStringLiteral("Pages"), Listed(5));
    bar.Tool(QStringLiteral("P1"));
    bar.SetEnabled(QStringLiteral("mnuPages"), false);
    const QStringList entries = MenuBarEntries();
    QMenu* before = Pages();

    bar.ClearBand(QStringLiteral("Pages"));
    EXPECT_NE(Pages(), before);
    EXPECT_TRUE(Pages()->actions().isEmpty());
    EXPECT_TRUE(bar.BandToolNames(QStringLiteral("Pages")).isEmpty());
    EXPECT_FALSE(bar.HasTool(QStringLiteral("P1")));
    EXPECT_EQ(MenuBarEntries(), entries);
    EXPECT_FALSE(bar.IsEnabled(QStringLiteral("mnuPages")));
    EXPECT_EQ(bar.ToolTip(QStringLiteral("mnuPages")), QStringLiteral("Item Pages"));
    EXPECT_EQ(Pages()->title(), QStringLiteral("&Pages"));
    EXPECT_EQ(bar.Caption(QStringLiteral("mnuOne")), QStringLiteral("One"));

    // The new menu is the band: tools added by name land in it.
    bar.SetEnabled(QStringLiteral("mnuPages"), true);
    bar.AddToBand(QStringLiteral("Pages"), QStringLiteral("P9"), QStringLiteral("Nine"));
    ASSERT_EQ(Pages()->actions().size(), 1);
    EXPECT_TRUE(Pages()->menuAction()->isEnabled());
    bar.SetBandTools(QStringLiteral("Pages"), Listed(1, QStringLiteral("R")));
    EXPECT_EQ(bar.BandToolNames(QStringLiteral("Pages")), (QStringList{"R1"}));
    EXPECT_FALSE(bar.HasTool(QStringLiteral("P9")));
}

// A band of tens of thousands of tools is listed and replaced without making
// an action, and made once when asked for.
TEST_F(ToolBandsTest, LargeListedBand)
{
    bar.SetBandTools(QStringLiteral("Pages"), Listed(20000));
    bar.SetBandTools(QStringLiteral("Pages"), Listed(20000, QStringLiteral("Q")));
    EXPECT_TRUE(Pages()->actions().isEmpty());
    EXPECT_EQ(bar.BandToolNames(QStringLiteral("Pages")).size(), 20000);
    EXPECT_EQ(bar.Caption(QStringLiteral("Q20000")), QStringLiteral("Page 20000"));
    EXPECT_EQ(Pages()->actions().size(), 20000);
    bar.ClearBand(QStringLiteral("Pages"));
    EXPECT_TRUE(Pages()->actions().isEmpty());
    EXPECT_FALSE(bar.HasTool(QStringLiteral("Q1")));
}

// A replaced menu goes at once, its entries with it; but a menu one of whose
// tools is being clicked goes only once control is back in the event loop,
// so that the click can clear its own band safely.
TEST_F(ToolBandsTest, AReplacedMenuGoesAtOnceUnlessItsToolIsBeingClicked)
{
    bar.SetBandTools(QStringLiteral("Pages"), Listed(3));
    QPointer<QMenu> first = Pages();
    QPointer<QAction> entry = bar.Tool(QStringLiteral("P2"));
    bar.ClearBand(QStringLiteral("Pages"));
    EXPECT_TRUE(first.isNull());
    EXPECT_TRUE(entry.isNull());

    bar.SetBandTools(QStringLiteral("Pages"), Listed(3, QStringLiteral("Q")));
    QPointer<QMenu> second = Pages();
    QPointer<QAction> clickedEntry = bar.Tool(QStringLiteral("Q2"));
    bool aliveDuringClick = false;
    QObject::connect(&bar, &ToolBands::ToolClicked, &bar, [&](const QString& name) {
        if (name != QStringLiteral("Q2"))
            return;
        bar.SetBandTools(QStringLiteral("Pages"), Listed(2, QStringLiteral("R")));
        aliveDuringClick = !second.isNull() && !clickedEntry.isNull();
    });
    clickedEntry->trigger();
    EXPECT_TRUE(aliveDuringClick);
    EXPECT_EQ(bar.BandToolNames(QStringLiteral("Pages")), (QStringList{"R1", "R2"}));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(second.isNull());
}

// A list that can tell a tool's position from its name is never spelled out
// to answer a look-up, not even of a name that no band holds: a look-up makes
// the one tool asked for, which the menu takes in its place when it opens,
// and which goes with the band.
TEST_F(ToolBandsTest, ALookUpByNameSpellsOutNoListThatCanFindItsTools)
{
    int made = 0;
    auto tool = [&made](int i) -> ToolBands::ListedTool {
        ++made;
        return {QStringLiteral("P%1").arg(i + 1), QStringLiteral("Page %1").arg(i + 1)};
    };
    auto find = [](const QString& folded) {
        bool ok = false;
        const int n = folded.startsWith(QLatin1Char('p')) ? folded.mid(1).toInt(&ok) : 0;
        return ok ? n - 1 : -1;
    };
    bar.SetBandTools(QStringLiteral("Pages"), 4000, tool, find);
    EXPECT_FALSE(bar.HasTool(QStringLiteral("mnuNowhere")));
    EXPECT_FALSE(bar.HasTool(QStringLiteral("P4001")));
    bar.SetEnabled(QStringLiteral("mnuNowhere"), false);
    EXPECT_EQ(made, 0);
    EXPECT_TRUE(Pages()->actions().isEmpty());

    EXPECT_EQ(bar.Caption(QStringLiteral("p4000")), QStringLiteral("Page 4000"));
    QSignalSpy clicked(&bar, &ToolBands::ToolClicked);
    bar.Click(QStringLiteral("P17"));
    ASSERT_EQ(clicked.size(), 1);
    EXPECT_EQ(clicked[0][0].toString(), QStringLiteral("P17"));
    EXPECT_EQ(made, 2);
    EXPECT_TRUE(Pages()->actions().isEmpty());

    QPointer<QAction> single = bar.Tool(QStringLiteral("P17"));
    single->trigger();
    emit Pages()->aboutToShow();
    ASSERT_EQ(Pages()->actions().size(), 4000);
    EXPECT_EQ(Pages()->actions()[16], single.data());
    EXPECT_EQ(Pages()->actions()[3999]->text(), QStringLiteral("Page 4000"));
    // Every entry of the menu tells its click once, the one looked up alone
    // before as well.
    single->trigger();
    Pages()->actions()[5]->trigger();
    ASSERT_EQ(clicked.size(), 4);
    EXPECT_EQ(clicked[1][0].toString(), QStringLiteral("P17"));
    EXPECT_EQ(clicked[2][0].toString(), QStringLiteral("P17"));
    EXPECT_EQ(clicked[3][0].toString(), QStringLiteral("P6"));

    // Tools looked up one by one go with the band, whether or not the menu opened.
    bar.ClearBand(QStringLiteral("Pages"));
    EXPECT_TRUE(single.isNull());
    bar.SetBandTools(QStringLiteral("Pages"), 3, tool, find);
    QPointer<QAction> alone = bar.Tool(QStringLiteral("P2"));
    ASSERT_FALSE(alone.isNull());
    bar.SetBandTools(QStringLiteral("Pages"), 1, tool, find);
    EXPECT_TRUE(alone.isNull());
    EXPECT_FALSE(bar.HasTool(QStringLiteral("P2")));
    EXPECT_TRUE(bar.HasTool(QStringLiteral("P1")));
}

}  // namespace

namespace {

// A menu opened from a list that finds its tools keeps its entries for the
// next list of about the same length: they answer for the new list at once,
// take its captions and names when the menu opens, and the places beyond the
// shorter list come or go; a list of another length gets a new menu.
TEST_F(ToolBandsTest, AnOpenedMenuKeepsItsEntriesForTheNextListOfItsLength)
{
    auto band = [&](int count, const QString& caption) {
        auto tool = [count, caption](int i) -> ToolBands::ListedTool {
            // A name that tells its place and the list's last place, as the item pages do.
            return {QStringLiteral("P%1-%2").arg(i + 1).arg(count), caption + QString::number(i + 1)};
        };
        auto find = [count](const QString& folded) {
            const QStringList parts = folded.mid(1).split(QLatin1Char('-'));
            if (!folded.startsWith(QLatin1Char('p')) || parts.size() != 2 || parts[1].toInt() != count)
                return -1;
            const int i = parts[0].toInt() - 1;
            return i >= 0 && i < count ? i : -1;
        };
        bar.SetBandTools(QStringLiteral("Pages"), count, tool, find);
    };
    auto captions = [&] {
        emit Pages()->aboutToShow();
        QStringList texts;
        for (QAction* a : Pages()->actions())
            texts << a->objectName() + QLatin1Char('=') + a->text();
        return texts;
    };
    band(3, QStringLiteral("A"));
    EXPECT_EQ(captions(), (QStringList{"P1-3=A1", "P2-3=A2", "P3-3=A3"}));
    const QPointer<QMenu> menu = Pages();
    const QPointer<QAction> first = Pages()->actions()[0];
    const QPointer<QAction> last = Pages()->actions()[2];

    // The same names, other captions: looked up before the menu opens, a
    // tool already answers with the new caption.
    band(3, QStringLiteral("B"));
    EXPECT_EQ(bar.Caption(QStringLiteral("p2-3")), QStringLiteral("B2"));
    EXPECT_EQ(captions(), (QStringList{"P1-3=B1", "P2-3=B2", "P3-3=B3"}));
    EXPECT_EQ(Pages(), menu.data());
    EXPECT_EQ(Pages()->actions()[0], first.data());

    // One more: the last place's name changes, a place is added, and a name
    // the new list does not hold finds nothing.
    band(4, QStringLiteral("C"));
    EXPECT_FALSE(bar.HasTool(QStringLiteral("P3-3")));
    EXPECT_TRUE(bar.HasTool(QStringLiteral("P4-4")));
    EXPECT_EQ(bar.Tool(QStringLiteral("p3-4"))->objectName(), QStringLiteral("P3-4"));
    EXPECT_EQ(bar.BandToolNames(QStringLiteral("Pages")), (QStringList{"P1-4", "P2-4", "P3-4", "P4-4"}));
    EXPECT_EQ(captions(), (QStringList{"P1-4=C1", "P2-4=C2", "P3-4=C3", "P4-4=C4"}));
    EXPECT_EQ(Pages()->actions()[2], last.data());
    EXPECT_FALSE(bar.HasTool(QStringLiteral("P3-3")));

    // Every entry tells its click once, whether kept or added.
    QSignalSpy clicked(&bar, &ToolBands::ToolClicked);
    Pages()->actions()[0]->trigger();
    Pages()->actions()[3]->trigger();
    bar.Tool(QStringLiteral("P3-4"))->trigger();
    ASSERT_EQ(clicked.size(), 3);
    EXPECT_EQ(clicked[0][0].toString(), QStringLiteral("P1-4"));
    EXPECT_EQ(clicked[1][0].toString(), QStringLiteral("P4-4"));
    EXPECT_EQ(clicked[2][0].toString(), QStringLiteral("P3-4"));

    // Fewer: the places beyond go with the list.
    band(2, QStringLiteral("D"));
    EXPECT_EQ(captions(), (QStringList{"P1-2=D1", "P2-2=D2"}));
    EXPECT_FALSE(bar.HasTool(QStringLiteral("P3-4")));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(last.isNull());
    EXPECT_FALSE(first.isNull());

    // A list far longer is made in a new menu.
    band(500, QStringLiteral("E"));
    EXPECT_TRUE(menu.isNull());
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(captions().value(499), QStringLiteral("P500-500=E500"));
    EXPECT_FALSE(bar.HasTool(QStringLiteral("P1-2")));
}

}  // namespace
