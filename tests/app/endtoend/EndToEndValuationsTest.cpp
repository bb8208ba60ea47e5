// An item's valuations and costs through the real windows: open a new
// collection, add an item, add two valuations through the item form's
// valuation link and a cost entry through its cost link, and find the
// present value in the item's information panel. The database's own tool
// reads the rows back.
#include "ProgramRoad.h"

#include "collections/frmCollection.h"
#include "collections/uscCollections.h"
#include "data/CItem.h"
#include "data/modDatabase.h"
#include "itemform/frmNewItem.h"
#include "itemform/uscItemForm.h"
#include "platform/core/Currency.h"
#include "platform/db/Connection.h"
#include "platform/html/Dom.h"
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
#include "valuations/frmCostSchedule.h"
#include "valuations/frmPennetCostSchedule.h"
#include "valuations/frmValuation.h"
#include "valuations/frmValuationHistory.h"
#include "valuations/modValuations.h"
#include "valuations/uscCostSchedule.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

using testsupport::Child;

using testsupport::ScriptedModalRunner;

namespace {

using endtoend::kWait;

// Expected amounts go through the program's own formatting, so the checks compare text with text
// and do not fix a currency sign or a number of decimals here.
QString Money(double amount) { return modValuations::Money(platform::Currency::FromDouble(amount)); }

// Adds to the shared road a way of filling amount boxes and a Tool that returns rows as a list,
// since an item here has more than one valuation row.
class EndToEndValuations : public endtoend::ProgramRoad {
protected:
    // Types an amount as the collector does and leaves the box with the tab key.
    static void TypeAmount(QLineEdit* box, const QString& text)
    {
        // Selecting the old content makes the typed text replace it instead of joining it. The tab
        // key takes the focus away, so whatever the box does with an amount on being left happens
        // before the dialog's button is clicked.
        testsupport::Focus(box);
        box->selectAll();
        testsupport::Type(text);
        testsupport::Key(Qt::Key_Tab);
    }
    // Hides the inherited Tool, which gives a single text, for the tests of this class.
    QStringList Tool(const QString& select) { return ToolRows(select); }
};

// The item's ID links the two halves: the windows fill its valuations and costs, and the tool then
// selects the stored rows by that ID after the main window is gone.
TEST_F(EndToEndValuations, TwoValuationsAndACostEntryThroughTheItemFormsLinks)
{
    frmMain& main = StartProgram();
    OpenNewCollection(main, QStringLiteral("Steam"));
    AddItem(main, QStringLiteral("Mallard"));
    ASSERT_TRUE(main.CurrentItem());
    // Copied now, because the window that holds the item is deleted before the database is read.
    const qint32 itemId = main.CurrentItem()->ID();
    ASSERT_NE(Child<uscItemForm>(main, "uscItemForm1")->ItemView(), nullptr);

    // Two valuations: the first comes ticked as current, the second is made current.
    {
        // The expectations stand in the order in which the windows open: the history first, then
        // one frmValuation for each click on cmdValuationNew. The valuation dialogs open while the
        // history's handler is still running.
        ScriptedModalRunner runner;
        runner.Expect(QStringLiteral("frmValuationHistory"), [](QDialog& d) {
            auto& history = static_cast<frmValuationHistory&>(d);
            EXPECT_EQ(Child<QTreeWidget>(history, "lstHistory")->topLevelItemCount(), 0);
            testsupport::Click(Child<QPushButton>(history, "cmdValuationNew"));
            // The click returns after the nested frmValuation has been filled in and closed, so
            // the new row can be counted at once.
            EXPECT_EQ(Child<QTreeWidget>(history, "lstHistory")->topLevelItemCount(), 1);
            testsupport::Click(Child<QPushButton>(history, "cmdValuationNew"));
            EXPECT_EQ(Child<QTreeWidget>(history, "lstHistory")->topLevelItemCount(), 2);
            ASSERT_EQ(Child<QTreeWidget>(history, "lstPresent")->topLevelItemCount(), 1);
            // Making the second valuation current took the mark from the first: one row is left in
            // lstPresent, and its amount in column 3 is 250, not 180.
            EXPECT_EQ(Child<QTreeWidget>(history, "lstPresent")->topLevelItem(0)->text(3), Money(250));
            testsupport::Click(Child<QPushButton>(history, "cmdClose"));
        });
        runner.Expect(QStringLiteral("frmValuation"), [](QDialog& d) {
            auto& dialog = static_cast<frmValuation&>(d);
            EXPECT_TRUE(Child<QCheckBox>(dialog, "chkPresent")->isChecked());
            TypeAmount(Child<QLineEdit>(dialog, "txtAmount"), QStringLiteral("180"));
            testsupport::Click(Child<QPushButton>(dialog, "cmdApply"));
        });
        runner.Expect(QStringLiteral("frmValuation"), [](QDialog& d) {
            auto& dialog = static_cast<frmValuation&>(d);
            // The first valuation came ticked; with a current one already there the next comes
            // unticked, so the box has to be clicked.
            EXPECT_FALSE(Child<QCheckBox>(dialog, "chkPresent")->isChecked());
            testsupport::Click(Child<QCheckBox>(dialog, "chkPresent"));
            TypeAmount(Child<QLineEdit>(dialog, "txtAmount"), QStringLiteral("250"));
            testsupport::Click(Child<QPushButton>(dialog, "cmdApply"));
        });
        ClickLink(*Child<uscItemForm>(main, "uscItemForm1")->ItemView(), QStringLiteral("0"), QStringLiteral("#val"));
        // Three windows: the history once and frmValuation twice.
        ASSERT_TRUE(testsupport::WaitUntil([&] { return runner.Shown() == 3; }, kWait))
            << "of the windows frmValuationHistory, frmValuation, frmValuation only " << runner.Shown() << " came";
    }

    // A cost entry.
    {
        ScriptedModalRunner runner;
        runner.Expect(QStringLiteral("frmPennetCostSchedule"), [](QDialog& d) {
            auto& window = static_cast<frmPennetCostSchedule&>(d);
            EXPECT_EQ(Child<QLabel>(window, "lblPennet")->text(), QStringLiteral("Mallard"));
            // The list, the balance and cmdAdd sit in the control uscCostSchedule1 inside the
            // window, so they are looked up from that control.
            testsupport::Click(Child<QPushButton>(*Child<uscCostSchedule>(window, "uscCostSchedule1"), "cmdAdd"));
            EXPECT_EQ(Child<QTreeWidget>(*Child<uscCostSchedule>(window, "uscCostSchedule1"), "lstCosts")
                          ->topLevelItemCount(),
                      1);
            // The balance is the budget less the actual cost: 60 - 45 = 15.
            EXPECT_EQ(Child<QLabel>(*Child<uscCostSchedule>(window, "uscCostSchedule1"), "lblBalance")->text(),
                      Money(15));
            testsupport::Click(Child<QPushButton>(window, "cmdOK"));
        });
        runner.Expect(QStringLiteral("frmCostSchedule"), [](QDialog& d) {
            auto& dialog = static_cast<frmCostSchedule&>(d);
            testsupport::Focus(Child<QPlainTextEdit>(dialog, "txtDetails"));
            testsupport::Type(QStringLiteral("New tender"));
            TypeAmount(Child<QLineEdit>(dialog, "txtBudget"), QStringLiteral("60"));
            TypeAmount(Child<QLineEdit>(dialog, "txtActual"), QStringLiteral("45"));
            testsupport::Click(Child<QPushButton>(dialog, "cmdApply"));
        });
        ClickLink(*Child<uscItemForm>(main, "uscItemForm1")->ItemView(), QStringLiteral("0"), QStringLiteral("#cos"));
        ASSERT_TRUE(testsupport::WaitUntil([&] { return runner.Shown() == 2; }, kWait))
            << "of the windows frmPennetCostSchedule, frmCostSchedule only " << runner.Shown() << " came";
    }

    // The item's information panel shows the present value.
    auto detail = Child<uscItemForm>(main, "uscItemForm1")->DetailDocument();
    ASSERT_TRUE(detail);
    // The panel is polled, because its text may change some time after the valuation window has
    // closed.
    ASSERT_TRUE(testsupport::WaitUntil(
        [&] { return detail->ElementById(QStringLiteral("i_valuation"))->InnerText().trimmed() == Money(250); }, kWait))
        << "the item form never showed the valuation of " << Money(250).toStdString();
    EXPECT_EQ(detail->ElementById(QStringLiteral("i_valuations"))->InnerText().trimmed(), QStringLiteral("2"));

    EXPECT_TRUE(main.close());
    // close() alone does not destroy the window, so it is deleted here before the tool opens the
    // database.
    delete &main;
    if (!QStandardPaths::findExecutable(QStringLiteral("sqlcipher")).isEmpty()) {
        QStringList valuations =
            Tool(QStringLiteral("SELECT 'v:' || Amount || '|' || ValuationPresent FROM ValuationHistory "
                                "WHERE PennetID = %1")
                     .arg(itemId));
        // The query asks for no order, so the rows are sorted as text before the comparison: 180|0
        // comes before 250|-1.
        valuations.sort();
        // The current valuation is stored as -1 and the other as 0.
        EXPECT_EQ(valuations, (QStringList{QStringLiteral("180|0"), QStringLiteral("250|-1")}));
        EXPECT_EQ(Tool(QStringLiteral("SELECT 'v:' || Details || '|' || Budget || '|' || Actual FROM CostSchedule "
                                      "WHERE PennetID = %1")
                           .arg(itemId)),
                  QStringList{QStringLiteral("New tender|60|45")});
    }
}

}  // namespace
