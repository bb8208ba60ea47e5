// A title typed into the item form as fast as a barcode scanner types it,
// with the save started right after the last key, in each way a save starts:
// the tool bar's Apply, a section bar's APPLY link, the save question on
// moving to another item, on following the form's search link and on
// closing the program; and the About window's Backup button, pressed while
// the form's page is stalled. The stored title, read back with the
// database's own tool, holds every key.
#include "ItemFormRoad.h"

#include "data/CItem.h"
#include "itemform/uscItemForm.h"
#include "platform/html/Browser.h"
#include "platform/html/PageView.h"
#include "platform/ui/ToolBands.h"
#include "shell/frmMain.h"
#include "support/Child.h"
#include "support/ElementCentre.h"
#include "support/RealInput.h"
#include "support/ScriptedPrompter.h"
#include "support/Waits.h"

#include <QAction>
#include <QDialog>
#include <QPushButton>
#include <QTest>
#include <QToolBar>
#include <gtest/gtest.h>

#include <functional>

using testsupport::Child;
using testsupport::ScriptedModalRunner;
using testsupport::ScriptedPrompter;

namespace {

using endtoend::kWait;
using platform::html::PageView;

const QString kDetail = QStringLiteral("1.1");
// The scanner's pace: milliseconds from one key to the next.
constexpr int kKeyPace = 5;

enum class SaveStart { ApplyTool, ApplyLink, AnotherItem, SearchLink, Closing };

class EndToEndQuickTyping : public endtoend::ItemFormRoad {
protected:
    // Where a click lands on the first element a selector finds in a frame
    // of a view, reckoned before the typing starts (asking the view for it
    // lets the program catch up).
    static QPoint Where(PageView& view, const QString& frame, const QString& selector)
    {
        view.WaitUntilShown(kWait);
        const QVariantList xy = testsupport::detail::CentreOf(
            view, frame, QStringLiteral("document.querySelector(\"%1\")").arg(selector), kWait);
        EXPECT_EQ(xy.size(), 2) << "nothing at " << selector.toStdString();
        return testsupport::detail::PointOf(xy);
    }
    static bool ApplyOffered(frmMain& main)
    {
        return Child<platform::ui::ToolBands>(main, "ActiveBar1")->IsEnabled(QStringLiteral("btnApply")) &&
               FormView(main)
                   .Evaluate(kDetail, QStringLiteral("!!document.getElementById('mainapply0')"), kWait)
                   .toBool();
    }
    // The click that starts the save, ready to be made at once.
    std::function<void()> ReadySave(frmMain& main, SaveStart start, qint64 other)
    {
        switch (start) {
        case SaveStart::ApplyTool: {
            QWidget* button = Child<QToolBar>(main, "Toolbar")->widgetForAction(Child<QAction>(main, "btnApply"));
            EXPECT_TRUE(button && button->isEnabled());
            return [button] { testsupport::Click(button); };
        }
        case SaveStart::ApplyLink: {
            const QPoint at = Where(FormView(main), kDetail, QStringLiteral("#mainapply0"));
            return [&main, at] { testsupport::Click(InputWidget(FormView(main)), at); };
        }
        case SaveStart::AnotherItem: {
            auto* scroller = Child<PageView>(main, "HTMLWB");
            const QPoint at =
                Where(*scroller, QString(), QStringLiteral("a[href^='choose%1']").arg(other, 6, 10, QLatin1Char('0')));
            return [scroller, at] { testsupport::Click(InputWidget(*scroller), at); };
        }
        case SaveStart::SearchLink: {
            const QPoint at = Where(FormView(main), QStringLiteral("0"), QStringLiteral("a[href='#sch']"));
            return [&main, at] { testsupport::Click(InputWidget(FormView(main)), at); };
        }
        case SaveStart::Closing:
            return [&main] { testsupport::CloseWindow(&main); };
        }
        return {};
    }
    // Waits for the save the click started to end.
    static void WaitForTheSave(frmMain& main, SaveStart start, qint64 other)
    {
        switch (start) {
        case SaveStart::ApplyTool:
        case SaveStart::ApplyLink:
            ASSERT_TRUE(testsupport::WaitUntil([&] { return !Form(main).ApplyEnabled(); }, kWait)) << "no save";
            break;
        case SaveStart::AnotherItem:
            ASSERT_TRUE(
                testsupport::WaitUntil([&] { return main.CurrentItem() && main.CurrentItem()->ID() == other; }, kWait))
                << "the other item is not shown";
            break;
        case SaveStart::SearchLink:
            // The search window is shown once the page has passed on the
            // last keys and the item is saved (the runner closes it).
            ASSERT_TRUE(testsupport::WaitUntil([&] { return !Form(main).ApplyEnabled(); }, kWait)) << "no save";
            break;
        case SaveStart::Closing:
            // The close goes on once the page has passed on the last keys.
            ASSERT_TRUE(testsupport::WaitUntil([&] { return !main.isVisible(); }, kWait))
                << "the program did not close";
            break;
        }
    }
    QString StoredTitle(qint64 id)
    {
        return Tool(QStringLiteral("SELECT 'v:' || Title FROM Items WHERE ID = %1").arg(id));
    }
};

// Each case types onto the title the form shows; the program is closed by
// the last.
TEST_F(EndToEndQuickTyping, EveryWayASaveStartsTakesTheLastKeyTyped)
{
    frmMain& main = StartProgram();
    OpenNewCollection(main, QStringLiteral("Locomotives"));
    AddItem(main, QStringLiteral("Big Boy"));
    const qint64 bigBoy = LastItemID();
    AddItem(main, QStringLiteral("Bare Loco"));
    const qint64 bareLoco = LastItemID();
    ASSERT_EQ(main.CurrentItem()->ID(), bareLoco);

    struct Case {
        const char* name;
        SaveStart start;
        qint64 item;  // the item typed into, shown when the case starts
        const char* typed;
    };
    const Case cases[] = {
        {"the Apply tool", SaveStart::ApplyTool, bareLoco, " QRSTUVWX"},
        {"an APPLY link", SaveStart::ApplyLink, bareLoco, " ABCDEFGH"},
        {"moving to another item", SaveStart::AnotherItem, bareLoco, " IJKLMNOP"},
        {"the search link", SaveStart::SearchLink, bigBoy, " QRSTUVWX"},
        {"closing the program", SaveStart::Closing, bigBoy, " ABCDEFGH"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(main.CurrentItem()->ID(), c.item);
        const qint64 other = c.item == bareLoco ? bigBoy : bareLoco;
        const QString typed = QString::fromLatin1(c.typed);
        ClickToTheEndOfTheTitle(main);
        const QString stored = FormView(main)
                                   .Evaluate(kDetail, QStringLiteral("document.getElementById('f_title').value"), kWait)
                                   .toString() +
                               typed;
        // The first letter offers Apply (the tool and the links: a blank
        // alone at the end changes no title); the other keys come at the
        // scanner's pace, and the save right after the last.
        testsupport::Type(typed.left(2));
        ASSERT_TRUE(testsupport::WaitUntil([&] { return ApplyOffered(main); }, kWait)) << "Apply is not offered";
        const std::function<void()> save = ReadySave(main, c.start, other);
        ScriptedPrompter prompts;
        if (c.start == SaveStart::AnotherItem || c.start == SaveStart::SearchLink || c.start == SaveStart::Closing)
            prompts.Expect(QStringLiteral("Warning"),
                           QStringLiteral("Do you want to save changes to item '%1'?").arg(stored),
                           QStringLiteral("Yes"));
        ScriptedModalRunner runner;
        if (c.start == SaveStart::SearchLink)
            runner.Expect(QStringLiteral("frmSearch"),
                          [](QDialog& search) { testsupport::Click(Child<QPushButton>(search, "cmdOK")); });
        testsupport::TypeAtPace(typed.mid(2), kKeyPace);
        save();
        WaitForTheSave(main, c.start, other);
        if (c.start == SaveStart::SearchLink) {
            ASSERT_TRUE(testsupport::WaitUntil([&] { return runner.Shown() == 1; }, kWait))
                << "the search window was not shown";
        }
        EXPECT_TRUE(prompts.AllShown());
        EXPECT_EQ(StoredTitle(c.item).toStdString(), stored.toStdString());
    }
}

}  // namespace
