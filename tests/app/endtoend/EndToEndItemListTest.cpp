// A large collection through the real windows: the program started on a
// program folder holding an inventory of 2,600 items, opened from its card,
// paged through the Pages menu with the mouse, ordered the other way round
// with the tool bar and paged again.
#include "collections/uscCollections.h"
#include "collections/uscHTMLScroller.h"
#include "data/CFilter.h"
#include "data/modDatabase.h"
#include "platform/db/Connection.h"
#include "platform/html/Browser.h"
#include "platform/html/PageView.h"
#include "platform/sys/Screen.h"
#include "platform/ui/ToolBands.h"
#include "session/Session.h"
#include "session/modStartup.h"
#include "shell/frmMain.h"
#include "shell/modItemList.h"
#include "shell/modMenus.h"
#include "shell/modProgramStart.h"
#include "shell/uscMainTitleBar.h"
#include "support/Child.h"
#include "support/ProgramStart.h"
#include "support/RealInput.h"
#include "support/TempProgramFolder.h"
#include "support/Waits.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

using testsupport::Child;

namespace {

constexpr int kWait = testsupport::kPatience;
constexpr int kItems = 2600;

class EndToEndItemList : public ::testing::Test {
protected:
    void SetUp() override
    {
        qputenv("RAILKEEP_REGISTRY_DIR", registry.path().toUtf8());
        platform::sys::SetScreenWidthForTesting([] { return 1280; });
        // The inventory, written before the program starts: titles "Van 0001"
        // to "Van 2600" entered in no particular order, pages of 25.
        auto cn = platform::db::OpenDatabaseFile(folder.DatabasePath(), testsupport::TempProgramFolder::Password());
        auto row = cn->NewRow(QStringLiteral("Collections"));
        row.Set(QStringLiteral("CollectionName"), QStringLiteral("Goods stock"));
        row.Set(QStringLiteral("DateAdded"), QStringLiteral("20260101"));
        row.Set(QStringLiteral("CollectionType"), 4);
        collection = row.Update();
        platform::db::Transaction t(*cn);
        cn->Execute(
            QStringLiteral(
                "INSERT INTO [System] (CollectionID, NoItems, DefaultWidth, FormColor, Scheme, PageColor, "
                "SectionColor, SectionApplyColor, ScrollerColor) SELECT ?, 25, 0, FormColor, Scheme, "
                "PageColor, SectionColor, SectionApplyColor, ScrollerColor FROM [System] WHERE CollectionID = 0"),
            {collection});
        cn->Execute(
            QStringLiteral(
                "INSERT INTO Captions (FieldName, Caption, CollectionID) SELECT FieldName, Caption, ? FROM Captions "
                "WHERE CollectionID = 4"),
            {collection});
        for (int i = 0; i < kItems; ++i)
            cn->Execute(QStringLiteral("INSERT INTO Items (CollectionID, Title) VALUES (?, ?)"),
                        {collection, QStringLiteral("Van %1").arg((i * 7) % kItems + 1, 4, 10, QLatin1Char('0'))});
        t.Commit();
    }
    void TearDown() override
    {
        delete frmMain::Instance();
        modDatabase::ReleaseSharedConnection();
        Session::Current() = Session{};
        platform::sys::SetScreenWidthForTesting(nullptr);
        qunsetenv("RAILKEEP_REGISTRY_DIR");
    }

    // The Pages menu opened with the mouse on the menu bar.
    QMenu* OpenPagesMenu(frmMain& main)
    {
        QAction* tool = Child<platform::ui::ToolBands>(main, "ActiveBar1")->Tool(QStringLiteral("mnuPages"));
        QMenuBar* bar = Child<platform::ui::ToolBands>(main, "ActiveBar1")->MenuBar();
        testsupport::Click(bar, bar->actionGeometry(tool).center());
        QMenu* menu = tool->menu();
        EXPECT_TRUE(testsupport::WaitUntil([menu] { return menu->isVisible(); }, kWait));
        return menu;
    }
    // Chooses an entry of the open menu with the mouse; the page is then on show.
    void ChooseEntry(frmMain& main, QMenu* menu, int index)
    {
        QAction* entry = menu->actions().at(index);
        menu->setActiveAction(entry);
        testsupport::Click(menu, menu->actionGeometry(entry).center());
        EXPECT_TRUE(testsupport::WaitUntil(
            [&] { return modGeneral::CurrentPageKey() == entry->objectName() && !Session::Current().LoadingMark; },
            kWait))
            << entry->objectName().toStdString();
        Child<uscHTMLScroller>(main, "uscHTMLScroller1")->View()->WaitUntilShown(kWait);
    }
    QString ShownPage(frmMain& main)
    {
        return Child<uscHTMLScroller>(main, "uscHTMLScroller1")
            ->View()
            ->Evaluate(QString(), QStringLiteral("document.body.innerText"), kWait)
            .toString();
    }

    testsupport::TempProgramFolder folder;
    QTemporaryDir registry;
    qint64 collection = 0;
};

TEST_F(EndToEndItemList, ALargeCollectionIsPagedThroughItsMenu)
{
    int exitCode = 0;
    ASSERT_TRUE(testsupport::StartTheProgram(&exitCode));
    frmMain& main = *frmMain::Instance();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main, testsupport::kPatience));
    Child<QToolButton>(main, QStringLiteral("cmdButton%1").arg(frmMain::Inventory))->click();
    Child<platform::html::PageView>(*Child<uscCollections>(main, "uscCollections1"), "WebBrowser1")
        ->WaitUntilShown(kWait);

    Child<uscCollections>(main, "uscCollections1")->ChooseCollection(collection);
    ASSERT_TRUE(testsupport::WaitUntil(
        [&] {
            return Child<uscMainTitleBar>(main, "uscMainTitleBar1")->Caption() ==
                   QStringLiteral("Railkeep - Inventories [Goods stock]");
        },
        kWait))
        << "the caption never became \"Railkeep - Inventories [Goods stock]\": it reads "
        << Child<uscMainTitleBar>(main, "uscMainTitleBar1")->Caption().toStdString();
    EXPECT_EQ(modGeneral::ItemCount(), kItems);
    Child<uscHTMLScroller>(main, "uscHTMLScroller1")->View()->WaitUntilShown(kWait);
    EXPECT_TRUE(ShownPage(main).contains(QStringLiteral("Van 0001")));

    QMenu* menu = OpenPagesMenu(main);
    ASSERT_EQ(menu->actions().size(), kItems / 25);
    EXPECT_EQ(menu->actions().at(40)->text(), QStringLiteral("Van 1 - Van 1"));  // abbreviations: five characters
    EXPECT_EQ(menu->actions().at(40)->objectName(), QStringLiteral("P001001001025"));
    ChooseEntry(main, menu, 40);
    EXPECT_TRUE(ShownPage(main).contains(QStringLiteral("Van 1001")));
    EXPECT_TRUE(ShownPage(main).contains(QStringLiteral("Van 1025")));
    EXPECT_FALSE(ShownPage(main).contains(QStringLiteral("Van 1026")));

    // Z to A: the first page now holds the last titles, and the menu says so.
    auto* descending = qobject_cast<QToolButton*>(
        Child<platform::ui::ToolBands>(main, "ActiveBar1")
            ->ToolBar()
            ->widgetForAction(Child<platform::ui::ToolBands>(main, "ActiveBar1")->Tool(QStringLiteral("btnZA"))));
    ASSERT_NE(descending, nullptr);
    testsupport::Click(descending);
    ASSERT_TRUE(testsupport::WaitUntil(
        [&] {
            return !Session::Current().LoadingMark && modGeneral::CurrentPageKey() == QLatin1String("P000001000025");
        },
        kWait))
        << "the last page never came first once the order was turned: the page shown is "
        << modGeneral::CurrentPageKey().toStdString();
    Child<uscHTMLScroller>(main, "uscHTMLScroller1")->View()->WaitUntilShown(kWait);
    EXPECT_TRUE(ShownPage(main).contains(QStringLiteral("Van 2600")));
    menu = OpenPagesMenu(main);
    ASSERT_EQ(menu->actions().size(), kItems / 25);
    ChooseEntry(main, menu, kItems / 25 - 1);
    EXPECT_TRUE(ShownPage(main).contains(QStringLiteral("Van 0001")));
    EXPECT_FALSE(ShownPage(main).contains(QStringLiteral("Van 2600")));
}

}  // namespace
