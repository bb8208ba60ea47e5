// Finding items through the real windows: a collection of three items in
// pages of two, a word written into one item's notes through the item form,
// the tool bar's Find, Filter and Textual Search opening their windows, and
// the textual search finding the item by that word and jumping to it.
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
#include "platform/html/Dom.h"
#include "platform/html/PageView.h"
#include "platform/sys/Screen.h"
#include "platform/ui/ToolBands.h"
#include "search/frmFilter.h"
#include "search/frmFreeText.h"
#include "search/frmSearch.h"
#include "session/Session.h"
#include "session/modStartup.h"
#include "shell/frmMain.h"
#include "shell/modItemList.h"
#include "shell/uscMainTitleBar.h"
#include "support/Child.h"
#include "support/RealInput.h"
#include "support/ScriptedPrompter.h"
#include "support/TempProgramFolder.h"
#include "support/Waits.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

using testsupport::Child;

using testsupport::ScriptedModalRunner;
using testsupport::ScriptedPrompter;

namespace {

using endtoend::kWait;

// The fixture adds two things to the shared program road: it puts away the textual search window
// before the program itself is taken down, and it presses tool bar tools by name.
class EndToEndSearch : public endtoend::ProgramRoad {
protected:
    void TearDown() override
    {
        // The search window goes first, while the program that the base class takes down is still
        // there.
        frmFreeText::Unload();
        // In Qt an object handed to deleteLater dies only when its deferred delete event is
        // delivered. No event loop runs here, so the events are sent by hand, and such objects are
        // gone before the base class goes on.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ProgramRoad::TearDown();
    }
    // The tool bar's button of a tool, clicked as the user does.
    static void ClickTool(frmMain& main, const QString& tool)
    {
        Child<platform::ui::ToolBands>(main, "ActiveBar1")->Click(tool);
    }
};

// The test builds its own data through the windows, moves away from the item it marked, and only
// then searches. Each step depends on the one before, so the preconditions are ASSERTs that end
// the test, while plain findings are EXPECTs.
TEST_F(EndToEndSearch, FindFilterAndTextualSearchOpenTheirWindowsAndAWordOfTheNotesFindsItsItem)
{
    frmMain& main = StartProgram();
    Child<QToolButton>(main, QStringLiteral("cmdButton%1").arg(frmMain::Inventory))->click();
    uscCollections& browser = *Child<uscCollections>(main, "uscCollections1");
    ASSERT_NE(Child<platform::html::PageView>(browser, "WebBrowser1"), nullptr);
    {
        ScriptedModalRunner runner;
        // The script is laid down before the click that opens the window, because a modal window
        // holds up its caller until something inside it closes it.
        runner.Expect(QStringLiteral("frmCollection"), [](QDialog& d) {
            auto& dialog = static_cast<frmCollection&>(d);
            Child<QComboBox>(dialog, "cmbInventoryType")->setCurrentIndex(2);
            // Type names no target, so the name field must have the focus before the keys are
            // sent.
            testsupport::Focus(Child<QLineEdit>(dialog, "txtCollectionName"));
            testsupport::Type(QStringLiteral("Steam"));
            testsupport::Click(Child<QPushButton>(dialog, "cmdApply"));
        });
        ClickLink(*Child<platform::html::PageView>(browser, "WebBrowser1"), QStringLiteral("1"),
                  QStringLiteral("#add"));
        ASSERT_TRUE(testsupport::WaitUntil([&] { return runner.Shown() == 1; }, kWait))
            << "of the windows frmCollection only " << runner.Shown() << " came";
    }
    // The inventory's ID is read from the database because the link clicked below is built from
    // it. A value that is no number converts to 0, which the check for an ID above 0 then catches.
    const qint64 id = modDatabase::SharedConnection()
                          ->Scalar(QStringLiteral("SELECT ID FROM Collections WHERE CollectionName = 'Steam'"))
                          .toLongLong();
    ASSERT_GT(id, 0);
    // The row in the database does not mean that the page has been drawn again. The card's link
    // can be clicked only once the page shows it, so the page's text is asked for until the name
    // turns up.
    ASSERT_TRUE(testsupport::WaitUntil(
        [&] {
            return Child<platform::html::PageView>(browser, "WebBrowser1")
                ->Evaluate(QStringLiteral("2"), QStringLiteral("document.body.innerText"), kWait)
                .toString()
                .contains(QStringLiteral("Steam"));
        },
        kWait))
        << "the new inventory's card never showed in the browser";
    // The link is a C and the ID filled with zeros to six digits: ID 7 gives C000007. A longer ID
    // is not cut.
    ClickLink(*Child<platform::html::PageView>(browser, "WebBrowser1"), QStringLiteral("2"),
              QStringLiteral("C%1").arg(id, 6, 10, QLatin1Char('0')));
    ASSERT_TRUE(testsupport::WaitUntil(
        [&] {
            return Child<uscMainTitleBar>(main, "uscMainTitleBar1")->Caption() ==
                   QStringLiteral("Railkeep - Inventories [Steam]");
        },
        kWait))
        << "the caption never became \"Railkeep - Inventories [Steam]\": it reads "
        << Child<uscMainTitleBar>(main, "uscMainTitleBar1")->Caption().toStdString();

    // Three items; the last one added gets a word in its notes.
    for (const char* title : {"Mallard", "Flying Scotsman", "Evening Star"})
        AddItem(main, QLatin1String(title));
    ASSERT_TRUE(main.CurrentItem());
    // Evening Star is added last and is the current item here. Its ID is kept, not the item, since
    // the current item changes with the page below.
    const qint32 star = main.CurrentItem()->ID();
    auto detail = Child<uscItemForm>(main, "uscItemForm1")->DetailDocument();
    ASSERT_TRUE(detail);
    platform::html::user::Retype(detail->ElementById(QStringLiteral("f_notes")),
                                 QStringLiteral("Last of the Swindon builds"));
    // The field is left before Apply is clicked, as a user would do it. In HTML a text field
    // reports its change when it loses the focus.
    platform::html::user::Blur(detail);
    ClickTool(main, QStringLiteral("btnApply"));
    {
        ScriptedModalRunner runner;
        runner.Expect(QStringLiteral("frmConfigScroller"), [](QDialog& d) {
            auto& dialog = static_cast<frmConfigScroller&>(d);
            // Pages of two split the three items into two and one, so the Pages band must then
            // hold exactly two tools.
            Child<QLineEdit>(dialog, "txtNoItems")->setText(QStringLiteral("2"));
            testsupport::Click(Child<QPushButton>(dialog, "cmdApply"));
            testsupport::Click(Child<QPushButton>(dialog, "cmdClose"));
        });
        ClickTool(main, QStringLiteral("mnuPrefItemScroller"));
    }
    // The page tools' names are read from the band, not written here. They serve twice: pages[1]
    // is clicked next, and pages[0] is compared with the page key at the end.
    const QStringList pages =
        Child<platform::ui::ToolBands>(main, "ActiveBar1")->BandToolNames(QStringLiteral("Pages"));
    ASSERT_EQ(pages.size(), 2);
    ClickTool(main, pages[1]);
    // Evening Star must not be the current item now, or the jump at the end would prove nothing.
    ASSERT_NE(main.CurrentItem()->ID(), star);

    // Find: the search dialog lists the collection in title order.
    {
        ScriptedModalRunner runner;
        runner.Expect(QStringLiteral("frmSearch"), [](QDialog& d) {
            auto& dialog = static_cast<frmSearch&>(d);
            testsupport::Click(Child<QPushButton>(dialog, "cmdSearch"));
            EXPECT_EQ(Child<QTreeWidget>(dialog, "lstItems")->topLevelItemCount(), 3);
            // Column 1 holds the title. Evening Star was added last but comes first by title, so
            // this tells title order from the order of adding, which would put Mallard here.
            EXPECT_EQ(Child<QTreeWidget>(dialog, "lstItems")->topLevelItem(0)->text(1), QStringLiteral("Evening Star"));
            testsupport::Click(Child<QPushButton>(dialog, "cmdOK"));
        });
        ClickTool(main, QStringLiteral("btnSearch"));
        // The count is read without waiting, unlike after the link click above, because the tool's
        // click comes back only when the modal window has closed.
        EXPECT_EQ(runner.Shown(), 1);
    }
    // Filter: opened and closed, nothing changes.
    {
        ScriptedModalRunner runner;
        runner.Expect(QStringLiteral("frmFilter"), [](QDialog& d) {
            auto& dialog = static_cast<frmFilter&>(d);
            // The entry's data is compared, not its row, so the check does not depend on where the
            // entry stands in the list.
            EXPECT_EQ(Child<QComboBox>(dialog, "cmbOrderBy")->currentData().toInt(), 14);  // the title
            testsupport::Click(Child<QPushButton>(dialog, "cmdClose"));
        });
        ClickTool(main, QStringLiteral("btnFilter"));
        EXPECT_EQ(runner.Shown(), 1);
    }
    // Textual Search: a word of the notes finds the item; Select jumps to it.
    {
        ScriptedPrompter prompter;
        // The word is typed in small letters while the notes say Swindon, so the search has to
        // ignore case to find the item.
        prompter.ExpectInput(QStringLiteral("Textual Search"), QStringLiteral("Enter a text expression to search for"),
                             QStringLiteral("swindon"));
        ScriptedModalRunner runner;
        runner.Expect(QStringLiteral("frmFreeText"), [](QDialog& d) {
            auto& window = static_cast<frmFreeText&>(d);
            auto* grid = Child<QTableView>(window, "Grid1");
            // One row means that the two items without the word stayed out. An ASSERT inside the
            // script leaves only the script, not the test.
            ASSERT_EQ(grid->model()->rowCount(), 1);
            EXPECT_EQ(grid->model()->index(0, 1).data().toString(), QStringLiteral("Evening Star"));
            EXPECT_EQ(grid->model()->index(0, 3).data(Qt::BackgroundRole).value<QBrush>().color(),
                      frmFreeText::kMatchColour);
            // A table view takes its mouse clicks on the viewport, and visualRect is given in the
            // viewport's coordinates. The row is clicked first so that Select has a row to act on.
            testsupport::Click(grid->viewport(), grid->visualRect(grid->model()->index(0, 1)).center());
            testsupport::Click(Child<QPushButton>(window, "cmdSelect"));
        });
        ClickTool(main, QStringLiteral("btnTextualSearch"));
        EXPECT_EQ(runner.Shown(), 1);
        EXPECT_TRUE(prompter.AllShown());
    }
    // The program stood on pages[1] before the search, so the jump had to turn back to the first
    // page.
    EXPECT_EQ(modGeneral::CurrentPageKey(), pages[0]);
    ASSERT_TRUE(main.CurrentItem());
    EXPECT_EQ(main.CurrentItem()->ID(), star);
    // The scroller must mark the same item as the form shows; a jump that moved only one of them
    // would fail here.
    EXPECT_EQ(Child<uscHTMLScroller>(main, "uscHTMLScroller1")->ChosenItemID(), star);
    EXPECT_TRUE(main.isEnabled());
}

}  // namespace
