// The first road through the program, as a new user takes it: start on a
// fresh program folder, choose Inventory, add a collection in the browser
// and open it, add items, change a title and apply it, page through them,
// close the program, and start it again to find everything there.
#include "ProgramRoad.h"

#include "collections/frmCollection.h"
#include "collections/frmConfigScroller.h"
#include "collections/uscCollections.h"
#include "collections/uscHTMLScroller.h"
#include "data/CItem.h"
#include "data/modDatabase.h"
#include "itemform/frmNewItem.h"
#include "itemform/uscItemForm.h"
#include "platform/db/Connection.h"
#include "platform/html/Browser.h"
#include "platform/html/PageView.h"
#include "platform/sys/Screen.h"
#include "platform/ui/ToolBands.h"
#include "session/Session.h"
#include "session/modStartup.h"
#include "shell/frmMain.h"
#include "shell/uscMainTitleBar.h"
#include "support/Child.h"
#include "support/RealInput.h"
#include "support/ScriptedPrompter.h"
#include "support/TempProgramFolder.h"
#include "support/Waits.h"

#include <QComboBox>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <unistd.h>

using testsupport::Child;

using testsupport::ScriptedModalRunner;

namespace {

using endtoend::kWait;
using EndToEnd = endtoend::ProgramRoad;

// The collection's ID, read from the database once the card appears, is the thread of the test: it
// builds the card's link, selects the rows checked after closing and opens the same collection
// after the restart. Steps that later ones stand on use ASSERT, which ends the test there.
TEST_F(EndToEnd, ACollectionAndItsItemsAreKeptAcrossARestart)
{
    frmMain& main = StartProgram();
    uscCollections& browser = ChooseInventory(main);
    EXPECT_TRUE(ShownCards(browser).contains(QStringLiteral("You have 0 inventories")));

    // Add a collection from the browser's menu frame.
    {
        // The expectation has to be in place before the link is clicked, because the handler is
        // what fills in and closes the dialog. The block ends the runner's life before another is
        // made.
        ScriptedModalRunner runner;
        runner.Expect(QStringLiteral("frmCollection"), [](QDialog& d) {
            auto& dialog = static_cast<frmCollection&>(d);
            EXPECT_EQ(dialog.TitleCaption(), QStringLiteral("Add Inventory"));
            // The position in the box is not the stored number: position 2 is read back at the end
            // as collection type 4.
            Child<QComboBox>(dialog, "cmbInventoryType")->setCurrentIndex(2);
            // Typed keys go to the widget that has the focus, so the box is focused first.
            testsupport::Focus(Child<QLineEdit>(dialog, "txtCollectionName"));
            testsupport::Type(QStringLiteral("Steam"));
            testsupport::Click(Child<QPushButton>(dialog, "cmdApply"));
        });
        ClickLink(browser, QStringLiteral("1"), QStringLiteral("#add"));
        ASSERT_TRUE(testsupport::WaitUntil([&] { return runner.Shown() == 1; }, kWait))
            << "of the windows frmCollection only " << runner.Shown() << " came";
    }
    ASSERT_TRUE(testsupport::WaitUntil([&] { return ShownCards(browser).contains(QStringLiteral("Steam")); }, kWait))
        << "the new inventory's card never showed in the browser";
    EXPECT_TRUE(ShownCards(browser).contains(QStringLiteral("You have 1 inventory")));
    const QString id = modDatabase::SharedConnection()
                           ->Scalar(QStringLiteral("SELECT ID FROM Collections WHERE CollectionName = 'Steam'"))
                           .toString();
    // An empty ID would go unnoticed further on: toInt() gives 0 for it, and the card's link would
    // become C000000.
    ASSERT_FALSE(id.isEmpty());

    // Open it by its card.
    ClickLink(browser, QStringLiteral("2"), QStringLiteral("C%1").arg(id.toInt(), 6, 10, QLatin1Char('0')));
    ASSERT_TRUE(testsupport::WaitUntil(
        [&] {
            // The title bar is looked up and read afresh on each poll, so the wait sees the
            // caption change as the collection opens.
            return Child<uscMainTitleBar>(main, "uscMainTitleBar1")->Caption() ==
                   QStringLiteral("Railkeep - Inventories [Steam]");
        },
        kWait))
        << "the caption never became \"Railkeep - Inventories [Steam]\": it reads "
        << Child<uscMainTitleBar>(main, "uscMainTitleBar1")->Caption().toStdString();
    EXPECT_EQ(main.VisibleView(), Child<QWidget>(main, "picDetails"));
    EXPECT_EQ(Session::Current().CurrentCollectionID, id.toInt());
    EXPECT_FALSE(Session::Current().LoadingMark);

    // Three items, then pages of two: the second page holds the third item alone.
    for (const char* title : {"Mallard", "Flying Scotsman", "Evening Star"})
        AddItem(main, QLatin1String(title));
    // The three titles stand together here, before the page size is changed, so it is the setting
    // of 2 below that splits them into pages.
    for (const char* title : {"Mallard", "Flying Scotsman", "Evening Star"})
        EXPECT_TRUE(ScrollerText(main).contains(QLatin1String(title))) << title;

    // The last item added is on show: its title changed in the item form and applied.
    ASSERT_TRUE(main.CurrentItem());
    EXPECT_EQ(main.CurrentItem()->Title(), QStringLiteral("Evening Star"));
    auto detail = Child<uscItemForm>(main, "uscItemForm1")->DetailDocument();
    ASSERT_TRUE(detail);
    // A browser reports a changed text box when the focus leaves it, hence the Blur after Retype.
    // The enabled btnApply shows that the form noticed the change, and its being disabled again
    // shows that the change was taken.
    platform::html::user::Retype(detail->ElementById(QStringLiteral("f_title")), QStringLiteral("Evening Star 92220"));
    platform::html::user::Blur(detail);
    EXPECT_TRUE(Child<platform::ui::ToolBands>(main, "ActiveBar1")->IsEnabled(QStringLiteral("btnApply")));
    Child<platform::ui::ToolBands>(main, "ActiveBar1")->Click(QStringLiteral("btnApply"));
    EXPECT_FALSE(Child<platform::ui::ToolBands>(main, "ActiveBar1")->IsEnabled(QStringLiteral("btnApply")));
    EXPECT_TRUE(ScrollerText(main).contains(QStringLiteral("Evening Star 92220")));

    {
        ScriptedModalRunner runner;
        runner.Expect(QStringLiteral("frmConfigScroller"), [](QDialog& d) {
            auto& dialog = static_cast<frmConfigScroller&>(d);
            Child<QLineEdit>(dialog, "txtNoItems")->setText(QStringLiteral("2"));
            // cmdApply leaves the dialog open, so cmdClose is needed to end it and let the menu
            // click below return.
            testsupport::Click(Child<QPushButton>(dialog, "cmdApply"));
            testsupport::Click(Child<QPushButton>(dialog, "cmdClose"));
        });
        Child<platform::ui::ToolBands>(main, "ActiveBar1")->Click(QStringLiteral("mnuPrefItemScroller"));
    }
    // Three items at two a page make two pages. The names are kept because a page is turned by
    // clicking the tool of that name.
    const QStringList pages =
        Child<platform::ui::ToolBands>(main, "ActiveBar1")->BandToolNames(QStringLiteral("Pages"));
    // ASSERT, because pages[1] is read next and would be out of range with a single page.
    ASSERT_EQ(pages.size(), 2) << pages.join(QLatin1Char(',')).toStdString();
    Child<platform::ui::ToolBands>(main, "ActiveBar1")->Click(pages[1]);
    // In title order the list is Evening Star 92220, Flying Scotsman, Mallard: the first two fill
    // page one and Mallard is left for page two.
    EXPECT_TRUE(ScrollerText(main).contains(QStringLiteral("Mallard"))) << "titles in order: the third is Mallard";
    EXPECT_FALSE(ScrollerText(main).contains(QStringLiteral("Evening Star")));
    Child<platform::ui::ToolBands>(main, "ActiveBar1")->Click(pages[0]);
    EXPECT_TRUE(ScrollerText(main).contains(QStringLiteral("Evening Star")));
    EXPECT_TRUE(ScrollerText(main).contains(QStringLiteral("Flying Scotsman")));

    // The program is closed before the tool reads the database, so what is checked is what reached
    // the disk. The reference main is not used after this.
    CloseProgram(main);

    // What the program stored, read with the database's own tool.
    if (!QStandardPaths::findExecutable(QStringLiteral("sqlcipher")).isEmpty()) {
        // These checks run only where sqlcipher is found; elsewhere the restart below is the whole
        // proof. The query puts v: before the value and the expected text has none, so Tool gives
        // the value without that mark.
        EXPECT_EQ(
            Tool(QStringLiteral("SELECT 'v:' || CollectionName || ',' || CollectionType FROM Collections WHERE ID = ") +
                 id),
            QStringLiteral("Steam,4"));
        // The test writes no captions itself, so these 19 rows come with the collection.
        EXPECT_EQ(Tool(QStringLiteral("SELECT 'v:' || count(*) FROM Captions WHERE CollectionID = ") + id),
                  QStringLiteral("19"));
        EXPECT_EQ(Tool(QStringLiteral("SELECT 'v:' || NoItems FROM System WHERE CollectionID = ") + id),
                  QStringLiteral("2"));
        EXPECT_EQ(Tool(QStringLiteral("SELECT 'v:' || count(*) FROM Items WHERE CollectionID = ") + id),
                  QStringLiteral("3"));
        // The tool runs here without the program's text extension. Title is compared as part of an
        // expression, which makes SQLite use its default comparison instead of the column's
        // collation, and NOT INDEXED keeps the table's indexes out of the query.
        EXPECT_EQ(Tool(QStringLiteral("SELECT 'v:' || count(*) FROM Items NOT INDEXED WHERE (Title || '') = 'Evening "
                                      "Star 92220' AND CollectionID = ") +
                       id),
                  QStringLiteral("1"));
    }

    // Started again, the collection is there.
    frmMain& again = StartProgram();
    // The first browser belonged to the window that was closed, so a new one is taken from the new
    // window.
    uscCollections& browserAgain = ChooseInventory(again);
    EXPECT_TRUE(ShownCards(browserAgain).contains(QStringLiteral("You have 1 inventory")));
    EXPECT_TRUE(ShownCards(browserAgain).contains(QStringLiteral("Steam")));
    EXPECT_TRUE(ShownCards(browserAgain).contains(QStringLiteral("3 items")));
    // The number is padded with zeros to six digits: ID 7 gives C000007.
    ClickLink(browserAgain, QStringLiteral("2"), QStringLiteral("C%1").arg(id.toInt(), 6, 10, QLatin1Char('0')));
    ASSERT_TRUE(testsupport::WaitUntil(
        [&] {
            return Child<uscMainTitleBar>(again, "uscMainTitleBar1")->Caption() ==
                   QStringLiteral("Railkeep - Inventories [Steam]");
        },
        kWait))
        << "the caption never became \"Railkeep - Inventories [Steam]\": it reads "
        << Child<uscMainTitleBar>(again, "uscMainTitleBar1")->Caption().toStdString();
    // Two pages again for three items: the page size of 2 was kept with the collection.
    EXPECT_EQ(Child<platform::ui::ToolBands>(again, "ActiveBar1")->BandToolNames(QStringLiteral("Pages")).size(), 2);
    EXPECT_TRUE(ScrollerText(again).contains(QStringLiteral("Evening Star 92220")));
    CloseProgram(again);
}

}  // namespace
