// Dialogs open where the collector is looking: centred on the window they
// belong to, with a drop-down's list opening at its box.
#include "ProgramFixture.h"

#include "shell/modWindows.h"
#include "support/RealInput.h"
#include "support/ScriptedPrompter.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDialog>
#include <QPushButton>
#include <QToolButton>

#include <cstdlib>

using testsupport::ScriptedModalRunner;

namespace screens {
namespace {

class DialogPlacementTest : public ProgramFixture {
protected:
    static void ExpectCentredOn(const QWidget& dialog, const QWidget& owner)
    {
        const QPoint at = dialog.frameGeometry().center();
        const QPoint middle = owner.frameGeometry().center();
        EXPECT_LE((at - middle).manhattanLength(), 4)
            << dialog.objectName().toStdString() << " centred at " << at.x() << "," << at.y() << ", "
            << owner.objectName().toStdString() << " at " << middle.x() << "," << middle.y();
    }
    // Opens the box's list with a click, as the collector does, and closes it again.
    static void ExpectListAtItsBox(QComboBox& box)
    {
        // The window manager places a new dialog a moment after it shows; a
        // collector's click comes later than that, a test's may not (on a
        // busy machine the list then opened where the dialog had been put
        // first). Until the window system has the box inside its dialog,
        // the click waits.
        ASSERT_TRUE(QTest::qWaitFor(
            [&box] { return box.window()->frameGeometry().contains(box.mapToGlobal(QPoint(0, 0))); }, 5000))
            << "the window manager never placed the dialog";
        testsupport::Click(&box);
        QWidget* list = box.view()->window();
        ASSERT_TRUE(QTest::qWaitFor([list] { return list->isVisible(); }, 5000)) << "the list did not open";
        const QRect shown = list->frameGeometry();
        const QRect at(box.mapToGlobal(QPoint(0, 0)), box.size());
        EXPECT_LE(std::abs(shown.left() - at.left()), 4) << "list at x " << shown.left() << ", box at " << at.left();
        EXPECT_TRUE(shown.top() <= at.bottom() + 4 && shown.bottom() >= at.top() - 4)
            << "list from y " << shown.top() << " to " << shown.bottom() << ", box from " << at.top() << " to "
            << at.bottom();
        testsupport::Key(Qt::Key_Escape);
        EXPECT_TRUE(QTest::qWaitFor([list] { return !list->isVisible(); }, 5000));
    }
    // A click on the collections browser's Add link.
    static void ClickAdd(frmMain& main)
    {
        platform::html::Browser* browser =
            Child<platform::html::PageView>(*Child<uscCollections>(main, "uscCollections1"), "WebBrowser1")->Model();
        platform::html::ElementPtr add;
        for (const QString& frame : {QString(), QStringLiteral("1"), QStringLiteral("2")})
            if (auto doc = browser->DocumentAt(frame))
                for (const auto& a : doc->ElementsByTagName(QStringLiteral("a")))
                    if (a->Attribute(QStringLiteral("href")).trimmed().endsWith(QLatin1String("#add")))
                        add = a;
        ASSERT_TRUE(add);
        platform::html::user::Click(add);
    }
};

TEST_F(DialogPlacementTest, AddInventoryOpensCentredOnTheMainWindowWithItsTypeListAtItsBox)
{
    frmMain* main = Start(ScreenClasses().front());
    ASSERT_TRUE(main);
    main->PressModeButton(frmMain::Inventory);
    ScriptedModalRunner runner;
    runner.Expect(QStringLiteral("frmCollection"), [&](QDialog& dialog) {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        ExpectCentredOn(dialog, *main);
        auto* type = Child<QComboBox>(dialog, "cmbInventoryType");
        ASSERT_TRUE(type && type->isEnabled());
        ExpectListAtItsBox(*type);
        testsupport::Click(Child<QPushButton>(dialog, "cmdClose"));
    });
    ClickAdd(*main);
    EXPECT_TRUE(QTest::qWaitFor([&] { return runner.Shown() == 1; }, kWait));
}

TEST_F(DialogPlacementTest, AddSpottingInventoryOpensCentredOnTheSpottingItemsDialog)
{
    frmMain* main = Start(ScreenClasses().front());
    ASSERT_TRUE(main);
    OpenFullCollection(*main, 2);
    ScriptedModalRunner runner;
    QWidget* owner = nullptr;
    runner.Expect(QStringLiteral("frmSpottingItems"), [&](QDialog& dialog) {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        owner = &dialog;
        testsupport::Click(Child<QToolButton>(dialog, "cmdNewInventory"));
        dialog.reject();
    });
    runner.Expect(QStringLiteral("frmCollection"), [&](QDialog& dialog) {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        ASSERT_TRUE(owner);
        ExpectCentredOn(dialog, *owner);
        testsupport::Click(Child<QPushButton>(dialog, "cmdClose"));
    });
    modWindows::SpottingItems();
    EXPECT_EQ(runner.Shown(), 2);
}

}  // namespace
}  // namespace screens
